// In-memory stand-ins for the worker threads and the program runner of the
// media commands.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "script/program_runner.h"
#include "script/worker.h"
#include "tests/support/fake_workers.h"

namespace corvane::test {

class TFakePrograms final : public TProgramRunner {
public:
  std::optional<uint32_t> exitCode = 0;
  std::vector<TProgramStart> runs;
  // What the program saw of the files while it ran.
  std::function<void()> whileRunning;

  std::optional<uint32_t> Run(const TProgramStart& start) override {
    runs.push_back(start);
    if (whileRunning) whileRunning();
    return exitCode;
  }
};

}  // namespace corvane::test
