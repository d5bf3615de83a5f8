/*
 * Deletes a folder and everything under it. EmptyFolder walks one level with the ANSI find
 * functions, clearing attributes so read-only entries can go, recursing into real subfolders and
 * deleting files. DeleteFolderTree runs that walk three times and then removes the root.
 */
#include "platform/launcher/folder_tree.h"

#include <windows.h>

#include "core/path_text.h"
#include "platform/system_library.h"

namespace corvane {
namespace {

// folder must end in a backslash, since "*" and entry names are appended directly.
void EmptyFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + name;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A link to a folder is removed, never followed into.
    bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (isFolder && !isLink) {
      EmptyFolder(path + "\\");
      RemoveDirectoryA(path.c_str());
    } else if (isFolder) {
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

void DeleteFolderTree(const std::string& folder) {
  const std::string root = WithTrailingBackslash(folder);
  // Failures are not reported. Whatever one pass could not remove gets two more attempts before
  // the root is removed.
  for (int pass = 0; pass < 3; ++pass) EmptyFolder(root);
  RemoveDirectoryA(root.c_str());
}

}  // namespace corvane
