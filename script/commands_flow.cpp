/*
 * Handlers for If, Else If, Else, End, Wizard Loop, Label, GoTo Label and Display Dialog. Apart
 * from GoTo Label, none of them moves currentLine. Instead they set flags in the run's TFlowState,
 * and AdvanceToNextCommand acts on those flags at the start of the next cycle. takenCount counts
 * the open If blocks whose branch is running, so Else If, Else and End can tell whether they were
 * reached by running through a taken branch.
 */
#include <optional>
#include <string>
#include <utility>

#include "core/script_container.h"
#include "core/script_error.h"
#include "core/text_rules.h"
#include "script/command_table.h"
#include "script/control_flow.h"
#include "script/core_commands.h"
#include "script/dialog_display.h"
#include "script/run_context.h"

namespace corvane {
namespace {

bool EvaluateCondition(TRunContext& run) {
  std::string variableLine = run.Line(1);
  std::string valueLine = run.Line(3);
  if (std::optional<std::string> translated = run.Translation(variableLine, 1)) {
    variableLine = std::move(*translated);
  }
  if (std::optional<std::string> translated = run.Translation(valueLine, 2)) {
    valueLine = std::move(*translated);
  }
  const std::string left = run.Store().Get(NamedVariable(variableLine));
  const std::string right = run.Store().Substitute(valueLine);
  return CompareCondition(left, run.Line(2), right) != IsTrue(run.Line(4));
}

void TakeBranchIf(TRunContext& run) {
  TFlowState& flow = run.State().flow;
  if (EvaluateCondition(run)) {
    ++flow.takenCount;
  } else {
    // The next advance jumps to the matching Else, Else If or End instead of entering the branch.
    flow.branchSearchPending = true;
  }
}

void RunElseIf(TRunContext& run) {
  TFlowState& flow = run.State().flow;
  // evaluatePending means the branch search stopped on this Else If. Only then, or when no branch
  // is running, is its condition evaluated.
  if (flow.takenCount > 0 && !flow.evaluatePending) {
    flow.endSearchPending = true;  // the branch before it was taken
    return;
  }
  flow.evaluatePending = false;
  TakeBranchIf(run);
}

// Met in normal execution, an Else ends the branch before it; with no branch
// running there is no block it could belong to.
void RunElse(TRunContext& run) {
  TFlowState& flow = run.State().flow;
  if (flow.takenCount == 0) {
    throw TScriptError("ELSE statement without matching IF");
  }
  flow.endSearchPending = true;
}

// The order of the checks matters. An End reached by a search, or one closing a Wizard Loop, must
// not also decrement takenCount, because the end search has already done so.
void RunEnd(TRunContext& run) {
  TFlowState& flow = run.State().flow;
  if (flow.closePending) {
    flow.closePending = false;
  } else if (flow.loopEndPending) {
    flow.loopEndPending = false;
  } else if (flow.takenCount > 0) {
    --flow.takenCount;
  }
}

void GoToLabel(TRunContext& run) {
  // Label names are stored upper-cased, so matching is case-insensitive.
  const std::string label = UpperCase(run.Line(1));
  const auto found = run.State().labels.find(label);
  if (found == run.State().labels.end()) {
    throw TScriptError("There is no label named " + label);
  }
  // The next cycle steps onto the Label itself, which does nothing.
  run.State().currentLine = found->second;
  // Open If counts, pending searches and any Wizard Loop are dropped, so a jump out of a block
  // leaves no stale state.
  run.State().flow = TFlowState{};
}

}  // namespace

void RegisterFlowCommands(TCommandTable& table) {
  table.Register(TCommand::If, TakeBranchIf);
  table.Register(TCommand::ElseIf, RunElseIf);
  table.Register(TCommand::Else, RunElse);
  table.Register(TCommand::End, RunEnd);
  // The next advance walks forward to the loop's first Display Dialog.
  table.Register(TCommand::WizardLoop, [](TRunContext& run) {
    run.State().flow.wizardActive = true;
    run.State().flow.wizardDirection = 1;
  });
  table.Register(TCommand::Label, [](TRunContext&) {});
  table.Register(TCommand::GoToLabel, GoToLabel);
}

void RegisterDisplayDialog(TCommandTable& table, TDialogDisplay& display) {
  // display is captured by reference, so it must outlive the table.
  table.Register(TCommand::DisplayDialog,
                 [&display](TRunContext& run) { ApplyDisplayResult(run.State().flow, display.DisplayDialog(run)); });
}

}  // namespace corvane
