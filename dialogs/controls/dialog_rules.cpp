/*
 * Splits a rule file into lines and applies each line, in order, as a conditional on the dialog
 * model: it reads one control property, compares it with a value, and when the test passes it
 * writes another property. After a fixed prefix, each line has the fixed layout "A.B = C)  THEN
 * D.E := F;", with " <> " in place of " = " to negate the test. Because values are resolved and
 * read from the model at the moment each rule runs, a later rule sees what earlier rules wrote.
 */
#include "dialogs/controls/dialog_rules.h"

#include <algorithm>

namespace corvane::dialogs {
namespace {

constexpr std::size_t kSkipped = 4;
constexpr std::string_view kNotEqual = " <> ";
constexpr std::string_view kEqual = " = ";
constexpr std::string_view kThen = ")  THEN  ";
constexpr std::string_view kAssign = " := ";

// The text up to the separator, taken off the front of rest together with
// the separator; without the separator, nothing, and its length still goes.
std::string TakePart(std::string_view& rest, std::string_view separator) {
  const std::size_t at = rest.find(separator);
  if (at == std::string_view::npos) {
    rest.remove_prefix(std::min(separator.size(), rest.size()));
    return "";
  }
  std::string part(rest.substr(0, at));
  rest.remove_prefix(at + separator.size());
  return part;
}

// Control.Property names that property's current text; anything else,
// including a reference to no such property, is the text as written.
std::string Resolve(const TDialogModel& dialog, const std::string& value) {
  const std::size_t dot = value.find('.');
  if (dot == std::string::npos) return value;
  const std::string_view control = std::string_view(value).substr(0, dot);
  const std::string_view property = std::string_view(value).substr(dot + 1);
  // Only the first dot splits the text, so "Label1.Font.Name" looks for the dotted property
  // "Font.Name", which is not top-level, and the text stays literal.
  return dialog.HasProperty(control, property) ? dialog.ReadProperty(control, property) : value;
}

}  // namespace

std::vector<std::string> RuleLines(std::string_view fileText) {
  std::vector<std::string> lines;
  while (!fileText.empty()) {
    // A CR LF pair, a lone CR and a lone LF each end one line. Blank lines in the middle stay as
    // empty entries, and a trailing break adds no empty last line.
    const std::size_t end = fileText.find_first_of("\r\n");
    lines.emplace_back(fileText.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool crLf = fileText[end] == '\r' && end + 1 < fileText.size() && fileText[end + 1] == '\n';
    fileText.remove_prefix(end + (crLf ? 2 : 1));
  }
  return lines;
}

TDialogRule ParseDialogRule(std::string_view line) {
  TDialogRule rule;
  // The first four characters are dropped unread. Then "A.B = C)  THEN  D.E := F;" yields control
  // A, property B, value C, target D, target property E and target value F.
  std::string_view rest = line.substr(std::min(kSkipped, line.size()));
  rule.negated = rest.find(kNotEqual) != std::string_view::npos;
  rule.control = TakePart(rest, ".");
  rule.property = TakePart(rest, rule.negated ? kNotEqual : kEqual);
  rule.value = TakePart(rest, kThen);
  rule.targetControl = TakePart(rest, ".");
  rule.targetProperty = TakePart(rest, kAssign);
  rule.targetValue = TakePart(rest, ";");
  return rule;
}

void ApplyDialogRules(TDialogModel& dialog, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const TDialogRule rule = ParseDialogRule(line);
    const bool equal = dialog.ReadProperty(rule.control, rule.property) == Resolve(dialog, rule.value);
    // The write happens when the values are equal and the rule is not negated, or when they differ
    // and the rule is negated.
    if (equal != rule.negated) {
      dialog.WriteProperty(rule.targetControl, rule.targetProperty, Resolve(dialog, rule.targetValue));
    }
  }
}

}  // namespace corvane::dialogs
