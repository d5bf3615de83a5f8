// Runs a worker's job on its own thread while the interpreter waits for it,
// publishing the job's progress into the progress state at every step.
#pragma once

#include <functional>
#include <string>

#include "media/extraction_job.h"
#include "script/worker.h"

namespace corvane {

class TRunContext;

// work runs on a new thread and must end with job.Finish; a thread that
// cannot be started finishes the job as failed. progressText makes the
// progress state's text from the job's progress. A cancel in the run is
// passed on to the job; the job is asked to stop should the wait end early.
void RunJobOnWorker(TRunContext& run, TWorkerThreads& workers, TWorkerJob& job, std::function<void()> work,
                    const std::function<std::string(const TJobProgress&)>& progressText);

}  // namespace corvane
