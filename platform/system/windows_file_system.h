// The file system on Windows, through the ANSI calls.
#pragma once

#include "core/file_system.h"

namespace corvane {

// Implements the file system through the ANSI calls, so every path is text in the system's ANSI
// code page.
class TWindowsFileSystem final : public TFileSystem {
public:
  // Answers the temporary folder with a trailing backslash.
  std::string TemporaryFolder() override;
  std::optional<std::string> CreateTemporaryFile(const std::string& folder, const std::string& prefix) override;
  bool FileExists(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  std::optional<TFileStamp> Stamp(const std::string& path) override;
  std::optional<TFileVersion> FileVersion(const std::string& path) override;
  std::string ShortPath(const std::string& path) override;
  // Answers nothing for an empty path or a path the find does not match.
  std::optional<std::string> EntryName(const std::string& path) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  // Replaces the file with the parts written one after another.
  bool WriteFile(const std::string& path, const std::vector<std::string_view>& parts) override;
  std::unique_ptr<TFileReader> OpenForReading(const std::string& path) override;
  // Clears the attributes before deleting and reports nothing.
  void RemoveFile(const std::string& path) override;
  bool Move(const std::string& from, const std::string& to) override;
  bool Copy(const std::string& from, const std::string& to) override;
  void ClearAttributes(const std::string& path) override;
  bool IsCdRomDrive(const std::string& root) override;
  TDiskSpace DiskSpace(const std::string& folder) override;
  TFolderCreation CreateFolder(const std::string& folder) override;
  // Creates every missing level; a folder that already exists counts as success.
  bool CreateFolders(const std::string& folder) override;
  std::vector<std::string> FileNames(const std::string& folder) override;
  std::vector<TFoundEntry> Find(const std::string& pattern) override;
  bool RemoveEmptyFolder(const std::string& folder) override;
  // Lists the full paths of every file below the folder, without following links to folders.
  std::vector<std::string> FilesBelow(const std::string& folder) override;
  // Makes three passes and leaves whatever still cannot be removed.
  void DeleteFolderTree(const std::string& folder) override;
};

}  // namespace corvane
