// The shell's folders as a table.
#pragma once

#include <map>

#include "core/shell_folders.h"

namespace corvane::test {

// Preset per-user and common paths that a test may change or erase; an absent entry gives an empty
// text.
class TFakeShellFolders final : public TShellFolders {
public:
  std::map<TShellFolder, std::string> paths = {
      {TShellFolder::Desktop, "C:\\Users\\me\\Desktop"},
      {TShellFolder::CommonDesktop, "C:\\Users\\Public\\Desktop"},
      {TShellFolder::ProgramFiles, "C:\\Program Files"},
      {TShellFolder::CommonProgramFiles, "C:\\Program Files\\Common Files"},
      {TShellFolder::Documents, "C:\\Users\\me\\Documents"},
      {TShellFolder::AppData, "C:\\Users\\me\\AppData\\Roaming"},
      {TShellFolder::LocalAppData, "C:\\Users\\me\\AppData\\Local"},
      {TShellFolder::Windows, "C:\\Windows"},
  };

  // Empty by default, so SpecialFolder gives an empty text for every identifier until a test adds
  // one.
  std::map<int, std::string> special;  // by the system's identifier

  std::string SpecialFolder(int identifier) override {
    const auto found = special.find(identifier);
    return found == special.end() ? std::string() : found->second;
  }
  std::string Path(TShellFolder folder) override {
    const auto found = paths.find(folder);
    return found == paths.end() ? std::string() : found->second;
  }
};

}  // namespace corvane::test
