#include "script/validation/validator.h"

#include "core/text_rules.h"
#include "script/command_catalogue.h"
#include "script/validation/deferred_commands.h"
#include "script/validation/predefined_names.h"

#include <optional>
#include <unordered_set>
#include <utility>

namespace corvane {
namespace {

constexpr std::string_view kVariableRequired = "Variable required";
constexpr std::string_view kVariableNotDefined = "Variable not defined: ";
constexpr std::string_view kLabelNested = "LABEL statements cannot be nested inside loops/conditionals";
constexpr std::string_view kLabelRedefined = "LABEL re-defined: ";
constexpr std::string_view kLabelUndefined = "LABEL undefined: ";
constexpr std::string_view kInsufficientEnds = "Insufficient END statements";
constexpr std::string_view kTooManyEnds = "Too many END statements";
constexpr std::string_view kIllegalMediaName = "Web Media Block name must be a legal file name";
constexpr std::string_view kMissingMediaUrl = "Web Media Block must have a download URL";
constexpr std::string_view kNoDialogName = "Dialog name not specified";
constexpr std::string_view kNoDeleteMode = "At least one delete mode must be selected";
constexpr std::string_view kNoTargetFolder =
    "A target folder must be specified for files that are being installed.\r"
    "The value $TARGETDIR$ represents the destination folder chosen by the user.";
constexpr std::string_view kOnlyDialogsInWizardLoop =
    "Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP";

// The part after the last backslash or colon must be usable as a file name;
// neither separator can occur in that part.
bool IsLegalFileName(std::string_view name) {
  // For "a:b*c" the last separator is the colon, so only "b*c" is checked, and it fails on the
  // star. A name with no separator is checked whole, and an empty name passes.
  const std::size_t separator = name.find_last_of("\\:");
  const std::string_view fileName = separator == std::string_view::npos ? name : name.substr(separator + 1);
  return fileName.find_first_of("/*?\"<>|") == std::string_view::npos;
}

std::string Concat(std::string_view prefix, std::string_view text) {
  std::string message(prefix);
  message += text;
  return message;
}

// Index is the zero-based position of the failing command line.
struct TFailure {
  std::size_t index;
  std::string message;
};

using TLineCheck = std::optional<std::string>;  // the failure message, if any

// Holds references to the script and the name set, so it must not outlive either one. labels_ is
// filled by CollectLabels and read by the KnownLabel check, so the labels pass has to run before
// the command pass.
class TValidationPasses {
public:
  TValidationPasses(const TScriptContainer& script, TKnownVariables& names) : script_(script), names_(names) {}

  std::optional<TFailure> Run() {
    // Clearing first drops names left in the set by any earlier use.
    names_.Clear();
    for (std::string_view name : PredefinedVariableNames()) {
      names_.Define(name);
    }
    // The order decides which failure wins. A nested label is reported before a duplicate, a
    // duplicate before a bad GoTo, and a bad command before bad Wizard Loop contents.
    if (auto failure = CheckStructure()) {
      return failure;
    }
    if (auto failure = CollectLabels()) {
      return failure;
    }
    if (auto failure = CheckCommands()) {
      return failure;
    }
    return CheckWizardLoops();
  }

private:
  std::size_t LineCount() const { return script_.CommandCount(); }

  // Parameter n, one-based as the catalogue numbers it, of the command at index, looked up through
  // that command's GUID.
  std::string Line(std::size_t index, std::size_t n) const { return script_.Parameter(script_.Guid(index), n); }

  // Disabled lines never count for the block structure. Only the totals
  // matter: a stray Else or an End before its If is left to the run.
  std::optional<TFailure> CheckStructure() const {
    std::size_t opens = 0;
    std::size_t closes = 0;
    // Signed because an End before its If takes the depth below zero.
    std::ptrdiff_t depth = 0;
    for (std::size_t i = 0; i < LineCount(); ++i) {
      if (script_.Disabled(i)) {
        continue;
      }
      const std::string& name = script_.Name(i);
      if (IsCommand(name, TCommand::If) || IsCommand(name, TCommand::WizardLoop)) {
        ++opens;
        ++depth;
      } else if (IsCommand(name, TCommand::End)) {
        ++closes;
        --depth;
      } else if (IsCommand(name, TCommand::Label) && depth != 0) {
        return TFailure{i, std::string(kLabelNested)};
      }
    }
    if (opens != closes) {
      // Opens and closes can differ only when there is at least one line, so subtracting 1 cannot
      // wrap around.
      return TFailure{LineCount() - 1, std::string(closes < opens ? kInsufficientEnds : kTooManyEnds)};
    }
    return std::nullopt;
  }

  // Disabled labels count too: a GoTo may name one.
  std::optional<TFailure> CollectLabels() {
    for (std::size_t i = 0; i < LineCount(); ++i) {
      if (!IsCommand(script_.Name(i), TCommand::Label)) {
        continue;
      }
      const std::string label = Line(i, 1);
      // insert reports false for a second label whose upper-case form is already present. The
      // message quotes that second label as written.
      if (!labels_.insert(UpperCase(label)).second) {
        return TFailure{i, Concat(kLabelRedefined, label)};
      }
    }
    return std::nullopt;
  }

  std::optional<TFailure> CheckCommands() {
    for (std::size_t i = 0; i < LineCount(); ++i) {
      if (script_.Disabled(i)) {
        continue;
      }
      if (const TCommandInfo* command = FindCommand(script_.Name(i))) {
        if (TLineCheck message = CheckCommand(i, *command)) {
          return TFailure{i, std::move(*message)};
        }
      }
    }
    return std::nullopt;
  }

  // Dispatches on the check kind in the catalogue entry. rule.line and rule.secondLine give the
  // one-based lines that the kind defines or requires.
  TLineCheck CheckCommand(std::size_t index, const TCommandInfo& rule) {
    switch (rule.check) {
      case TValidatorCheck::None:
        return std::nullopt;
      case TValidatorCheck::DefineLines:
        DefineLine(index, rule.line);
        // A secondLine of 0 means the command defines only one line.
        if (rule.secondLine != 0) {
          DefineLine(index, rule.secondLine);
        }
        return std::nullopt;
      case TValidatorCheck::RequiredResult:
        // The result line must be non-empty, and it is defined only after it passes.
        if (Line(index, rule.line).empty()) {
          return std::string(kVariableRequired);
        }
        DefineLine(index, rule.line);
        return std::nullopt;
      case TValidatorCheck::MediaBlockName:
        return CheckWebMediaBlock(index);
      case TValidatorCheck::Condition:
        return CheckCondition(index);
      case TValidatorCheck::DialogLines:
        return CheckDisplayDialog(index);
      case TValidatorCheck::InPlaceVariable: {
        const std::string variable = Line(index, 1);
        // The name is looked up as written, with no "$" signs removed.
        return names_.Exists(variable) ? TLineCheck() : Concat(kVariableNotDefined, variable);
      }
      case TValidatorCheck::KnownLabel: {
        const std::string label = Line(index, 1);
        return labels_.contains(UpperCase(label)) ? TLineCheck() : Concat(kLabelUndefined, label);
      }
      case TValidatorCheck::DeleteModes:
        // Either mode line being true is enough. A line the command lacks reads as empty and
        // counts as false.
        return IsTrue(Line(index, 3)) || IsTrue(Line(index, 4)) ? TLineCheck() : std::string(kNoDeleteMode);
      case TValidatorCheck::InstallTarget:
        return Line(index, 3).empty() ? std::string(kNoTargetFolder) : TLineCheck();
    }
    // Reached only for a check value that no case covers.
    return std::nullopt;
  }

  TLineCheck CheckWebMediaBlock(std::size_t index) const {
    const std::string name = Line(index, 1);
    // The URL is checked first, and only for a non-empty name. An empty name ends a block and
    // passes the file-name test.
    if (!name.empty() && Line(index, 2).empty()) {
      return std::string(kMissingMediaUrl);
    }
    return IsLegalFileName(name) ? TLineCheck() : std::string(kIllegalMediaName);
  }

  TLineCheck CheckCondition(std::size_t index) const {
    const std::string variable = Line(index, 1);
    if (variable.empty()) {
      return std::string(kVariableRequired);
    }
    const std::string value = Line(index, 3);
    // A value that is not a single token is literal text and always passes.
    if (!IsDefinedValue(value)) {
      return Concat(kVariableNotDefined, value);
    }
    // The variable line may be a bare name or a single token.
    return NamesVariable(variable) ? TLineCheck() : Concat(kVariableNotDefined, variable);
  }

  TLineCheck CheckDisplayDialog(std::size_t index) {
    if (Line(index, 1).empty()) {
      return std::string(kNoDialogName);
    }
    DefineLine(index, 2);
    const std::string variable = Line(index, 4);
    return variable.empty() || NamesVariable(variable) ? TLineCheck() : Concat(kVariableNotDefined, variable);
  }

  // Only dialogs may stand between a Wizard Loop and its End: the loop steps
  // over everything else in both directions. The region runs from an
  // enabled Wizard Loop to the next End line, a disabled one included.
  std::optional<TFailure> CheckWizardLoops() const {
    bool insideLoop = false;
    for (std::size_t i = 0; i < LineCount(); ++i) {
      const std::string& name = script_.Name(i);
      if (!insideLoop) {
        // Only an enabled Wizard Loop opens a region, and the opening line is not checked itself.
        insideLoop = !script_.Disabled(i) && IsCommand(name, TCommand::WizardLoop);
      } else if (IsCommand(name, TCommand::End)) {
        insideLoop = false;
      } else if (!AllowedInWizardLoop(i)) {
        return TFailure{i, std::string(kOnlyDialogsInWizardLoop)};
      }
    }
    return std::nullopt;
  }

  bool AllowedInWizardLoop(std::size_t index) const {
    const std::string& name = script_.Name(index);
    return script_.Disabled(index) || IsCommand(name, TCommand::DisplayDialog) || IsCommand(name, TCommand::Comment) ||
           IsCommand(name, TCommand::Ignore);
  }

  // The line as written: no substitution, no removal of "$" signs.
  void DefineLine(std::size_t index, std::size_t n) {
    const std::string name = Line(index, n);
    // Empty lines define nothing, and a name already present is left as it is.
    if (!name.empty() && !names_.Exists(name)) {
      names_.Define(name);
    }
  }

  bool NamesVariable(std::string_view text) const {
    const std::string_view reference = ReferenceName(text);
    // Exists(text) matches names defined with their signs, as Set("$X$") leaves them. The
    // reference form lets "$title$" match the predefined TITLE.
    return names_.Exists(text) || (!reference.empty() && names_.Exists(reference));
  }

  // Anything but a single token is literal text; a single token must name a variable.
  bool IsDefinedValue(std::string_view text) const {
    const std::string_view reference = ReferenceName(text);
    // An empty reference means the text is literal and passes.
    return reference.empty() || names_.Exists(reference);
  }

  const TScriptContainer& script_;
  TKnownVariables& names_;
  std::unordered_set<std::string> labels_;  // upper case
};

std::vector<std::string> LineResults(const TScriptContainer& script) {
  std::vector<std::string> results;
  results.reserve(script.CommandCount());
  for (std::size_t i = 0; i < script.CommandCount(); ++i) {
    // A disabled deferred command is marked skipped, just like any command that is not deferred.
    const bool deferred = !script.Disabled(i) && IsDeferredCommand(script.Name(i));
    results.emplace_back(deferred ? kLineNotActivated : kLineSkipped);
  }
  return results;
}

}  // namespace

TValidationResult ValidateScript(const TScriptContainer& script, TKnownVariables& names) {
  TValidationResult result;
  result.lineResults = LineResults(script);
  // The passes object lives only for this call, but the names it defined stay in the caller's set.
  if (std::optional<TFailure> failure = TValidationPasses(script, names).Run()) {
    result.index = static_cast<std::ptrdiff_t>(failure->index);
    result.message = std::move(failure->message);
  } else {
    result.message = kScriptCompiled;
  }
  return result;
}

// Validates against a fresh set that uses the portable mapping; the set is dropped when the call
// returns.
TValidationResult ValidateScript(const TScriptContainer& script) {
  TKnownVariableSet names;
  return ValidateScript(script, names);
}

}  // namespace corvane
