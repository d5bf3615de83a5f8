// Small readings of a control's properties that the pages share.
#pragma once

#include <string>
#include <string_view>

#include "core/text_rules.h"
#include "dialogs/controls/dialog_model.h"

namespace corvane::dialogs {

// A property the control lacks reads as a static empty string, so the returned reference outlives
// the call.
inline const std::string& PropertyText(const TControl& control, std::string_view property) {
  static const std::string kNone;
  const TPropertySlot* slot = control.Find(property);
  return slot != nullptr ? slot->text : kNone;
}

// A Tag that is absent, or that gives no parsed value, counts as 0, so such controls never match
// Tag 2 or 100.
inline int TagOf(const TControl& control) { return ParseDecimalInteger(PropertyText(control, "Tag")).value_or(0); }

// Compares exactly, case included; controlClass must be set.
inline bool IsClass(const TControl& control, std::string_view className) {
  return control.controlClass->name == className;
}

}  // namespace corvane::dialogs
