// "Does File/Folder Exist", "Find All Files", "Check Disk Space", "Delete
// Files Recursive", "Read from Text File" and "Write to Text File".
#pragma once

#include "core/file_system.h"
#include "script/worker.h"

namespace corvane {

class TCommandTable;

struct TFileCommandServices {
  TFileSystem& files;
  TWorkerThreads& workers;  // "Find All Files" searches on one
};

void RegisterFileCommands(TCommandTable& table, TFileCommandServices& services);

}  // namespace corvane
