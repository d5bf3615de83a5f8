// The system as the installer job sees it, in memory.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "installer/msi_thread.h"

namespace corvane::test {

class TFakeInstallerSystem : public TInstallerSystem {
public:
  // A fixed temporary folder, which is where transfer files are named from.
  std::string TemporaryFolder() override { return "C:\\TEMP\\"; }
  std::optional<std::string> ShortPath(const std::string& path) override {
    const auto found = shortPaths.find(path);
    if (found == shortPaths.end()) return std::nullopt;
    return found->second;
  }
  // Exact string match, so a folder must be inserted with the same trailing backslash the code
  // asks for.
  bool FolderExists(const std::string& folder) override { return folders.contains(folder); }
  bool CreateFolders(const std::string& folder) override {
    folders.insert(folder);
    return true;
  }
  unsigned CreatePrivateFile(const std::string& path, std::string_view content) override {
    // A set createError is returned first. Otherwise an existing path fails with a fixed nonzero
    // code, so one path cannot be created twice, and only a successful create is recorded in
    // created.
    if (createError != 0 || files.contains(path)) return createError != 0 ? createError : 80;
    files[path] = std::string(content);
    created.push_back(path);
    return 0;
  }
  void RemoveFile(const std::string& path) override { files.erase(path); }
  void WriteLogHeader(const std::string& path, const std::string& text) override { files[path] = text; }
  std::string CurrentUserName() override { return "HOST\\me"; }
  std::string SystemMessage(unsigned code) override {
    const auto found = systemMessages.find(code);
    return found == systemMessages.end() ? "" : found->second;
  }
  std::string CurrentFolder() override { return currentFolder; }
  void SetCurrentFolder(const std::string& folder) override {
    currentFolder = folder;
    // Every change is kept in order, so a test can check that the job entered the work folder and
    // came back.
    folderChanges.push_back(folder);
  }

  std::map<std::string, std::string> shortPaths;
  std::set<std::string> folders;
  std::map<std::string, std::string> files;
  std::vector<std::string> created;
  unsigned createError = 0;
  // Both messages end in ".\r\n", so the trimming done for LASTERROR is exercised.
  std::map<unsigned, std::string> systemMessages = {{1603, "Fatal error during installation.\r\n"},
                                                    {5, "Access is denied.\r\n"}};
  std::string currentFolder = "C:\\START\\";
  std::vector<std::string> folderChanges;
};

}  // namespace corvane::test
