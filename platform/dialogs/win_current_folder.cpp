/*
 * Reads the process's current folder by asking the system for the buffer size, then for the text,
 * and changes it on request.
 */
#include "platform/dialogs/win_current_folder.h"

#include <windows.h>

namespace corvane {

std::string CurrentFolder() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  std::string folder(size, '\0');
  // The second call returns the length without the terminating null that the first call's size
  // included, so the resize drops that null.
  folder.resize(GetCurrentDirectoryA(size, folder.data()));
  return folder;
}

bool TWinCurrentFolder::Set(const std::string& folder) { return SetCurrentDirectoryA(folder.c_str()) != 0; }

}  // namespace corvane
