// In-memory stand-ins for the program runner of the media commands, with the
// test worker threads they run on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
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
