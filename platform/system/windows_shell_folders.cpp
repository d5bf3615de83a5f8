/*
 * Answers where the shell's folders live. Path maps each TShellFolder to its CSIDL identifier and
 * asks SHGetFolderPathA through SpecialFolder, keeping every answer in known_, so each folder
 * reaches the shell once per object. A failed lookup is kept as an empty path as well.
 * SpecialFolder takes any CSIDL, asks every time and caches nothing.
 */
#include "platform/system/windows_shell_folders.h"

#include <windows.h>
#include <shlobj.h>

namespace corvane {
namespace {

int CsidlOf(TShellFolder folder) {
  switch (folder) {
    case TShellFolder::Desktop:
      return CSIDL_DESKTOP;
    case TShellFolder::CommonDesktop:
      return CSIDL_COMMON_DESKTOPDIRECTORY;
    case TShellFolder::ProgramFiles:
      return CSIDL_PROGRAM_FILES;
    case TShellFolder::CommonProgramFiles:
      return CSIDL_PROGRAM_FILES_COMMON;
    case TShellFolder::Documents:
      return CSIDL_PERSONAL;
    case TShellFolder::AppData:
      return CSIDL_APPDATA;
    case TShellFolder::LocalAppData:
      return CSIDL_LOCAL_APPDATA;
    case TShellFolder::Windows:
      return CSIDL_WINDOWS;
  }
  // Reached only by a value outside the listed enumerators, which then resolves like the desktop.
  return CSIDL_DESKTOP;
}

}  // namespace

std::string TWindowsShellFolders::Path(TShellFolder folder) {
  const auto known = known_.find(folder);
  if (known != known_.end()) return known->second;
  // The empty string of a failed lookup is stored too, so a later call for the same folder does
  // not ask again.
  return known_[folder] = SpecialFolder(CsidlOf(folder));
}

std::string TWindowsShellFolders::SpecialFolder(int identifier) {
  std::string path(MAX_PATH, '\0');  // the size the shell writes into
  const bool found = SHGetFolderPathA(nullptr, identifier, nullptr, SHGFP_TYPE_CURRENT, path.data()) == S_OK;
  // On success the shell writes a zero-terminated path, so cutting at the first zero gives its
  // length; on failure the answer is empty.
  path.resize(found ? path.find('\0') : 0);
  return path;
}

}  // namespace corvane
