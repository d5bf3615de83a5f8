// From process entry to exit code: checks, the container, the work folder,
// the setup resource, the dialogs, the script, the clean-up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/file_version.h"
#include "core/message_table.h"
#include "launcher/launch_facts.h"
#include "launcher/startup_host.h"
#include "core/file_system.h"
#include "core/message_box.h"
#include "core/system_facts.h"

namespace corvane {

class TMessageTable;
class TScriptContainer;

// Exit codes of the start-up itself; the script sets any other.
enum TStartupExit : int {
  kExitEscapedError = 11,
  kExitOldCommonControls = 12,
  kExitNoContainer = 13,
  kExitNoSetupResource = 14,
  kExitSetupResourceDamaged = 15,
  kExitNoPackage = 16,
};

// Loads one dialog instance per shown "Display Dialog" line, before the run.
class TDialogPreloader {
public:
  virtual ~TDialogPreloader() = default;
  virtual void Prepare(const std::string& workFolder) = 0;
  virtual void Load(const std::string& key, const std::string& dialogFile) = 0;
};

struct TStartupParts {
  TStartupHost& host;
  TFileSystem& files;
  TSystemFacts& facts;
  TMessageBox& messageBox;
  TMessageTable& messages;
  TDialogPreloader& dialogs;
  // Runs the script; returns the exit code it set.
  std::function<int(const TScriptContainer&, const TLaunchFacts&)> runScript;
};

// Common controls 4.71 and older cannot draw the wizard; a library without a
// version resource is taken to be new enough.
bool CommonControlsTooOld(const std::optional<TFileVersion>& version);

class TStartupSequence {
public:
  explicit TStartupSequence(TStartupParts parts) : parts_(std::move(parts)) {}

  int Run();

  const TLaunchFacts& Facts() const { return facts_; }

private:
  struct TOutcome {
    int exitCode = 0;
    bool workFolderKept = false;  // the early failures leave it behind
  };
  TOutcome RunFromContainer(std::unique_ptr<TPreparationWindows>& windows);
  void PreloadDialogs(const TScriptContainer& container, TPreparationWindows* windows);
  void LoadMessageFile();
  std::string Caption() const;
  void Fail(TMessage message, bool owned, const std::string& detail = {});
  // An error box; owned: by the preparation window, while it is shown.
  void ShowError(const std::string& text, bool owned);

  TStartupParts parts_;
  TLaunchFacts facts_;
  TPreparationWindows* shownWindows_ = nullptr;
};

// "C:\a\setup.exe" -> folder "C:\a\", base name "setup".
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

}  // namespace corvane
