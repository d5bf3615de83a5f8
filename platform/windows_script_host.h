// The script engine's message loop on Windows, and the restart request.
#pragma once

#include <functional>

#include "script/script_host.h"

namespace corvane {

// Enables the process's shutdown privilege and asks Windows to restart.
void RequestSystemRestart();

class TWindowsMessageLoop : public TMessageLoop {
public:
  using TRestartRequester = std::function<void()>;

  // Tests hand in a requester of their own, so that nothing they run can
  // restart the machine.
  explicit TWindowsMessageLoop(TRestartRequester restart = RequestSystemRestart);

  void HandlePendingMessages() override;
  void HandleOneMessage() override;
  void WaitForWorker(TWorkerHandle worker) override;
  void RequestRestart() override;

private:
  TRestartRequester restart_;
};

}  // namespace corvane
