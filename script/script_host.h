// Everything the script engine needs from Windows, so that the engine itself
// builds and is tested anywhere. Calls come from the main thread.
#pragma once

#include "core/message_box.h"
#include "core/registry.h"
#include "core/system_facts.h"

namespace corvane {

using TWorkerHandle = void*;  // a worker thread's handle; nullptr: none

// The main thread's message loop, and the restart that ends a run.
class TMessageLoop {
public:
  virtual ~TMessageLoop() = default;
  // Handles every queued window message, without waiting.
  virtual void HandlePendingMessages() = 0;
  // Handles exactly one window message, waiting for one when none is queued.
  virtual void HandleOneMessage() = 0;
  virtual void WaitForWorker(TWorkerHandle worker) = 0;
  // Enables the shutdown privilege and asks the system to restart.
  virtual void RequestRestart() = 0;
};

// The capabilities a run's commands use.
struct TScriptHost {
  TMessageLoop& loop;
  TMessageBox& messageBox;
  TRegistry& registry;
  TSystemFacts& system;
};

}  // namespace corvane
