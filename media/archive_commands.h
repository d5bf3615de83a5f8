// "Extract 7Zip Archive" and "Run Light Mode Setup".
#pragma once

#include "media/archive_library.h"
#include "core/file_system.h"
#include "script/program_runner.h"
#include "script/worker.h"

namespace corvane {

class TCommandTable;

// What the commands use for the whole engine process; it must outlive the
// command table they are registered in.
struct TArchiveCommandServices {
  TArchiveLibrary& library;
  TFileSystem& files;
  TWorkerThreads& workers;
  TProgramRunner& programs;
};

void RegisterArchiveCommands(TCommandTable& table, TArchiveCommandServices& services);

}  // namespace corvane
