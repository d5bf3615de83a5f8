/*
 * Handlers that end the run. They can end it plainly, with an exit code, by requesting a system
 * restart, or by first writing a Run-key entry so the setup starts again after the restart. Each
 * one calls EndRun last, so the interpreter loop stops after the current cycle.
 */
#include <algorithm>

#include "core/text_rules.h"
#include "script/command_table.h"
#include "script/core_commands.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::size_t kResumeNameLength = 8;

void TerminateWithExitCode(TRunContext& run) {
  // Empty or non-numeric text gives 0. Example: "3" gives 3.
  run.State().exitCode = ParseDecimalInteger(run.SubstitutedLine(1)).value_or(0);
  run.EndRun();
}

void RebootComputer(TRunContext& run) {
  // The restart is only requested from the host loop; EndRun is what stops the script.
  run.Host().loop.RequestRestart();
  run.EndRun();
}

// What the next start runs: the self-extractor when there is one, else this
// engine, with this run's arguments.
std::string ResumeCommand(TRunContext& run) {
  const TStartOptions& options = run.Engine().options;
  // Example: engine path "setup.exe" with arguments "/s" gives "setup.exe /s".
  std::string command = options.selfExtractorPath.empty() ? run.Host().system.EnginePath() : options.selfExtractorPath;
  if (!options.argumentsText.empty()) {
    command += ' ' + options.argumentsText;
  }
  return command;
}

void RebootAndResume(TRunContext& run) {
  // When ALLUSERS is true the entry goes under the machine-wide Run key, otherwise under the
  // current user's.
  const TRegistryRoot root =
      IsTrue(run.Store().Get("ALLUSERS")) ? TRegistryRoot::LocalMachine : TRegistryRoot::CurrentUser;
  // A resume entry that cannot be written does not keep the system from restarting.
  run.Host().registry.Write({root, kRunKey}, ResumeValueName(run.Store().Get("PRODUCTCODE")),
                            TRegistryValue::String(ResumeCommand(run)));
  RebootComputer(run);
}

}  // namespace

// Takes up to kResumeNameLength characters after the first '{', or from the start when there is no
// brace. Example: "{12345678-ABCD}" gives "12345678". A code ending in '{' or an empty code gives
// an empty name.
std::string ResumeValueName(std::string_view productCode) {
  const std::size_t brace = productCode.find('{');
  const std::size_t start = brace == std::string_view::npos ? 0 : brace + 1;
  return std::string(productCode.substr(std::min(start, productCode.size()), kResumeNameLength));
}

void RegisterRunEndCommands(TCommandTable& table) {
  table.Register(TCommand::TerminateInstall, [](TRunContext& run) { run.EndRun(); });
  table.Register(TCommand::TerminateWithExitCode, TerminateWithExitCode);
  table.Register(TCommand::RebootComputer, RebootComputer);
  table.Register(TCommand::RebootAndResume, RebootAndResume);
}

}  // namespace corvane
