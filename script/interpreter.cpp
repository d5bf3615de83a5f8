/*
 * Runs a script. Run validates it, creates the run context, arranges for the end-of-run hooks,
 * builds the label table, runs the initialiser and resolves every line's handler once. It then
 * repeats RunCycle until the run ends or nothing is left to advance. Each cycle occasionally pumps
 * window messages, reloads flags from variables, refreshes translations, calls the before-command
 * hooks, moves to the next command and runs its handler. A std::exception from any step is
 * reported with the line number and ends the run.
 */
#include "script/interpreter.h"

#include <exception>
#include <utility>

#include "core/text_rules.h"

namespace corvane {
namespace {

// Handling window messages only now and then keeps long runs of cheap
// commands fast while the dialogs still repaint.
constexpr std::size_t kMessagePumpInterval = 314;

constexpr std::string_view kPhaseInitialization = "Initialization";
constexpr std::string_view kPhaseCancelState = "Cancel State";

// Its destructor calls every hook's EndOfRun on each exit from Run after its construction,
// including stack unwinding.
class TEndOfRun {
public:
  TEndOfRun(TRunContext& run, const std::vector<TRunHook*>& hooks) : run_(run), hooks_(hooks) {}
  TEndOfRun(const TEndOfRun&) = delete;
  TEndOfRun& operator=(const TEndOfRun&) = delete;
  ~TEndOfRun() {
    for (TRunHook* hook : hooks_) {
      hook->EndOfRun(run_);
    }
  }

private:
  TRunContext& run_;
  const std::vector<TRunHook*>& hooks_;
};

// Names and the plug-in list do not change during a run, so each line's
// handler is found once.
std::vector<const TCommandHandler*> ResolveHandlers(const TScriptContainer& container, const TCommandTable& commands) {
  std::vector<const TCommandHandler*> handlers;
  handlers.reserve(container.CommandCount());
  for (std::size_t i = 0; i < container.CommandCount(); ++i) {
    const std::string& name = container.Name(i);
    // A nullptr entry means the line's command is skipped.
    handlers.push_back(commands.Resolve(name, container.IsPluginCommand(name)));
  }
  return handlers;
}

// A flag whose variable a plug-in has removed keeps its last value.
void RefreshFlags(TRunContext& run) {
  TVariableStore& store = run.Store();
  TRunState& state = run.State();
  // Find yields nothing for a removed variable, so the earlier value stays.
  if (std::optional<std::string> logged = store.Find("LOGGED")) {
    state.logPath = std::move(*logged);
  }
  if (const std::optional<std::string> silent = store.Find("SILENT")) {
    run.Engine().flags.silent = IsTrue(*silent);
  }
  if (std::optional<std::string> title = store.Find("TITLE")) {
    state.title = std::move(*title);
  }
  if (const std::optional<std::string> noBrand = store.Find("NOBRAND")) {
    // Only the exact text "TRUE" switches branding off, unlike SILENT, which goes through IsTrue.
    state.brandOff = *noBrand == "TRUE";
  }
  // DATE and TIME are redefined every cycle, so they track the clock.
  store.Define("DATE", run.Host().system.CurrentDate(), kPhaseInitialization);
  store.Define("TIME", run.Host().system.CurrentTime(), kPhaseInitialization);
}

// While a dialog is shown non-modally it shows PROGRESSTEXT and PROGRESS.
void PushProgress(TRunContext& run) {
  TRunState& state = run.State();
  // 0 means no progress window is open.
  if (state.progressWindow == 0) {
    return;
  }
  std::string text = run.Store().Get("PROGRESSTEXT");
  const std::int64_t position = ReadInteger64(run.Store().Get("PROGRESS"));
  // Unchanged text and position cause no update and no WaitStep.
  if (text == state.lastShownText && position == state.lastShownPosition) {
    return;
  }
  run.Engine().progress.Set(text, 0, 100, position);
  state.lastShownText = std::move(text);
  state.lastShownPosition = position;
  run.WaitStep();
}

void ReportScriptError(TRunContext& run, std::string_view message) {
  if (run.Silent()) {
    return;
  }
  const std::string text = run.Engine().messages.Text(TMessage::RuntimeErrorInScript) + "\r\rLine " +
                           std::to_string(run.State().currentLine) + ": " + std::string(message);
  run.Host().messageBox.Show(0, run.Caption(), text, kErrorBox);
}

// Any error while a step runs ends the script, reported with the line.
template <typename TStep>
void RunReportingErrors(TRunContext& run, TStep&& step) {
  try {
    std::forward<TStep>(step)();
  } catch (const std::exception& error) {
    ReportScriptError(run, error.what());
    // Setting ended stops the loop in Run.
    run.EndRun();
  }
}

// A pending search or wizard step still has to move, even from the last line.
bool MustAdvance(const TRunState& state, std::size_t commandCount) {
  const TFlowState& flow = state.flow;
  // Normally the loop stops once currentLine reaches the last command. A pending flag forces one
  // more cycle.
  return state.currentLine < commandCount || flow.branchSearchPending || flow.endSearchPending || flow.wizardActive;
}

}  // namespace

TInterpreter::TInterpreter(TEngineContext& engine, TScriptHost host, const TCommandTable& commands,
                           TInterpreterServices services)
    : engine_(engine), host_(host), commands_(commands), services_(std::move(services)) {}

int TInterpreter::Run(const TScriptContainer& container, const std::string& packagePath) {
  // A rejected script returns 0 before any hook or initialiser runs.
  if (services_.validator != nullptr && !services_.validator->Validate(container)) {
    return 0;
  }
  TRunContext run(engine_, host_, container, packagePath, services_.translator);
  const TEndOfRun endOfRun(run, services_.hooks);
  run.State().labels = BuildLabelTable(container);
  services_.initialiser.Prepare(run);
  RunReportingErrors(run, [&] {
    // A failed initialisation ends the run before the first command.
    if (!services_.initialiser.Complete(run)) {
      run.EndRun();
    }
  });
  const std::vector<const TCommandHandler*> handlers = ResolveHandlers(container, commands_);
  while (!run.State().ended && MustAdvance(run.State(), container.CommandCount())) {
    RunReportingErrors(run, [&] { RunCycle(run, handlers); });
  }
  return run.State().exitCode;
}

void TInterpreter::RunCycle(TRunContext& run, const std::vector<const TCommandHandler*>& handlers) {
  TRunState& state = run.State();
  const TScriptContainer& container = run.Container();
  // currentLine is 0 on the first cycle, so messages are pumped then, and later whenever the line
  // number is a multiple of 314.
  if (state.currentLine % kMessagePumpInterval == 0) {
    host_.loop.HandlePendingMessages();
  }
  RefreshFlags(run);
  if (services_.translator != nullptr) {
    services_.translator->Refresh(run);
  }
  for (TRunHook* hook : services_.hooks) {
    hook->BeforeCommand(run);
  }
  // Flags, translations and hooks are refreshed before this step, so they see the state left by
  // the previous command.
  AdvanceToNextCommand(container, state.flow, state.currentLine);
  // Stepping past the last line ends the run normally.
  if (state.currentLine > container.CommandCount()) {
    run.EndRun();
    return;
  }
  // A disabled line does nothing, not even setting ABORT.
  if (container.Disabled(run.CommandIndex())) {
    return;
  }
  // Set just before each handler, so ABORT reflects the cancel flag at that moment.
  run.Store().Set("ABORT", BooleanText(engine_.flags.cancel), kPhaseCancelState);
  PushProgress(run);
  if (const TCommandHandler* handler = handlers[run.CommandIndex()]) {
    (*handler)(run);
  }
}

}  // namespace corvane
