/*
 * Decides where the interpreter goes after each command. AdvanceToNextCommand handles one thing
 * per call, in priority order: a pending branch search, a pending end search, a Wizard Loop step,
 * otherwise a plain step. Searches that land on an End or Else If set closePending or
 * evaluatePending, so the handler run there knows how it was reached. currentLine is 1-based and
 * index i is line i + 1, so passing currentLine as a starting index begins the search at the
 * command after the current one.
 */
#include "script/control_flow.h"

#include <algorithm>

#include "core/script_error.h"
#include "core/text_rules.h"
#include "script/command_catalogue.h"
#include "script/dialog_display.h"

namespace corvane {
namespace {

constexpr std::string_view kIf = CommandName(TCommand::If);
constexpr std::string_view kElseIf = CommandName(TCommand::ElseIf);
constexpr std::string_view kElse = CommandName(TCommand::Else);
constexpr std::string_view kEnd = CommandName(TCommand::End);
constexpr std::string_view kWizardLoop = CommandName(TCommand::WizardLoop);
constexpr std::string_view kDisplayDialog = CommandName(TCommand::DisplayDialog);
constexpr std::string_view kIgnore = CommandName(TCommand::Ignore);
constexpr std::string_view kLabel = CommandName(TCommand::Label);

TScriptError RanPastLastCommand(std::string_view what) {
  return TScriptError("No \"End\" closes this block: the search for " + std::string(what) +
                      " ran past the last command");
}

enum class TSearch { Branch, End };

// The index a search from `from` stops at: an End at depth 0, and for a
// branch search an Else or Else If at depth 0.
std::optional<std::size_t> SearchBlock(const TScriptContainer& container, std::size_t from, TSearch kind) {
  // depth counts nested If and Wizard Loop blocks, so their Else, Else If and End are passed over.
  // Example: after a failing If, the sequence If, Else, End, Else stops at the second Else.
  int depth = 0;
  for (std::size_t i = from; i < container.CommandCount(); ++i) {
    if (container.Disabled(i)) {
      continue;
    }
    const std::string& name = container.Name(i);
    if (name == kIf || name == kWizardLoop) {
      ++depth;
    } else if (name == kEnd) {
      if (depth == 0) {
        return i;
      }
      --depth;
    } else if (kind == TSearch::Branch && depth == 0 && (name == kElse || name == kElseIf)) {
      return i;
    }
  }
  return std::nullopt;
}

// Unlike SearchBlock, this ignores nesting and takes the very first active End.
std::optional<std::size_t> FirstActiveEnd(const TScriptContainer& container, std::size_t from) {
  for (std::size_t i = from; i < container.CommandCount(); ++i) {
    if (!container.Disabled(i) && container.Name(i) == kEnd) {
      return i;
    }
  }
  return std::nullopt;
}

// Lines are 1-based: the command at index i is line i + 1.
std::size_t LineOf(std::size_t index) { return index + 1; }

void RunBranchSearch(const TScriptContainer& container, TFlowState& flow, std::size_t& currentLine) {
  const std::optional<std::size_t> stop = SearchBlock(container, currentLine, TSearch::Branch);
  if (!stop) {
    throw RanPastLastCommand("\"Else\", \"Else If\" or \"End\"");
  }
  const std::string& name = container.Name(*stop);
  // An Else opens its branch: the count grows and execution resumes at the command after it,
  // skipping the Else handler.
  if (name == kElse) {
    ++flow.takenCount;
    currentLine = LineOf(*stop + 1);
  } else {
    (name == kElseIf ? flow.evaluatePending : flow.closePending) = true;
    currentLine = LineOf(*stop);
  }
}

void RunEndSearch(const TScriptContainer& container, TFlowState& flow, std::size_t& currentLine) {
  const std::optional<std::size_t> stop = SearchBlock(container, currentLine, TSearch::End);
  if (!stop) {
    throw RanPastLastCommand("\"End\"");
  }
  flow.closePending = true;
  // The taken branch closes at this End; std::max keeps the count from going negative. Because
  // closePending is set, the End handler does not decrement again.
  flow.takenCount = std::max(0, flow.takenCount - 1);
  currentLine = LineOf(*stop);
}

void LeaveWizardLoopAt(std::optional<std::size_t> end, TFlowState& flow, std::size_t& currentLine) {
  if (!end) {
    throw RanPastLastCommand("the end of the Wizard Loop");
  }
  flow.wizardActive = false;
  flow.loopEndPending = true;
  currentLine = LineOf(*end);
}

// Direction 0 (cancelled) jumps to the first active End after the current command. Otherwise it
// moves one command at a time in the current direction, skipping disabled ones, and stops at the
// next Display Dialog. Meeting an End or a Wizard Loop leaves the loop.
void RunWizardStep(const TScriptContainer& container, TFlowState& flow, std::size_t& currentLine) {
  std::size_t index = currentLine - 1;
  if (flow.wizardDirection == 0) {
    LeaveWizardLoopAt(FirstActiveEnd(container, index + 1), flow, currentLine);
    return;
  }
  for (;;) {
    // Moving forward past the last command, or back past the first, raises an error.
    if (flow.wizardDirection > 0 ? index + 1 >= container.CommandCount() : index == 0) {
      throw RanPastLastCommand("the end of the Wizard Loop");
    }
    index = flow.wizardDirection > 0 ? index + 1 : index - 1;
    if (container.Disabled(index)) {
      continue;
    }
    const std::string& name = container.Name(index);
    if (name == kDisplayDialog) {
      currentLine = LineOf(index);
      return;
    }
    if (name == kEnd) {
      // loopEndPending makes the End handler consume this End without touching takenCount.
      LeaveWizardLoopAt(index, flow, currentLine);
      return;
    }
    if (name == kWizardLoop) {
      LeaveWizardLoopAt(FirstActiveEnd(container, index + 1), flow, currentLine);
      return;
    }
  }
}

void StepToNextActiveCommand(const TScriptContainer& container, std::size_t& currentLine) {
  ++currentLine;
  // The loop stops at the last line even when it is disabled or Ignore, leaving RunCycle to skip
  // it. Example: with 5 commands and currentLine 3, a disabled index 3 moves it to 5, which is
  // still run unless disabled.
  while (currentLine < container.CommandCount() &&
         (container.Disabled(currentLine - 1) || container.Name(currentLine - 1) == kIgnore)) {
    ++currentLine;
  }
}

}  // namespace

TLabelTable BuildLabelTable(const TScriptContainer& container) {
  TLabelTable labels;
  for (std::size_t i = 0; i < container.CommandCount(); ++i) {
    if (container.Name(i) == kLabel) {
      // try_emplace keeps the first Label of a repeated name. Disabled labels are included.
      labels.try_emplace(UpperCase(container.Parameter(container.Guid(i), 1)), i);
    }
  }
  return labels;
}

void AdvanceToNextCommand(const TScriptContainer& container, TFlowState& flow, std::size_t& currentLine) {
  if (flow.branchSearchPending) {
    flow.branchSearchPending = false;
    RunBranchSearch(container, flow, currentLine);
  } else if (flow.endSearchPending) {
    flow.endSearchPending = false;
    RunEndSearch(container, flow, currentLine);
  } else if (flow.wizardActive) {
    RunWizardStep(container, flow, currentLine);
  } else {
    StepToNextActiveCommand(container, currentLine);
  }
}

// Numeric comparison wins only when both sides parse. Example: "10" against "9" with "2" is true
// numerically but false as bytes. With numbers, "1" tests equality, so "123" and "2" give false
// even though one contains the other. Any other operator gives false.
bool CompareCondition(std::string_view left, std::string_view op, std::string_view right) {
  const std::optional<int> leftNumber = ParseDecimalInteger(left);
  const std::optional<int> rightNumber = ParseDecimalInteger(right);
  if (leftNumber && rightNumber) {
    if (op == "0" || op == "1") {
      return *leftNumber == *rightNumber;
    }
    return op == "2" && *leftNumber > *rightNumber;
  }
  if (op == "0") {
    return left == right;
  }
  if (op == "1") {
    return left.find(right) != std::string_view::npos;
  }
  return op == "2" && left > right;
}

void ApplyDisplayResult(TFlowState& flow, int resultCode) {
  // Outside a Wizard Loop the result is ignored. An unknown code keeps the current direction.
  if (!flow.wizardActive) {
    return;
  }
  switch (resultCode) {
    case kDisplayNext:
      flow.wizardDirection = 1;
      break;
    case kDisplayBack:
      flow.wizardDirection = -1;
      break;
    case kDisplayCancel:
      flow.wizardDirection = 0;
      break;
    default:
      break;
  }
}

}  // namespace corvane
