// The program and process commands with their Windows services.
#pragma once

#include "actions/program_commands.h"
#include "platform/actions/shell_program_runner.h"
#include "platform/actions/windows_process_system.h"
#include "platform/windows_workers.h"

namespace corvane {

// Registers the commands, which use it while the script runs. Made on the
// interpreter's thread.
class TWindowsProgramCommands {
public:
  TWindowsProgramCommands(TCommandTable& table, TFileSystem& files);
  TWindowsProgramCommands(const TWindowsProgramCommands&) = delete;
  TWindowsProgramCommands& operator=(const TWindowsProgramCommands&) = delete;

private:
  TShellProgramRunner programs_;
  TWindowsProcessSystem processes_;
  TWindowsWorkerThreads workers_;
  TProgramCommandServices services_;
};

}  // namespace corvane
