// A host that records what the engine asks of Windows.
#pragma once

#include <functional>
#include <vector>

#include "script/script_host.h"
#include "tests/support/fake_message_box.h"
#include "tests/support/fake_registry.h"
#include "tests/support/fake_system_facts.h"

namespace corvane::test {

class TFakeHost : public TMessageLoop {
public:
  void HandlePendingMessages() override { ++pendingMessageRounds; }
  void HandleOneMessage() override {
    ++messagesHandled;
    if (onMessage) onMessage();
  }
  void WaitForWorker(TWorkerHandle worker) override { workersWaitedFor.push_back(worker); }
  void RequestRestart() override { ++restarts; }

  operator TScriptHost() { return {*this, messageBox, registry, system}; }

  TFakeMessageBox messageBox;
  TFakeRegistry registry;
  TFakeSystemFacts system;
  int pendingMessageRounds = 0;
  int messagesHandled = 0;
  std::function<void()> onMessage;  // what the user does while the engine waits
  std::vector<TWorkerHandle> workersWaitedFor;
  int restarts = 0;
};

}  // namespace corvane::test
