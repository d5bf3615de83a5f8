/*
 * Checks a compiled script the way the engine would treat it. The engine's validator contributes
 * at most one error. Each enabled command whose name is neither a catalogue command nor one of the
 * script's plug-in commands gets a warning, with a case-insensitive spelling suggestion. A dialog
 * command gets warnings for dialog and rules files missing from the resource folder, when a folder
 * is given. Diagnostics carry the source line of their command and come back sorted by that line.
 */
#include "tools/corvane-script/script_check.h"

#include "script/command_catalogue.h"
#include "core/text_rules.h"
#include "script/validation/validator.h"
#include "tools/corvane-script/resource_folder.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace corvane::authoring {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Edits (insert, delete, replace one character) from a to b, letter case ignored.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Keeps only two rows of the edit table. previous starts as 0..b.size(), the cost of building
  // each prefix of b from nothing. The rows swap after each row of a, so previous always holds the
  // latest one, and an empty a returns b.size(). Example: "Beep" against "BEAP" costs 1, for the
  // e/A replacement.
  std::vector<std::size_t> previous(b.size() + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  std::vector<std::size_t> current(b.size() + 1);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = AsciiUpper(a[i - 1]) == AsciiUpper(b[j - 1]);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// The known name closest to name, when it is close enough to be the one meant.
std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string>& known) {
  const std::string* nearest = nullptr;
  std::size_t nearestDistance = 0;
  for (const std::string& candidate : known) {
    const std::size_t distance = EditDistance(name, candidate);
    // Strict < keeps the first of equally close candidates, so catalogue names, which come first
    // in knownNames_, win ties over plug-in names.
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = &candidate;
      nearestDistance = distance;
    }
  }
  // Beyond a third of the name, a suggestion is more likely a guess than a typo.
  const std::size_t closeEnough = std::max<std::size_t>(2, name.size() / 3);
  // For a 9-letter name the limit is 3 edits, while shorter names still allow 2. An empty known
  // list gives no suggestion.
  if (nearest == nullptr || nearestDistance > closeEnough) {
    return std::nullopt;
  }
  return *nearest;
}

class TScriptChecker {
public:
  // Holds references to script and commandLines, so both must outlive the checker; CheckScript
  // builds and runs it within one call. The suggestion pool is the catalogue names followed by the
  // script's plug-in command names.
  TScriptChecker(const TScriptContainer& script, const std::vector<std::size_t>& commandLines,
                 const TResourceFolder* resources)
      : script_(script), commandLines_(commandLines), resources_(resources) {
    for (const TCommandInfo& row : kCommandCatalogue) {
      knownNames_.emplace_back(row.name);
    }
    knownNames_.insert(knownNames_.end(), script.Sections().pluginCommands.begin(),
                       script.Sections().pluginCommands.end());
  }

  std::vector<TDiagnostic> Run() {
    const TValidationResult validation = ValidateScript(script_);
    if (!validation.Ok()) {
      Add(TSeverity::Error, static_cast<std::size_t>(validation.index), validation.message);
    }
    for (std::size_t i = 0; i < script_.CommandCount(); ++i) {
      if (!script_.Disabled(i)) {
        WarnAbout(i);
      }
    }
    std::ranges::stable_sort(diagnostics_, {}, &TDiagnostic::line);
    return std::move(diagnostics_);
  }

private:
  void Add(TSeverity severity, std::size_t index, std::string message) {
    const std::size_t line = index < commandLines_.size() ? commandLines_[index] : 0;
    diagnostics_.push_back({severity, line, index, std::move(message)});
  }

  void WarnAbout(std::size_t index) {
    const std::string& name = script_.Name(index);
    // Plug-in commands return before the catalogue lookup, since they are not catalogue commands
    // and would otherwise be flagged as unknown.
    if (script_.IsPluginCommand(name)) {
      return;
    }
    const TCommandInfo* command = FindCommand(name);
    if (command == nullptr) {
      std::string message = Quoted(name) +
                            " is neither a command of the engine nor a plug-in of this script: "
                            "the engine skips it";
      if (const std::optional<std::string> nearest = NearestName(name, knownNames_)) {
        message += "; did you mean " + Quoted(*nearest) + "?";
      }
      Add(TSeverity::Warning, index, std::move(message));
      return;
    }
    // The file checks run only when a resource folder was given; without one, dialog commands get
    // no warnings here.
    if (command->id == TCommand::DisplayDialog && resources_ != nullptr) {
      WarnAboutDialogFiles(index);
    }
  }

  // The engine loads line 1 + ".dfm" and its rules, that name + ".kelf",
  // from the unpacked setup resource; line 1 is taken as written.
  void WarnAboutDialogFiles(std::size_t index) {
    const std::string dialog = script_.Parameter(script_.Guid(index), 1);
    if (dialog.empty()) {
      return;  // the validator's error already
    }
    // For a first parameter Setup, the files looked for are Setup.dfm and Setup.dfm.kelf. Each one
    // that is missing gets its own warning.
    const std::string dialogFile = dialog + ".dfm";
    const std::string rulesFile = dialogFile + ".kelf";
    if (!resources_->ContainsFile(dialogFile)) {
      Add(TSeverity::Warning, index,
          "the dialog file " + Quoted(dialogFile) + " is not in the resource folder " + Quoted(resources_->Root()));
    }
    if (!resources_->ContainsFile(rulesFile)) {
      Add(TSeverity::Warning, index,
          "the rules file " + Quoted(rulesFile) + " is not in the resource folder " + Quoted(resources_->Root()));
    }
  }

  const TScriptContainer& script_;
  const std::vector<std::size_t>& commandLines_;
  const TResourceFolder* resources_;
  std::vector<std::string> knownNames_;
  std::vector<TDiagnostic> diagnostics_;
};

}  // namespace

std::vector<TDiagnostic> CheckScript(const TScriptContainer& script, const std::vector<std::size_t>& commandLines,
                                     const TResourceFolder* resources) {
  return TScriptChecker(script, commandLines, resources).Run();
}

}  // namespace corvane::authoring
