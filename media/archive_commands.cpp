/*
 * Registers the two archive commands, each run against the services captured at registration.
 * Extraction builds a job from the script's lines, starts a direct-extract worker on a worker
 * thread and waits on the interpreter thread, showing the job's progress and passing cancel on,
 * then stores SUCCESS or the job's error text. The light-mode command builds a setup beside the
 * script file, runs it as a program on a worker and stores its exit code or -1.
 */
#include "media/archive_commands.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/text_rules.h"
#include "media/extraction_job.h"
#include "media/extraction_workers.h"
#include "media/light_mode_setup.h"
#include "script/command_table.h"
#include "script/result_forms.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kSuccess = "SUCCESS";
constexpr std::string_view kLightModeFailed = "-1";

void RunExtraction(TRunContext& run, TArchiveCommandServices& services, TExtractionJob& job) {
  const TBusyScope busy(run.Engine().flags);
  // When it ends, the worker also calls Wake(0) on the worker threads, besides the job's own wake.
  TDirectExtractMedia worker(job, services.library, services.files, [&services] { services.workers.Wake(0); });
  std::unique_ptr<TWorkerThread> thread;
  try {
    thread = services.workers.Start([&worker] { worker.Execute(); });
  } catch (const std::exception& error) {
    job.Finish(false, error.what());
    return;
  }
  // Sets the job's cancel request when this function is left, so the worker's next progress report
  // answers false and it stops.
  const TStopOnExit stop([&job] { job.SetCancelRequest(true); });
  WaitUntilWorkerDone(
      run, *thread, [&job] { return job.Done(); },
      [&run, &job] {
        const TExtractionProgress progress = job.Progress();
        // The shown text is the PROGRESSTEXT value, a carriage return, then the job's line, on a 0
        // to 100 scale.
        run.Engine().progress.Set(run.Store().Get("PROGRESSTEXT") + "\r" + progress.line, 0, 100, progress.percent);
      },
      [&run, &job] { job.SetCancelRequest(run.Engine().flags.cancel); });
}

void ExtractArchiveCommand(TRunContext& run, TArchiveCommandServices& services) {
  TExtractionRequest request{run.NormalisedLine(1), run.NormalisedLine(2), run.SubstitutedLine(4), IsTrue(run.Line(5)),
                             IsTrue(run.Line(6))};
  // Without a progress window the application window is woken, so that the
  // wait loop passes a cancel on even when no dialog is shown.
  const TWindowHandle wakeWindow = run.State().progressWindow;
  TExtractionJob job(
      std::move(request), [&services, wakeWindow] { services.workers.Wake(wakeWindow); },
      run.Engine().messages.Text(TMessage::PercentComplete));
  RunExtraction(run, services, job);
  StorePlainResult(run, 3, job.Succeeded() ? kSuccess : std::string_view(job.ErrorText()));
}

void RunLightModeSetupCommand(TRunContext& run, TArchiveCommandServices& services) {
  const std::string scriptFile = run.NormalisedLine(1);
  const TProgramStart start{scriptFile, run.NormalisedLine(3), false, IsTrue(run.Line(4))};
  std::optional<std::int64_t> exitCode;
  {
    TLightModeSetup setup(services.files, run.Host().system.EnginePath(), scriptFile);
    if (!setup.Build()) {
      StorePlainResult(run, 2, kLightModeFailed);
      return;
    }
    setup.PlaceArchiveLibrary();
    // The nested setup runs as "Run Program" runs a program.
    exitCode = RunProgramOnWorker(run, services.workers, [&services, &start]() -> std::optional<std::int64_t> {
      return services.programs.Run(start);
    });
  }
  // Without an exit code the result is -1, the same text as a failed build.
  StorePlainResult(run, 2, exitCode ? std::to_string(*exitCode) : std::string(kLightModeFailed));
}

}  // namespace

void RegisterArchiveCommands(TCommandTable& table, TArchiveCommandServices& services) {
  table.Register(TCommand::Extract7ZipArchive, [&services](TRunContext& run) { ExtractArchiveCommand(run, services); });
  table.Register(TCommand::RunLightModeSetup,
                 [&services](TRunContext& run) { RunLightModeSetupCommand(run, services); });
}

}  // namespace corvane
