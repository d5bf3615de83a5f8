// Runs foreign code so that a crash in it ends only its own thread.
#pragma once

#include <functional>

namespace corvane {

// Runs call on a thread of its own and waits for it. False when the call
// ended in an exception that nothing on that thread handled (an access
// violation, a C++ exception thrown across a library's edge): that thread is
// ended and the process goes on. One guarded call at a time.
bool RunCrashGuarded(const std::function<void()>& call);

}  // namespace corvane
