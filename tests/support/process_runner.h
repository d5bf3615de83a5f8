// Runs a Windows program the way a user or a parent process would, for tests.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

struct TRunRequest {
  std::string program;                 // Windows path
  std::vector<std::string> arguments;  // quoted as needed by QuoteArgument
  // When set, the whole command line exactly as given, program included,
  // instead of one built from program and arguments.
  std::optional<std::string> rawCommandLine;
  std::string workingFolder;                                     // empty: the current one
  std::vector<std::pair<std::string, std::string>> environment;  // added to the parent's
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
};

struct TRunResult {
  bool started = false;
  bool timedOut = false;  // the process was killed at the timeout
  unsigned long exitCode = 0;
  std::string output;  // standard output and standard error, interleaved
  std::string error;   // why it did not start
};

TRunResult RunProgram(const TRunRequest& request);

// One argument as an administrator types it: in double quotes when it holds
// a space or a tab, a backslash left as it is (no C runtime escaping: the
// engine splits its own command line). An argument holding a double quote
// is taken as quoted already and passed as written.
std::string QuoteArgument(const std::string& argument);

}  // namespace corvane::test
