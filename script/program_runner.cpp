/*
 * Runs a program-starting job on a worker thread while the interpreter keeps the progress display
 * fed from PROGRESSTEXT and PROGRESS, then hands back the job's result once the worker reports
 * done.
 */
#include "script/program_runner.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/text_rules.h"
#include "script/run_context.h"

namespace corvane {

TProgramWorker::TProgramWorker(std::function<std::optional<std::int64_t>()> job, std::function<void()> wakeApplication)
    : job_(std::move(job)), wakeApplication_(std::move(wakeApplication)) {}

void TProgramWorker::Execute() noexcept {
  // An exception thrown by the job counts as no result, the same as a program that could not be
  // started.
  try {
    result_ = job_();
  } catch (...) {
    result_.reset();
  }
  // done_ is stored only after result_ is written, so a reader that sees Done() also sees the
  // finished result.
  done_ = true;
  if (wakeApplication_) wakeApplication_();
}

std::optional<std::int64_t> RunProgramOnWorker(TRunContext& run, TWorkerThreads& workers,
                                               std::function<std::optional<std::int64_t>()> job) {
  const TBusyScope busy(run.Engine().flags);
  TProgramWorker worker(std::move(job), [&workers] { workers.Wake(0); });
  std::unique_ptr<TWorkerThread> thread;
  try {
    thread = workers.Start([&worker] { worker.Execute(); });
  } catch (const std::exception&) {
    // With no thread started nothing is waited for, and the caller gets no result.
    return std::nullopt;
  }
  WaitUntilWorkerDone(
      run, *thread, [&worker] { return worker.Done(); },
      [&run] {
        run.Engine().progress.Set(run.Store().Get("PROGRESSTEXT"), 0, 100, ReadInteger64(run.Store().Get("PROGRESS")));
      });
  return worker.Result();
}

}  // namespace corvane
