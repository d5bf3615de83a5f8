// One of each system capability, as Windows answers them: what the engine
// hands to the parts it puts together.
#pragma once

#include "platform/system/windows_case_mapping.h"
#include "platform/system/windows_file_system.h"
#include "platform/system/windows_message_box.h"
#include "platform/system/windows_registry.h"
#include "platform/system/windows_shell_folders.h"
#include "platform/system/windows_system_facts.h"
#include "platform/windows_script_host.h"
#include "script/setup_system.h"

namespace corvane {

struct TWindowsSystem {
  TWindowsFileSystem files;
  TWindowsRegistry registry;
  TWindowsShellFolders shellFolders;
  TWindowsSystemFacts facts;
  TWindowsMessageBox messageBox;
  TWindowsCaseMapping letterCase;
  TWindowsMessageLoop loop;

  TScriptHost ScriptHost() { return {loop, messageBox, registry, facts}; }
  TSetupSystem SetupSystem() { return {files, registry, shellFolders, facts, letterCase}; }
};

}  // namespace corvane
