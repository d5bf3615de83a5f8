/*
 * Starts a program with both of its output streams sent into one pipe. A second thread reads that
 * pipe while the first waits for the program to exit or for the timeout, and the collected text is
 * returned with the exit code. The environment block and the command line are built before
 * CreateProcess, and THandle owns each handle so every early return closes them.
 */
#include "tests/support/process_runner.h"

#include <windows.h>

#include <map>
#include <memory>
#include <thread>

namespace corvane::test {
namespace {

struct THandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using THandle = std::unique_ptr<void, THandleCloser>;

std::string LastErrorText(const char* what) {
  return std::string(what) + " failed with error " + std::to_string(GetLastError());
}

// The parent's environment with the request's pairs added or replaced, as the
// double-NUL-terminated block CreateProcess wants.
std::string EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& extra) {
  // Keyed without regard to letter case, as Windows treats variable names, so an added "path"
  // replaces the inherited "Path"; the block comes out sorted.
  std::map<std::string, std::string,
           decltype([](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) < 0; })>
      variables;
  char* block = GetEnvironmentStrings();
  for (const char* p = block; *p; p += strlen(p) + 1) {
    std::string entry(p);
    auto eq = entry.find('=', 1);  // names like "=C:" start with '='
    if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  FreeEnvironmentStringsA(block);
  for (const auto& [name, value] : extra)
    variables[name] = value;
  std::string result;
  for (const auto& [name, value] : variables)
    result += name + "=" + value + '\0';
  // The block's closing empty string: "A=1\0B=2\0" becomes "A=1\0B=2\0\0".
  result += '\0';
  return result;
}

}  // namespace

std::string QuoteArgument(const std::string& argument) {
  const bool needsQuotes = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
  // Examples: an empty argument becomes "", a b becomes "a b", and a "b" c is passed untouched.
  if (!needsQuotes || argument.find('"') != std::string::npos) return argument;
  return "\"" + argument + "\"";
}

TRunResult RunProgram(const TRunRequest& request) {
  TRunResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE readRaw = nullptr, writeRaw = nullptr;
  if (!CreatePipe(&readRaw, &writeRaw, &inherit, 0)) {
    result.error = LastErrorText("CreatePipe");
    return result;
  }
  THandle readEnd(readRaw), writeEnd(writeRaw);
  // Only the write end goes to the child; the parent keeps the read end to itself.
  SetHandleInformation(readRaw, HANDLE_FLAG_INHERIT, 0);

  std::string commandLine = QuoteArgument(request.program);
  for (const auto& argument : request.arguments)
    commandLine += " " + QuoteArgument(argument);
  // The program path still goes to CreateProcess as the file to run, so a raw command line changes
  // only what the child sees as its command line.
  if (request.rawCommandLine) commandLine = *request.rawCommandLine;
  std::string environment = EnvironmentBlock(request.environment);

  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeRaw;
  startup.hStdError = writeRaw;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(request.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, environment.data(),
                      request.workingFolder.empty() ? nullptr : request.workingFolder.c_str(), &startup, &process)) {
    result.error = LastErrorText("CreateProcess");
    return result;
  }
  result.started = true;
  THandle processHandle(process.hProcess), threadHandle(process.hThread);
  writeEnd.reset();  // the child holds the only write end now: EOF when it exits

  // Draining the pipe while the child runs keeps a full pipe from stalling the child; the main
  // thread reads result.output only after join.
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readRaw, buffer, sizeof(buffer), &got, nullptr) && got > 0)
      result.output.append(buffer, got);
  });
  auto timeout = static_cast<DWORD>(request.timeout.count());
  if (WaitForSingleObject(process.hProcess, timeout) == WAIT_TIMEOUT) {
    result.timedOut = true;
    // A killed process reports exit code 1; the second wait makes sure it has ended before its
    // code is read.
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  reader.join();
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  result.exitCode = code;
  return result;
}

}  // namespace corvane::test
