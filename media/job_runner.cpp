/*
 * Runs a job's work on a worker thread and holds the interpreter in WaitUntilWorkerDone until the
 * job is done, each step copying the job's progress into the engine and the run's cancel flag into
 * the job.
 */
#include "media/job_runner.h"

#include <exception>
#include <memory>

#include "script/run_context.h"

namespace corvane {
void RunJobOnWorker(TRunContext& run, TWorkerThreads& workers, TWorkerJob& job, std::function<void()> work,
                    const std::function<std::string(const TJobProgress&)>& progressText) {
  const TBusyScope busy(run.Engine().flags);
  std::unique_ptr<TWorkerThread> thread;
  try {
    thread = workers.Start(std::move(work));
  } catch (const std::exception& error) {
    // A thread that cannot start finishes the job as failed with the exception's text, and nothing
    // is waited for.
    job.Finish(false, error.what());
    return;
  }
  // Declared after thread, so it is destroyed first: the cancel request reaches the job before the
  // thread goes.
  const TStopOnExit stop([&job] { job.SetCancelRequest(true); });
  WaitUntilWorkerDone(
      run, *thread, [&job] { return job.Done(); },
      [&run, &job, &progressText] {
        const TJobProgress progress = job.Progress();
        run.Engine().progress.Set(progressText(progress), 0, 100, progress.percent);
      },
      [&run, &job] { job.SetCancelRequest(run.Engine().flags.cancel); });
}

}  // namespace corvane
