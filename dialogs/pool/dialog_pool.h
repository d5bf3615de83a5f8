// The dialog pool: one prepared dialog instance per shown "Display Dialog"
// line, keyed by the line's command index in decimal (compared without
// regard to case), built before the script runs and freed after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_system.h"
#include "dialogs/pool/current_folder.h"
#include "dialogs/pool/pool_template.h"

namespace corvane::dialogs {

// What the displays share while the pool lives.
struct TPoolState {
  std::string dialogFolder;  // with a trailing backslash
  std::string currentKey;    // of the last "Display Dialog"; empty when none
  TWindowHandle shownWindow = 0;
  TWindowHandle restoredWindow = 0;
  int lastLeft = 0, lastTop = 0, lastWidth = 0, lastHeight = 0;
  bool recentre = true;
  bool bindingPaused = false;
  bool cancelled = false;
  std::vector<std::pair<std::string, std::string>> designedTexts;  // upper-case control name, designed text
};

class TDialogPool {
public:
  TDialogPool(TFileSystem& files, TDialogWindowFactory& windows, TCurrentFolder& currentFolder)
      : files_(files), windows_(windows), currentFolder_(currentFolder) {}

  // Empties the pool and starts it over for that folder.
  void Create(const std::string& dialogFolder);

  // Reads the dialog file and its rules file (path + ".kelf") into a new
  // hidden instance under the key, replacing one stored there, with the
  // dialog file's folder current meanwhile. A missing file, a bad dialog
  // file or an unregistered class raises an error.
  TWindowHandle Load(std::string_view key, const std::string& dialogFile);

  TPoolTemplate* Find(std::string_view key) const;
  std::size_t Size() const { return entries_.size(); }

  // Frees every instance.
  void Destroy();

  TPoolState& State() { return state_; }
  const TPoolState& State() const { return state_; }

private:
  std::unique_ptr<TPoolTemplate> ReadInstance(const std::string& dialogFile);
  std::string ReadFile(const std::string& path);

  TFileSystem& files_;
  TDialogWindowFactory& windows_;
  TCurrentFolder& currentFolder_;
  TPoolState state_;
  std::vector<std::pair<std::string, std::unique_ptr<TPoolTemplate>>> entries_;  // upper-case keys
};

// Runs the instance's rules once, in file order.
void ApplyRules(TPoolTemplate& instance);

}  // namespace corvane::dialogs
