/*
 * Supplies the shell folder prompt, and builds the plug-in services from the libraries, worker
 * threads and prompt it owns before registering the plug-in commands in the table.
 */
#include "platform/plugins/windows_plugin_commands.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <utility>

#include "platform/com_apartment.h"

namespace corvane {

// Holds a COM apartment for the dialog; none when the user cancels or the chosen item has no
// file-system path. The buffer is cut at its terminator.
std::optional<std::string> TWindowsSourcesPrompt::AskForFolder(TWindowHandle owner, const std::string& text) {
  const TComApartment com;
  BROWSEINFOA browse{};
  browse.hwndOwner = reinterpret_cast<HWND>(owner);
  browse.lpszTitle = text.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&browse);
  if (chosen == nullptr) return std::nullopt;
  std::string folder(MAX_PATH, '\0');
  const bool named = SHGetPathFromIDListA(chosen, folder.data());
  CoTaskMemFree(chosen);
  if (!named) return std::nullopt;
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  return folder;
}

TWindowsPluginCommands::TWindowsPluginCommands(TCommandTable& table, TFileSystem& files, TMediaStep& mediaStep,
                                               TDataFolder& dataFolder, std::string workFolder)
    : services_{libraries_, files, workers_, mediaStep, dataFolder, prompt_, std::move(workFolder)} {
  RegisterPluginCommands(table, services_);
}

}  // namespace corvane
