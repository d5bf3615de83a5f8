/*
 * Builds a dialog as plain data from a parsed form tree: the root becomes the dialog window using
 * DialogFormClass, and its descendants are flattened depth-first into controls_, each holding its
 * parent's index. Each control first gets one slot per class property, holding its default text,
 * and then the file's values are converted into those slots; file properties with no matching slot
 * are kept in unknown. Reads and writes by name look only at controls_ and at top-level names.
 * WriteProperty converts the text and notifies the observer, while TakeUserValue converts without
 * notifying.
 */
#include "dialogs/controls/dialog_model.h"

#include <algorithm>

#include "dialogs/controls/property_text.h"
#include "core/text_rules.h"

namespace corvane::dialogs {

namespace {

// Files write string lists as Items.Strings and pictures as Picture.Data.
TPropertySlot* SlotOfFileProperty(TControl& control, std::string_view fileName) {
  // For example, "Items.Strings" is 13 characters long, so cut is 5 and the lookup is for "Items",
  // which must be a Lines slot. "Glyph.Data" finds "Glyph" only if it is a Picture slot. When a
  // suffix matches, the plain name is never tried.
  constexpr struct {
    std::string_view suffix;
    TPropertyKind kind;
  } kWrapped[] = {{".Strings", TPropertyKind::Lines}, {".Data", TPropertyKind::Picture}};
  for (const auto& wrapped : kWrapped) {
    const std::size_t cut = fileName.size() - std::min(fileName.size(), wrapped.suffix.size());
    if (EqualIgnoringCase(fileName.substr(cut), wrapped.suffix)) {
      TPropertySlot* slot = control.Find(fileName.substr(0, cut));
      return slot != nullptr && slot->info->kind == wrapped.kind ? slot : nullptr;
    }
  }
  // A bare name whose slot is a Lines or Picture slot is refused, so "Items" without .Strings goes
  // to unknown; a dotted name such as "Font.Name" finds its own slot here.
  TPropertySlot* slot = control.Find(fileName);
  const bool wrappedKind =
      slot != nullptr && (slot->info->kind == TPropertyKind::Lines || slot->info->kind == TPropertyKind::Picture);
  return wrappedKind ? nullptr : slot;
}

bool IsTopLevel(const TPropertyInfo& info) { return info.name.find('.') == std::string_view::npos; }

TControl MakeControl(const TControlClass& controlClass, const forms::TFormObject& object, std::size_t parent) {
  // Slots follow the class's table order and start at their defaults, so properties the file does
  // not set keep them.
  TControl control{&controlClass, parent, {}, {}};
  for (TPropertyGroup group : controlClass.groups) {
    for (const TPropertyInfo& info : group) {
      control.properties.push_back({&info, std::string(info.defaultText)});
    }
  }
  // The name comes from the object itself, before any file property is applied.
  control.properties.front().text = object.name;  // Name leads every class's table
  for (const forms::TFormProperty& property : object.properties) {
    TPropertySlot* slot = SlotOfFileProperty(control, property.name);
    if (slot == nullptr) {
      control.unknown.push_back(property);
      continue;
    }
    try {
      slot->text = PropertyTextOfValue(*slot->info, property.value);
    } catch (const TPropertyError& error) {
      // Gives, for example, "Edit1.Width: " followed by the conversion message.
      throw TDialogError(object.name + "." + property.name + ": " + error.what());
    }
  }
  return control;
}

}  // namespace

const std::string& TControl::Name() const { return properties.front().text; }

TPropertySlot* TControl::Find(std::string_view property) {
  for (TPropertySlot& slot : properties) {
    if (EqualIgnoringCase(slot.info->name, property)) return &slot;
  }
  return nullptr;
}

const TPropertySlot* TControl::Find(std::string_view property) const {
  return const_cast<TControl*>(this)->Find(property);
}

TDialogModel::TDialogModel(const forms::TFormObject& root)
    : dialog_(MakeControl(DialogFormClass(), root, TControl::kNoParent)) {
  // Only the root's direct children get kNoParent; their descendants get the index of their owning
  // control.
  for (const forms::TFormObject& child : root.children) {
    AddControls(child, TControl::kNoParent);
  }
}

void TDialogModel::AddControls(const forms::TFormObject& object, std::size_t parent) {
  const TControlClass* controlClass = FindControlClass(object.className);
  if (controlClass == nullptr) {
    throw TDialogError("Class " + object.className + " not found");
  }
  controls_.push_back(MakeControl(*controlClass, object, parent));
  // An index rather than a pointer, because push_back during the recursive calls may reallocate
  // controls_. Each parent's index is therefore lower than its children's.
  const std::size_t index = controls_.size() - 1;
  for (const forms::TFormObject& child : object.children) {
    AddControls(child, index);
  }
}

const TControl* TDialogModel::FindControl(std::string_view name) const {
  for (const TControl& control : controls_) {
    // Only controls_ is searched, so the dialog window is never found by name; the first of any
    // duplicate names wins.
    if (EqualIgnoringCase(control.Name(), name)) return &control;
  }
  return nullptr;
}

const TPropertySlot* TDialogModel::Published(std::string_view control, std::string_view property) const {
  const TControl* found = FindControl(control);
  const TPropertySlot* slot = found != nullptr ? found->Find(property) : nullptr;
  return slot != nullptr && IsTopLevel(*slot->info) ? slot : nullptr;
}

bool TDialogModel::HasProperty(std::string_view control, std::string_view property) const {
  return Published(control, property) != nullptr;
}

std::string TDialogModel::ReadProperty(std::string_view control, std::string_view property) const {
  const TPropertySlot* slot = Published(control, property);
  if (slot == nullptr) return "";
  // Picture data is never returned as text; any stored data reads as "(TPicture)".
  if (slot->info->kind == TPropertyKind::Picture) return slot->text.empty() ? "(None)" : "(TPicture)";
  return slot->text;
}

void TDialogModel::WriteProperty(std::string_view control, std::string_view property, std::string_view text) {
  if (const TControl* found = FindControl(control)) WriteProperty(*found, property, text);
}

void TDialogModel::WriteDialogProperty(std::string_view property, std::string_view text) {
  WriteProperty(dialog_, property, text);
}

TPropertySlot* TDialogModel::Convert(const TControl& control, std::string_view property, std::string_view text) {
  TPropertySlot* slot = const_cast<TControl&>(control).Find(property);  // one of this model's own controls
  if (slot == nullptr || !IsTopLevel(*slot->info)) return nullptr;
  // If ConvertPropertyText throws, the assignment never happens, so the slot keeps its old text.
  slot->text = ConvertPropertyText(*slot->info, text);
  return slot;
}

void TDialogModel::WriteProperty(const TControl& control, std::string_view property, std::string_view text) {
  const TPropertySlot* slot = Convert(control, property, text);
  // Notifies only when a top-level slot was found and an observer is set, even if the text did not
  // change.
  if (slot != nullptr && observer_ != nullptr) observer_->PropertyWritten(control, *slot);
}

void TDialogModel::TakeUserValue(const TControl& control, std::string_view property, std::string_view text) {
  Convert(control, property, text);
}

}  // namespace corvane::dialogs
