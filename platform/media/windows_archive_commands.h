// "Extract 7Zip Archive" and "Run Light Mode Setup" with their Windows
// services: kel.dll, worker threads and the shell, and the file system.
#pragma once

#include "media/archive_commands.h"
#include "platform/actions/shell_program_runner.h"
#include "platform/media/kel_archive_library.h"
#include "platform/windows_workers.h"

namespace corvane {

// Registers the commands, which use it while the script runs. Made on the
// interpreter's thread.
class TWindowsArchiveCommands {
public:
  TWindowsArchiveCommands(TCommandTable& table, TFileSystem& files);
  TWindowsArchiveCommands(const TWindowsArchiveCommands&) = delete;
  TWindowsArchiveCommands& operator=(const TWindowsArchiveCommands&) = delete;

private:
  TKelArchiveLibrary library_;
  TWindowsWorkerThreads workers_;
  TShellProgramRunner programs_;
  TArchiveCommandServices services_;
};

}  // namespace corvane
