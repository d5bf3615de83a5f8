// What the program and process commands need of Windows besides the shell
// launch of script/program_runner.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/message_box.h"

namespace corvane {

// "Run Program As": the command line is complete; empty texts mean none.
struct TRunAsRequest {
  std::string commandLine;
  std::string workingFolder;  // empty: the engine's current folder
  std::string environment;    // NAME=VALUE lines; empty: the engine's environment
  int windowMode = 0;         // 0 normal, 1 hidden, 2 maximised, 3 minimised, 4 minimised without activation
  std::string user;           // empty: the current user
  std::string password;
  std::string domain;
  bool wait = false;
};

// Where "Run Program As" stopped, with the system's error code.
enum class TRunAsStep { Logon, WindowStation, Desktop, StartAsUser, StartAsCurrentUser };
struct TRunAsFailure {
  TRunAsStep step;
  unsigned long systemError = 0;
};

// The started program's exit code (its exit status when not waited for), or
// where starting it failed.
struct TRunAsOutcome {
  std::optional<TRunAsFailure> failure;
  std::uint32_t exitCode = 0;
};

struct TTopWindow {
  TWindowHandle window = 0;
  std::string className;
  std::string title;
};

enum class TServerRegistration { Register, Unregister };

class TProcessSystem {
public:
  virtual ~TProcessSystem() = default;

  // On a worker thread. Another user's program gets access to the engine's
  // window station and desktop for as long as it runs, and nobody else.
  virtual TRunAsOutcome RunAs(const TRunAsRequest& request) = 0;
  // The executable paths of the running processes; none when the system
  // cannot list them.
  virtual std::optional<std::vector<std::string>> ProcessPaths() = 0;
  // The top-level windows in the system's order.
  virtual std::vector<TTopWindow> TopLevelWindows() = 0;
  // Asks the window to leave any mode it is in, then to close; no waiting.
  virtual void AskToClose(TWindowHandle window) = 0;
  // The three kinds of "Register Library"; the COM library is initialised
  // for the call. True on success.
  virtual bool RegisterTypeLibrary(const std::string& path, TServerRegistration registration) = 0;
  // Started with " /regserver" or " /unregserver", not waited for.
  virtual bool StartServerProgram(const std::string& path, TServerRegistration registration) = 0;
  // DllRegisterServer or DllUnregisterServer; on success the library stays loaded.
  virtual bool RegisterInProcessServer(const std::string& path, TServerRegistration registration) = 0;
  // Started hidden through the shell and waited for on the calling thread,
  // which handles its window messages meanwhile; false when it did not start.
  virtual bool RunToolHandlingMessages(const std::string& file, const std::string& parameters) = 0;
  // With a trailing backslash.
  virtual std::string WindowsFolder() = 0;
};

}  // namespace corvane
