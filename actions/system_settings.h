// "Get System Settings" and "Get Folder Location": one numbered question
// about the machine per call, answered from what the system says now.
#pragma once

#include <string>

#include "core/file_system.h"
#include "core/registry.h"
#include "core/shell_folders.h"
#include "core/system_facts.h"

namespace corvane {

class TCommandTable;

struct TMachine {
  TSystemFacts& facts;
  TRegistry& registry;
  TFileSystem& files;
  TShellFolders& shellFolders;
};

// Codes 0 to 69; others are answered with an empty text.
std::string SystemSettingAnswer(int code, TMachine& machine);
// Codes 0 to 27, ending in a backslash unless empty; others are empty.
std::string FolderLocationAnswer(int code, bool allUsers, TMachine& machine);

// The facts and the registry come from the run's host.
struct TSystemInfoServices {
  TFileSystem& files;
  TShellFolders& shellFolders;
};

void RegisterSystemInfoCommands(TCommandTable& table, TSystemInfoServices& services);

}  // namespace corvane
