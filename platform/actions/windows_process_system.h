// The program and process commands' system on Windows.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <vector>

#include "actions/process_system.h"
#include "platform/win_handles.h"

namespace corvane {

class TUserObjectAccess;

class TWindowsProcessSystem final : public TProcessSystem {
public:
  // Made on the interpreter's thread, whose desktop another user's program
  // is given.
  TWindowsProcessSystem();
  // Takes back the access of programs still running.
  ~TWindowsProcessSystem() override;
  TWindowsProcessSystem(const TWindowsProcessSystem&) = delete;
  TWindowsProcessSystem& operator=(const TWindowsProcessSystem&) = delete;

  TRunAsOutcome RunAs(const TRunAsRequest& request) override;
  std::optional<std::vector<std::string>> ProcessPaths() override;
  std::vector<TTopWindow> TopLevelWindows() override;
  void AskToClose(TWindowHandle window) override;
  bool RegisterTypeLibrary(const std::string& path, TServerRegistration registration) override;
  bool StartServerProgram(const std::string& path, TServerRegistration registration) override;
  bool RegisterInProcessServer(const std::string& path, TServerRegistration registration) override;
  bool RunToolHandlingMessages(const std::string& file, const std::string& parameters) override;
  std::string WindowsFolder() override;

private:
  struct TRunningGrant {
    TKernelHandle process;
    std::unique_ptr<TUserObjectAccess> access;
  };
  TRunAsOutcome RunAsUser(const TRunAsRequest& request, STARTUPINFOA& startup, std::string& commandLine,
                          void* environment, const char* folder);
  // Takes back the access of the programs that have ended.
  void RevokeEnded();

  const DWORD interpreterThread_;
  std::mutex grantsLock_;
  std::vector<TRunningGrant> grants_;
};

}  // namespace corvane
