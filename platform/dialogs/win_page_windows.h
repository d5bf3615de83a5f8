// The pool's dialog windows as the wizard pages see them: each instance a
// page whose window reports what the user does, and its refresh timer, to
// the pages.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/pages/page_windows.h"
#include "dialogs/pages/wizard_pages.h"
#include "dialogs/pool/dialog_pool.h"
#include "platform/dialogs/flash_players.h"
#include "platform/dialogs/win_dialog_window.h"

namespace corvane {

class TWinPageWindow final : public dialogs::TPageWindow, public dialogs::TControlEvents {
public:
  TWinPageWindow(dialogs::TPoolTemplate& instance, TWinDialogWindow& window, dialogs::TWizardPages& pages);
  ~TWinPageWindow() override;
  TWinPageWindow(const TWinPageWindow&) = delete;
  TWinPageWindow& operator=(const TWinPageWindow&) = delete;

  dialogs::TDialogModel& Model() override { return instance_.model; }
  void ApplyRules() override { dialogs::ApplyRules(instance_); }
  TWindowHandle Handle() const override { return window_.Handle(); }
  dialogs::TPageBounds Bounds() const override;
  void MoveTo(int left, int top) override;
  void CentreOnScreen() override;
  bool Visible() const override;
  void SetMayClose(bool mayClose) override;
  void Show(bool comingUp) override;
  void Hide() override;
  void FocusControl(const dialogs::TControl& control) override;
  dialogs::TFeatureControls& FeatureControls() override { return window_; }
  dialogs::THtmlViewers& HtmlViewers() override { return window_; }
  dialogs::TFlashPlayers& FlashPlayers() override { return flashPlayers_; }
  void SetMarquee(const dialogs::TControl& bar, bool on) override;

  void Clicked(const dialogs::TControl& control) override;
  void Changed(const dialogs::TControl& control) override;
  void Ticked(const dialogs::TControl& list) override;
  void PictureReleased(const dialogs::TControl& tree, std::size_t node, dialogs::TScreenPoint at) override;
  void RefreshTimerTicked() override;

private:
  HWND Frame() const { return reinterpret_cast<HWND>(window_.Handle()); }

  dialogs::TPoolTemplate& instance_;
  TWinDialogWindow& window_;
  dialogs::TWizardPages& pages_;
  TWinFlashPlayers flashPlayers_{window_};
};

// Made once the pages exist; every instance of the pool becomes a page the
// first time the pages look for it.
class TWinPageWindows final : public dialogs::TPageWindows {
public:
  explicit TWinPageWindows(dialogs::TDialogPool& pool) : pool_(pool) {}
  // The pages that the windows report to.
  void ReportTo(dialogs::TWizardPages& pages) { reportTo_ = &pages; }

  dialogs::TPageWindow* Find(std::string_view key) override;
  void HideWindow(TWindowHandle window) override;
  void LockDrawing(TWindowHandle window) override;
  void UnlockDrawing() override;

private:
  dialogs::TDialogPool& pool_;
  dialogs::TWizardPages* reportTo_ = nullptr;
  std::map<const dialogs::TPoolTemplate*, std::unique_ptr<TWinPageWindow>> pages_;
};

// The Browse role's folder choosers: both the shell's folder browser, one
// owned by the dialog, the other without owner.
class TWinFolderBrowser final : public dialogs::TFolderBrowser {
public:
  std::optional<std::string> BrowseShellFolder(TWindowHandle owner) override;
  std::optional<std::string> SelectFolder() override;
};

}  // namespace corvane
