// What "Apply Changes" needs of Windows besides msi.dll: the installer
// job's files and folders, the installer's message boxes, the folder browser
// that asks for the setup sources, and the registration's files and keys.
#pragma once

#include "installer/apply_changes.h"
#include "core/file_system.h"
#include "core/registry.h"
#include "core/system_facts.h"

namespace corvane {

class TWinInstallerSystem final : public TInstallerSystem {
public:
  TWinInstallerSystem(TFileSystem& files, TSystemFacts& facts) : files_(files), facts_(facts) {}
  std::string TemporaryFolder() override;
  std::optional<std::string> ShortPath(const std::string& path) override;
  bool FolderExists(const std::string& folder) override;
  bool CreateFolders(const std::string& folder) override;
  // Created with CREATE_NEW and a protected DACL that grants the process's
  // user alone.
  unsigned CreatePrivateFile(const std::string& path, std::string_view content) override;
  void RemoveFile(const std::string& path) override;
  void WriteLogHeader(const std::string& path, const std::string& text) override;
  std::string CurrentUserName() override;
  std::string SystemMessage(unsigned code) override;
  std::string CurrentFolder() override;
  void SetCurrentFolder(const std::string& folder) override;

private:
  TFileSystem& files_;
  TSystemFacts& facts_;  // the 9x family logs in ANSI and names the logged-on user
};

class TWinInstallerMessageBoxes final : public TInstallerMessageBoxes {
public:
  int Show(TWindowHandle owner, const std::string& caption, const std::string& text, unsigned style,
           bool neutralLanguage) override;
};

class TWinSourceFolderPrompt final : public TSourceFolderPrompt {
public:
  std::optional<std::string> Browse(TWindowHandle owner, const std::string& prompt) override;
};

class TWinRegistrationSystem final : public TRegistrationSystem {
public:
  TWinRegistrationSystem(TFileSystem& files, TRegistry& registry) : files_(files), registry_(registry) {}
  bool Exists(const std::string& path) override;
  void CreateFolders(const std::string& folder) override;
  void RemoveEmptyFolder(const std::string& folder) override;
  void CopyOver(const std::string& from, const std::string& to) override;
  void WriteFile(const std::string& path, const std::string& content) override;
  void RemoveFile(const std::string& path) override;
  void DeleteFolderTree(const std::string& folder) override;
  bool MoveFolder(const std::string& from, const std::string& to) override;
  void DeleteAtRestart(const std::string& path) override;
  void WriteRegistryString(const TRegistryString& value) override;
  void DeleteRegistryKey(const TUnregisteredKey& key) override;

private:
  TFileSystem& files_;
  TRegistry& registry_;
};

}  // namespace corvane
