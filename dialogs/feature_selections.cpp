/*
 * Writes the selections file from the model and lays a parsed file back onto the model and
 * variables. FormatSelections writes names, "$", states, "$", the three variables and an optional
 * data folder. ParseSelections splits on the "$" lines. ApplySelections defines the variables and
 * then merges or appends the states. SaveSelections and LoadSelections add the file reads and
 * writes around these steps.
 */
#include "dialogs/feature_selections.h"

#include <fstream>
#include <iterator>

#include "core/text_lines.h"

namespace corvane {
namespace {

constexpr std::string_view kSeparator = "$";
constexpr std::string_view kLineEnd = "\r\n";

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += kLineEnd;
}

}  // namespace

TSavedSelections ParseSelections(std::string_view text) {
  const std::vector<std::string> lines = SplitTextLines(text);
  TSavedSelections saved;
  auto line = lines.begin();
  // Names run until the first line that is exactly "$".
  for (; line != lines.end() && *line != kSeparator; ++line)
    saved.names.push_back(*line);
  // Without any "$" line, every line is a name and there are no states.
  if (line != lines.end()) ++line;
  for (; line != lines.end() && *line != kSeparator; ++line)
    saved.states.push_back(*line);
  // Without a second "$" line, the variables stay absent and ApplySelections leaves the run's
  // values alone.
  if (line == lines.end()) return saved;
  ++line;
  // The three values start empty. A file ending after TARGETDIR leaves ALLUSERS and STARTMENU
  // empty. A fourth line, the data folder, is not read.
  std::array<std::string, 3>& variables = saved.variables.emplace();
  for (std::string& value : variables) {
    if (line == lines.end()) break;
    value = *line++;
  }
  return saved;
}

std::string FormatSelections(const TFeatureModel& model, const std::array<std::string, 3>& variables,
                             const std::optional<std::string>& dataFolder) {
  std::string text;
  for (const TComponent& component : model.Components())
    AppendLine(text, component.name);
  AppendLine(text, kSeparator);
  // States follow in the same order and count as the names, so parsing pairs them by index.
  for (const TComponent& component : model.Components())
    AppendLine(text, component.state);
  AppendLine(text, kSeparator);
  for (const std::string& value : variables)
    AppendLine(text, value);
  if (dataFolder) AppendLine(text, *dataFolder);
  return text;
}

bool SaveSelections(const TFeatureModel& model, const std::string& path, const TFeatureVariables& variables,
                    const std::optional<std::string>& dataFolder) {
  std::array<std::string, 3> values;
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = variables.Value(kSelectionVariables[i]);
  // Binary mode writes the CR LF endings without any translation. trunc replaces an older file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << FormatSelections(model, values, dataFolder);
  file.close();
  // Checking after close catches both a failed open and a failed write.
  return !file.fail();
}

void LoadSelections(TFeatureModel& model, const std::string& path, TFeatureVariables& variables, TSelectionsLoad mode) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ApplySelections(model, ParseSelections(text), variables, mode);
}

void ApplySelections(TFeatureModel& model, const TSavedSelections& saved, TFeatureVariables& variables,
                     TSelectionsLoad mode) {
  if (saved.variables) {
    for (std::size_t i = 0; i < saved.variables->size(); ++i) {
      // Variables are defined before the states are applied, each in the load-selections phase.
      variables.Define(kSelectionVariables[i], (*saved.variables)[i], kLoadSelectionsPhase);
    }
  }
  if (mode == TSelectionsLoad::Merge) {
    model.MergeStates(saved.names, saved.states);
  } else {
    // Append keeps names that no script defined, with their states taken as they are.
    model.Append(saved.names, saved.states);
  }
}

}  // namespace corvane
