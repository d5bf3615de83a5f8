// Worker threads for tests of commands that wait for a worker.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "script/worker.h"

namespace corvane::test {

// Threaded: each worker gets a real thread, so the interpreter's wait loop
// runs while it works. Otherwise the work is done inside Start.
class TFakeWorkers final : public TWorkerThreads {
public:
  explicit TFakeWorkers(bool threaded = false) : threaded_(threaded) {}

  std::unique_ptr<TWorkerThread> Start(std::function<void()> work) override {
    ++started;
    if (!threaded_) {
      work();
      return std::make_unique<TThread>(std::thread());
    }
    return std::make_unique<TThread>(std::thread(std::move(work)));
  }
  void Wake(TWindowHandle window) override {
    const std::lock_guard guard(lock_);
    wakes_.push_back(window);
  }
  std::vector<TWindowHandle> Wakes() {
    const std::lock_guard guard(lock_);
    return wakes_;
  }

  int started = 0;

private:
  class TThread final : public TWorkerThread {
  public:
    explicit TThread(std::thread thread) : thread_(std::move(thread)) {}
    ~TThread() override {
      if (thread_.joinable()) thread_.join();
    }
    TWorkerHandle Handle() const override { return const_cast<TThread*>(this); }

  private:
    std::thread thread_;
  };

  const bool threaded_;
  std::mutex lock_;
  std::vector<TWindowHandle> wakes_;
};

}  // namespace corvane::test
