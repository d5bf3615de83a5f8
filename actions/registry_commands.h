// "Read Registry", "Check Registry", "Delete Registry" and "Get INI File
// Settings".
#pragma once

#include <optional>
#include <string>

#include "core/file_system.h"
#include "core/registry.h"
#include "core/shell_folders.h"

namespace corvane {

class TCommandTable;

// The root of a registry command's root code; none outside 0 to 4.
std::optional<TRegistryRoot> RegistryRootOfCode(int code);

// What "Check Registry" stores for a read: the value's text, its decimal
// number, or a marker word.
std::string RegistryAnswer(const TRegistryRead& read);
// What "Read Registry" stores: the answer, a marker word made empty.
std::string RegistryValueText(const TRegistryRead& read);

// The registry comes from the run's host.
struct TRegistryCommandServices {
  TFileSystem& files;
  TShellFolders& shellFolders;  // where an INI file without a folder lies
};

void RegisterRegistryCommands(TCommandTable& table, TRegistryCommandServices& services);

}  // namespace corvane
