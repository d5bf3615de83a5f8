/*
 * Runs jobs on Windows threads. Start moves the job onto the heap and passes its pointer to
 * CreateThread, and RunWork takes that pointer over and frees it after the job runs. The returned
 * worker joins its thread when destroyed, so dropping it blocks until the job ends. Wake posts an
 * empty message to a window, or with no window to the thread that built the object, to rouse the
 * loop waiting there.
 */
#include "platform/windows_workers.h"

#include <stdexcept>
#include <string>

namespace corvane {
namespace {

class TWindowsWorkerThread final : public TWorkerThread {
public:
  explicit TWindowsWorkerThread(HANDLE thread) : thread_(thread) {}
  // Waits without limit, so destroying a worker whose job never ends never returns.
  ~TWindowsWorkerThread() override {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  TWindowsWorkerThread(const TWindowsWorkerThread&) = delete;
  TWindowsWorkerThread& operator=(const TWindowsWorkerThread&) = delete;

  TWorkerHandle Handle() const override { return thread_; }

private:
  HANDLE thread_;
};

DWORD WINAPI RunWork(void* parameter) {
  // Owning the job here frees it whether the job returns or throws.
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
  try {
    (*work)();
  } catch (...) {
    // Workers report through their jobs; nothing may escape the thread.
  }
  return 0;
}

}  // namespace

// Wake's fallback target is the thread that ran this constructor.
TWindowsWorkerThreads::TWindowsWorkerThreads() : interpreterThread_(GetCurrentThreadId()) {}

std::unique_ptr<TWorkerThread> TWindowsWorkerThreads::Start(std::function<void()> work) {
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  const HANDLE thread = CreateThread(nullptr, 0, RunWork, owned.get(), 0, nullptr);
  if (thread == nullptr) {
    throw std::runtime_error("The worker thread could not be started (error " + std::to_string(GetLastError()) + ")");
  }
  // Ownership passes only once the thread exists; when CreateThread fails, owned still frees the
  // job before the throw.
  owned.release();  // the thread owns it now
  return std::make_unique<TWindowsWorkerThread>(thread);
}

void TWindowsWorkerThreads::Wake(TWindowHandle window) {
  if (window != 0) {
    // WM_NULL does nothing when handled; posting it only makes a loop waiting for messages return.
    PostMessageA(reinterpret_cast<HWND>(window), WM_NULL, 0, 0);
  } else {
    PostThreadMessageA(interpreterThread_, WM_NULL, 0, 0);
  }
}

}  // namespace corvane
