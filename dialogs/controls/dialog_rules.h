// Dialog rules: one statement a line, "when this control property has this
// value, set that control property to that value", run in file order after
// every change on a dialog, each seeing what the ones before it did.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/controls/dialog_model.h"

namespace corvane::dialogs {

struct TDialogRule {
  bool negated = false;        // " <> " instead of " = "
  std::string control;         // C1
  std::string property;        // P1
  std::string value;           // V1
  std::string targetControl;   // C2
  std::string targetProperty;  // P2
  std::string targetValue;     // V2
};

// The lines of a rules file: CR LF, LF or CR end a line.
std::vector<std::string> RuleLines(std::string_view fileText);

// The first four characters are skipped unread. A missing separator leaves
// its part empty and still takes its length off the rest, so later parts
// shift.
TDialogRule ParseDialogRule(std::string_view line);

// Runs the rules once, in order. A value that a property rejects raises
// TPropertyError; rules after it do not run.
void ApplyDialogRules(TDialogModel& dialog, const std::vector<std::string>& lines);

}  // namespace corvane::dialogs
