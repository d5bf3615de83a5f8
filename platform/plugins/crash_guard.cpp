#include "platform/plugins/crash_guard.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/win_handles.h"

namespace corvane {
namespace {

constexpr DWORD kReturned = 0;
constexpr DWORD kCrashed = 0xC0DEDEADu;

// The system hands the unhandled-exception filter no context of its own, so
// the guarded thread marks itself and the filter in force before ours is kept
// where the filter finds it.
thread_local bool guardedThread = false;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER>& PreviousFilter() {
  static std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> previous{nullptr};
  return previous;
}

// Called on the crashing thread once no handler of its own took the
// exception; returning would end the process.
LONG WINAPI EndGuardedThread(EXCEPTION_POINTERS* exception) {
  if (guardedThread) ExitThread(kCrashed);
  const LPTOP_LEVEL_EXCEPTION_FILTER previous = PreviousFilter().load();
  return previous ? previous(exception) : EXCEPTION_CONTINUE_SEARCH;
}

class TFilterScope {
public:
  TFilterScope() { PreviousFilter() = SetUnhandledExceptionFilter(EndGuardedThread); }
  ~TFilterScope() { SetUnhandledExceptionFilter(PreviousFilter().exchange(nullptr)); }
  TFilterScope(const TFilterScope&) = delete;
  TFilterScope& operator=(const TFilterScope&) = delete;
};

// No handler of ours may stand between the call and the thread's start:
// a catch here would take the foreign exception first.
DWORD WINAPI GuardedThread(void* parameter) {
  guardedThread = true;
  (*static_cast<const std::function<void()>*>(parameter))();
  return kReturned;
}

std::mutex& GuardLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

bool RunCrashGuarded(const std::function<void()>& call) {
  const std::lock_guard lock(GuardLock());
  const TFilterScope filter;
  TKernelHandle thread(CreateThread(nullptr, 0, GuardedThread, const_cast<std::function<void()>*>(&call), 0, nullptr));
  if (!thread) return false;
  WaitForSingleObject(thread.Get(), INFINITE);
  DWORD exitCode = kCrashed;
  return GetExitCodeThread(thread.Get(), &exitCode) && exitCode == kReturned;
}

}  // namespace corvane
