// An HTML page on a wizard page: a THTMLViewer with Tag 1 shows
// "index.htm" of the dialog folder, or a line telling the author to add it;
// its links run programs, play sounds, open mail and web links in the
// shell, or lead to other pages of the folder; a page's refresh header
// leads on after its delay unless the user went elsewhere first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "dialogs/controls/dialog_model.h"

namespace corvane::dialogs {

class THtmlViewer;

// What a viewer tells its owner.
class THtmlEvents {
public:
  virtual ~THtmlEvents() = default;
  // A link was clicked; true when handled, otherwise the viewer follows it.
  virtual bool HotSpotClick(THtmlViewer& viewer, std::string_view source) = 0;
  // A page with a refresh header is shown.
  virtual void MetaRefresh(THtmlViewer& viewer, int delaySeconds, std::string_view url) = 0;
};

// A THTMLViewer control as the page logic sees it.
class THtmlViewer {
public:
  virtual ~THtmlViewer() = default;
  // Shows the page of that file (a full path); raises when it cannot be read.
  virtual void LoadFile(const std::string& path) = 0;
  // Shows the text as a page of no file.
  virtual void LoadText(std::string_view html) = 0;
  // The file shown now; empty for a page of text.
  virtual std::string CurrentFile() const = 0;
  virtual std::string Title() const = 0;
  // A link as a full file name, as the viewer follows it: relative to the
  // page's folder.
  virtual std::string ResolveLink(std::string_view source) const = 0;
  // nullptr removes the handlers.
  virtual void SetEvents(THtmlEvents* events) = 0;
  // The dialog's meta-refresh timer: calls `fired` once, after the delay.
  virtual void StartRefreshTimer(int milliseconds, std::function<void(THtmlViewer&)> fired) = 0;
  // The timer stopped before it fired; nothing when none runs.
  virtual void StopRefreshTimer() = 0;
};

// The viewers of a dialog window, by control.
class THtmlViewers {
public:
  virtual ~THtmlViewers() = default;
  // nullptr for a control that is no HTML viewer.
  virtual THtmlViewer* HtmlViewer(const TControl& control) = 0;
};

// What hot spots do outside the viewer.
class THotSpotActions {
public:
  virtual ~THotSpotActions() = default;
  virtual void PlaySoundFile(const std::string& file) = 0;      // asynchronously
  virtual void RunProgram(const std::string& commandLine) = 0;  // shown
  virtual void OpenWithShell(const std::string& target) = 0;    // its default handler
};

inline constexpr std::string_view kHtmlFallback =
    "Add an index.htm file to your project to display it here, along with any other additional support/linked "
    "files.";

// A refresh header's URL as a file name relative to the dialog folder.
std::string RefreshFileName(std::string_view url);

// A hot spot's file part and parameters: split at the first space, or
// without one at the first "?".
struct THotSpotTarget {
  std::string file;
  std::string parameters;
};
THotSpotTarget SplitHotSpot(std::string_view source);

// One per process: the pages' handlers and the one pending refresh.
class THtmlPages final : public THtmlEvents {
public:
  // dialogFolder ends with a backslash.
  THtmlPages(TFileSystem& files, THotSpotActions& actions, std::string dialogFolder)
      : files_(files), actions_(actions), dialogFolder_(std::move(dialogFolder)) {}
  // The viewers it filled outlive it: their handlers and the pending
  // refresh, which call back into it, are taken away.
  ~THtmlPages() override;
  THtmlPages(const THtmlPages&) = delete;
  THtmlPages& operator=(const THtmlPages&) = delete;

  // The fill: the viewer's handlers, and with Tag 1 its page.
  void LoadHtmlPage(TDialogModel& dialog, const TControl& control, THtmlViewer& viewer);
  // The restore: the handlers removed.
  void ReleaseHtmlPage(THtmlViewer& viewer);

  bool HotSpotClick(THtmlViewer& viewer, std::string_view source) override;
  void MetaRefresh(THtmlViewer& viewer, int delaySeconds, std::string_view url) override;

private:
  struct TPendingRefresh {
    std::uint64_t id = 0;
    THtmlViewer* viewer = nullptr;  // whose timer runs
    std::string target;
    std::string shown;  // the file shown when it was asked for
  };
  void RefreshDue(THtmlViewer& viewer, std::uint64_t id, TDialogModel* dialog);

  TFileSystem& files_;
  THotSpotActions& actions_;
  std::string dialogFolder_;
  std::map<THtmlViewer*, TDialogModel*> dialogs_;  // of the viewers filled
  std::optional<TPendingRefresh> pending_;
  std::uint64_t lastRefresh_ = 0;
};

}  // namespace corvane::dialogs
