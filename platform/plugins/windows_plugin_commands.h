// Plug-in commands with their Windows services: the libraries, worker
// threads, and the folder prompt for the original setup sources.
#pragma once

#include <string>

#include "platform/plugins/windows_plugin_libraries.h"
#include "platform/windows_workers.h"
#include "script/plugin_command.h"

namespace corvane {

// The shell's folder browser, titled with the prompt's text.
class TWindowsSourcesPrompt final : public TSourcesPrompt {
public:
  std::optional<std::string> AskForFolder(TWindowHandle owner, const std::string& text) override;
};

// Registers the plug-in handler, which uses it while the script runs. Made
// on the interpreter's thread.
class TWindowsPluginCommands {
public:
  TWindowsPluginCommands(TCommandTable& table, TFileSystem& files, TMediaStep& mediaStep, TDataFolder& dataFolder,
                         std::string workFolder);
  TWindowsPluginCommands(const TWindowsPluginCommands&) = delete;
  TWindowsPluginCommands& operator=(const TWindowsPluginCommands&) = delete;

private:
  TWindowsPluginLibraries libraries_;
  TWindowsWorkerThreads workers_;
  TWindowsSourcesPrompt prompt_;
  TPluginServices services_;
};

}  // namespace corvane
