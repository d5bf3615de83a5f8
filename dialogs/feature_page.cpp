/*
 * Routes a dialog's feature controls to the model. Fill builds each tree view or check list tagged
 * 1. Each handler ignores other controls, updates the model or the focused name, and then
 * refreshes the space texts. focused_ refers to a string owned by the caller, so the focus
 * outlives this page object.
 */
#include "dialogs/feature_page.h"

#include "dialogs/feature_check_list.h"
#include "dialogs/feature_tree.h"
#include "dialogs/space_texts.h"

namespace corvane::dialogs {

bool TFeaturePage::IsFeatureControl(const TControl& control) {
  const std::string_view kind = control.controlClass->name;
  const TPropertySlot* tag = control.Find("Tag");
  // Both the class and a Tag text of exactly "1" are needed.
  return (kind == "TTreeView" || kind == "TCheckListBox") && tag != nullptr && tag->text == "1";
}

void TFeaturePage::Fill() {
  for (const TControl& control : dialog_.Controls()) {
    if (!IsFeatureControl(control)) continue;
    // IsFeatureControl lets only these two classes through, so anything else here is a check list.
    if (control.controlClass->name == "TTreeView")
      FillFeatureTree(windows_, control, parts_.features);
    else
      FillFeatureCheckList(dialog_, windows_, control, parts_.features);
  }
}

void TFeaturePage::TreeChanged(const TControl& tree) {
  if (!IsFeatureControl(tree)) return;
  // With no selected node, the focus stays as it was, but the space texts still refresh.
  if (std::optional<std::string> path = SelectedFeaturePath(windows_, tree)) focused_ = std::move(*path);
  RefreshSpaceTexts();
}

void TFeaturePage::CheckListClicked(const TControl& list) {
  if (!IsFeatureControl(list)) return;
  const std::string item = SelectedCheckItem(list);
  // With no selected item, neither the focus nor the space texts change.
  if (item.empty()) return;
  focused_ = item;
  RefreshSpaceTexts();
}

void TFeaturePage::Ticked(const TControl& list) {
  if (!IsFeatureControl(list)) return;
  // All ticks are read back, not just the one that changed.
  ApplyFeatureCheckList(windows_, list, parts_.features);
  RefreshSpaceTexts();
}

void TFeaturePage::PictureReleased(const TControl& tree, std::size_t node, TScreenPoint at) {
  if (!IsFeatureControl(tree)) return;
  ChooseFeatureState(windows_, tree, node, at, parts_.features);
  RefreshSpaceTexts();
}

void TFeaturePage::RefreshSpaceTexts() {
  // The free space is measured for the current TARGETDIR value.
  ShowSpaceTexts(dialog_, parts_.features, focused_, SpaceAvailable(parts_.files, parts_.variables.Value("TARGETDIR")),
                 parts_.messages);
}

}  // namespace corvane::dialogs
