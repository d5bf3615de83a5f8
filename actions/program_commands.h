// "Run Program", "Run Program As", "Terminate Program", "Check Process",
// "Register Library" and "Generate Native Images".
#pragma once

#include <cstdint>

#include "actions/process_system.h"
#include "core/file_system.h"
#include "script/program_runner.h"
#include "script/worker.h"

namespace corvane {

class TCommandTable;

// What the commands use for the whole engine process; it must outlive the
// command table they are registered in.
struct TProgramCommandServices {
  TProgramRunner& programs;
  TProcessSystem& processes;
  TWorkerThreads& workers;
  TFileSystem& files;
};

// The "Run Program As" result code of a failure: -2 to -11.
std::int32_t RunAsResultCode(const TRunAsFailure& failure);

void RegisterProgramCommands(TCommandTable& table, TProgramCommandServices& services);

}  // namespace corvane
