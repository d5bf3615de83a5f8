// Starting another program through the shell, as "Run Program" does.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "script/worker.h"

namespace corvane {

class TRunContext;

struct TProgramStart {
  std::string file;
  std::string parameters;
  bool hidden = false;
  bool wait = true;  // until the program ends
};

// The exit status a program has while it still runs.
inline constexpr uint32_t kStillActive = 259;

class TProgramRunner {
public:
  virtual ~TProgramRunner() = default;
  // Runs on a worker thread. The program's exit code (kStillActive when not
  // waited for and still running); none when it could not be started.
  virtual std::optional<uint32_t> Run(const TProgramStart& start) = 0;
};

// The worker of "Run Program" and "Run Program As" (TRunApp, TRunAs): runs
// one job that starts a program and perhaps waits for it, on its own thread;
// the interpreter reads the result once Done() holds.
class TProgramWorker {
public:
  // job: the exit code or result code; none when the program did not start.
  // wakeApplication wakes the application window once the job is done.
  TProgramWorker(std::function<std::optional<std::int64_t>()> job, std::function<void()> wakeApplication);
  void Execute() noexcept;

  bool Done() const { return done_.load(); }
  std::optional<std::int64_t> Result() const { return result_; }

private:
  const std::function<std::optional<std::int64_t>()> job_;
  const std::function<void()> wakeApplication_;
  std::optional<std::int64_t> result_;  // written before done_ is set
  std::atomic<bool> done_ = false;
};

// The worker wait loop of the program commands: the busy flag set, the job
// on a worker thread, and PROGRESSTEXT with PROGRESS (a whole number out of
// 100) shown before every wait step. None when no thread could be started
// or the job had no result.
std::optional<std::int64_t> RunProgramOnWorker(TRunContext& run, TWorkerThreads& workers,
                                               std::function<std::optional<std::int64_t>()> job);

}  // namespace corvane
