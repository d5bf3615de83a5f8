/*
 * Shows the model's first-level components in a check list and reads the user's ticks back into
 * the model. FillFeatureCheckList writes the names to the control's "Items" property as CR
 * LF-separated lines and shows one tick per line. ApplyFeatureCheckList reads those lines back and
 * applies each tick to every component whose name begins with that line. SelectedCheckItem reads
 * the selected line by its "ItemIndex".
 */
#include "dialogs/feature_check_list.h"

#include "core/text_lines.h"
#include "core/text_rules.h"

namespace corvane::dialogs {
namespace {

// A list without an "Items" property gives no items, so no ticks are applied.
std::vector<std::string> Items(const TControl& list) {
  // Names containing a backslash belong to a lower level and are left out, as is the predefined
  // component.
  const TPropertySlot* items = list.Find("Items");
  return items != nullptr ? SplitTextLines(items->text) : std::vector<std::string>();
}

bool IsListed(const TComponent& component) {
  return component.name != kPredefinedComponent && component.name.find('\\') == std::string::npos;
}

}  // namespace

void ApplyFeatureChecks(const std::vector<std::string>& items, const std::vector<bool>& ticks, TFeatureModel& model) {
  // A missing tick counts as unticked. For example, items {"A","AB"} with ticks {true,false} first
  // select "A", "AB" and "A\Sub", and then deselect "AB" again.
  for (std::size_t i = 0; i < items.size(); ++i)
    model.SetSelectedByPrefix(items[i], i < ticks.size() && ticks[i]);
}

void FillFeatureCheckList(TDialogModel& dialog, TFeatureControls& windows, const TControl& list,
                          const TFeatureModel& model) {
  std::string items;
  std::vector<bool> ticks;
  for (const TComponent& component : model.Components()) {
    if (!IsListed(component)) continue;
    // The separator goes only between names, so "A" and "B" give "A\r\nB". An empty ticks vector
    // means no line has been written yet.
    items += (ticks.empty() ? "" : "\r\n") + component.name;
    // Only the exact text "TRUE" is ticked, so an empty state loaded from a file shows unticked.
    ticks.push_back(component.state == "TRUE");
  }
  // Tick i belongs to line i of the Items text written here.
  dialog.WriteProperty(list.Name(), "Items", items);
  windows.ShowTicks(list, ticks);
}

void ApplyFeatureCheckList(TFeatureControls& windows, const TControl& list, TFeatureModel& model) {
  ApplyFeatureChecks(Items(list), windows.Ticks(list), model);
}

std::string SelectedCheckItem(const TControl& list) {
  const TPropertySlot* index = list.Find("ItemIndex");
  // A missing or unparsable ItemIndex counts as -1, which means nothing is selected.
  const int selected = index != nullptr ? ParseDecimalInteger(index->text).value_or(-1) : -1;
  const std::vector<std::string> items = Items(list);
  // An index past the last item also gives an empty string; for example, ItemIndex 3 with two
  // items.
  return selected >= 0 && static_cast<std::size_t>(selected) < items.size() ? items[static_cast<std::size_t>(selected)]
                                                                            : std::string();
}

}  // namespace corvane::dialogs
