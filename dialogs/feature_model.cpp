/*
 * Keeps two tables searched by name without regard to case, first match winning. components_ holds
 * names, state texts and descriptions in definition order. sizes_ starts from the container's size
 * list and grows as components are defined. States are stored as "TRUE"/"FALSE" and read with
 * IsTrue. A size counts only for a component that exists. SelectedSize sums with saturation, and
 * SpaceRequired subtracts installedSize_.
 */
#include "dialogs/feature_model.h"

#include <algorithm>
#include <limits>

#include "core/text_rules.h"
#include "dialogs/feature_text.h"

namespace corvane {
namespace {

std::string StateText(bool selected) { return selected ? "TRUE" : "FALSE"; }

// Adding a negative can only overflow downward, so b's sign picks the limit; for example, max + 1
// gives max.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// Subtracting a positive overflows downward: min - 1 gives min, and 0 - min gives max.
std::int64_t SaturatingSubtract(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

template <typename T>
auto FindByName(T& entries, std::string_view name) -> decltype(entries.data()) {
  auto found = std::ranges::find_if(entries, [name](const auto& entry) { return EqualIgnoringCase(entry.name, name); });
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace

TFeatureModel::TFeatureModel(std::span<const std::string> sizeList) {
  // Entries are read in pairs; for example, {"A","10","B"} gives A=10 and B=0. An unparsable size
  // also gives 0.
  for (std::size_t i = 0; i < sizeList.size(); i += 2) {
    std::int64_t size = i + 1 < sizeList.size() ? ParseSize(sizeList[i + 1]).value_or(0) : 0;
    sizes_.push_back({sizeList[i], size});
  }
}

void TFeatureModel::Define(std::string_view name, std::string_view description, bool selected) {
  // A zero-size entry is created only when the size list lacks the name, so later SetSize calls
  // update it in place.
  if (!FindSize(name)) sizes_.push_back({std::string(name), 0});
  if (TComponent* component = Find(name)) {
    component->description = description;
    // Only an empty state, such as one left by Append, takes the defined default.
    if (component->state.empty()) component->state = StateText(selected);
    return;
  }
  // New components go at the end, so definition order is also the list and tree order.
  components_.push_back({std::string(name), StateText(selected), std::string(description)});
}

bool TFeatureModel::SetSelected(std::string_view name, bool selected) {
  TComponent* component = Find(name);
  if (!component) return false;
  component->state = StateText(selected);
  return true;
}

// The index is a component's position in components_, which the tree keeps as its node data minus
// one.
bool TFeatureModel::SetSelectedAt(std::size_t index, bool selected) {
  if (index >= components_.size()) return false;
  components_[index].state = StateText(selected);
  return true;
}

void TFeatureModel::SetSelectedByPrefix(std::string_view prefix, bool selected) {
  // Every match changes, not just the first. Prefix "Doc" covers "Docs" and "Doc\Help", and an
  // empty prefix covers all.
  for (TComponent& component : components_) {
    if (component.name.size() >= prefix.size() &&
        EqualIgnoringCase(std::string_view(component.name).substr(0, prefix.size()), prefix))
      component.state = StateText(selected);
  }
}

bool TFeatureModel::SetSize(std::string_view name, std::int64_t size) {
  // An undefined component is refused even when the size list has its name.
  if (!Find(name)) return false;
  if (TSizeEntry* entry = FindSize(name)) {
    entry->size = size;
  } else {
    sizes_.push_back({std::string(name), size});
  }
  return true;
}

bool TFeatureModel::IsSelected(std::string_view name) const {
  const TComponent* component = Find(name);
  return component && IsTrue(component->state);
}

std::int64_t TFeatureModel::Size(std::string_view name) const {
  // A size-list entry for a name not defined as a component reads 0.
  const TSizeEntry* entry = Find(name) ? FindSize(name) : nullptr;
  return entry ? entry->size : 0;
}

std::string TFeatureModel::Description(std::string_view name) const {
  const TComponent* component = Find(name);
  return component ? component->description : std::string();
}

void TFeatureModel::Clear() { components_.clear(); }

void TFeatureModel::ResetForFirstInstall() {
  Clear();
  // The predefined component is defined after the clear, so it takes its size from the size list
  // when one is there.
  Define(kPredefinedComponent, "", true);
  installedSize_ = 0;
}

void TFeatureModel::Append(std::span<const std::string> names, std::span<const std::string> states) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // No duplicate check: a repeated name gives two rows, and Find returns the first.
    components_.push_back({names[i], i < states.size() ? states[i] : std::string(), std::string()});
  }
}

void TFeatureModel::MergeStates(std::span<const std::string> names, std::span<const std::string> states) {
  // Every row with the name takes the state. If a name repeats in the file, its last state wins.
  for (std::size_t i = 0; i < names.size() && i < states.size(); ++i) {
    for (TComponent& component : components_) {
      if (EqualIgnoringCase(component.name, names[i])) component.state = states[i];
    }
  }
}

std::int64_t TFeatureModel::SelectedSize() const {
  std::int64_t total = 0;
  for (const TComponent& component : components_) {
    // Empty or "FALSE" states add nothing.
    if (IsTrue(component.state)) total = SaturatingAdd(total, Size(component.name));
  }
  return total;
}

// May be negative: with 100 selected and 150 installed, it gives -50.
std::int64_t TFeatureModel::SpaceRequired() const { return SaturatingSubtract(SelectedSize(), installedSize_); }

TComponent* TFeatureModel::Find(std::string_view name) { return FindByName(components_, name); }
const TComponent* TFeatureModel::Find(std::string_view name) const { return FindByName(components_, name); }
TFeatureModel::TSizeEntry* TFeatureModel::FindSize(std::string_view name) { return FindByName(sizes_, name); }
const TFeatureModel::TSizeEntry* TFeatureModel::FindSize(std::string_view name) const {
  return FindByName(sizes_, name);
}

}  // namespace corvane
