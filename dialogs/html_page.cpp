/*
 * Connects HTML viewers on wizard pages to what their links and refresh headers do. LoadHtmlPage
 * records each viewer's dialog and becomes its handler, loading a page only for Tag "1";
 * ReleaseHtmlPage undoes this. HotSpotClick routes sound, program, mail and web links to the
 * actions. MetaRefresh keeps one pending refresh and starts the viewer's timer; its callback,
 * RefreshDue, loads the target only if that refresh is still the latest and the viewer still shows
 * the page that asked. The destructor stops the timer and detaches every viewer still recorded,
 * since both call back into this object.
 */
#include "dialogs/html_page.h"

#include <algorithm>

#include "core/path_text.h"
#include "core/text_rules.h"

namespace corvane::dialogs {
namespace {

constexpr std::size_t kLongestHotSpot = 255;

// "%20" and the like, from the left; a "%" that does not start an escape
// ends the decoding there, as does one in the first position.
std::string PercentDecoded(std::string_view url) {
  // Copies characters up to each "%" and decodes an escape of two hex digits ("a%20b" gives "a
  // b"); at the first "%" that is no such escape, or one at position 0, it stops and appends the
  // rest unchanged, so "%20x" stays as it is.
  std::string decoded;
  std::size_t at = 0;
  while (at < url.size()) {
    if (url[at] != '%') {
      decoded += url[at++];
      continue;
    }
    if (at == 0 || at + 2 >= url.size() || HexDigitValue(url[at + 1]) < 0 || HexDigitValue(url[at + 2]) < 0) break;
    decoded += static_cast<char>(HexDigitValue(url[at + 1]) * 16 + HexDigitValue(url[at + 2]));
    at += 3;
  }
  decoded.append(url.substr(at));
  return decoded;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view part) {
  return UpperCase(text).find(UpperCase(part));
}

}  // namespace

std::string RefreshFileName(std::string_view url) {
  std::string name = PercentDecoded(url);
  if (name.find('/') == std::string::npos) return name;
  std::size_t scheme = FindIgnoringCase(name, "file:///");
  if (scheme != std::string::npos) {
    name.erase(scheme, 8);
  } else if (scheme = FindIgnoringCase(name, "file://"); scheme != std::string::npos) {
    name.erase(scheme, 7);
  }
  std::replace(name.begin(), name.end(), '|', ':');
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

THotSpotTarget SplitHotSpot(std::string_view source) {
  // Only the first 255 characters count; "setup.exe /s" gives file "setup.exe" and parameters
  // "/s", "page.htm?a" splits at the "?", and with neither the whole text is the file.
  source = source.substr(0, kLongestHotSpot);
  std::size_t split = source.find(' ');
  if (split == std::string_view::npos) split = source.find('?');
  if (split == std::string_view::npos) return {std::string(source), {}};
  return {std::string(source.substr(0, split)), std::string(source.substr(split + 1))};
}

THtmlPages::~THtmlPages() {
  if (pending_) pending_->viewer->StopRefreshTimer();
  for (const auto& filled : dialogs_)
    filled.first->SetEvents(nullptr);
}

void THtmlPages::LoadHtmlPage(TDialogModel& dialog, const TControl& control, THtmlViewer& viewer) {
  // The dialog is recorded before the handlers and the page, so a refresh raised while the page
  // loads finds it.
  dialogs_[&viewer] = &dialog;
  viewer.SetEvents(this);
  const TPropertySlot* tag = control.Find("Tag");
  // Only a Tag of exactly "1" loads anything; other viewers just get the handlers.
  if (tag == nullptr || tag->text != "1") return;
  const std::string index = dialogFolder_ + "index.htm";
  if (files_.FileExists(index))
    viewer.LoadFile(index);
  else
    viewer.LoadText(kHtmlFallback);
}

void THtmlPages::ReleaseHtmlPage(THtmlViewer& viewer) {
  viewer.SetEvents(nullptr);
  dialogs_.erase(&viewer);
}

bool THtmlPages::HotSpotClick(THtmlViewer& viewer, std::string_view source) {
  // No colon, or one at position 0 or 1 as in "C:\x", marks a local name, as does "FILE:"
  // anywhere; local links act only for ".wav" and ".exe", and false leaves the viewer to follow
  // the link.
  const std::size_t colon = source.find(':');
  const bool local = colon == std::string_view::npos || colon < 2;
  if (local || FindIgnoringCase(source, "FILE:") != std::string::npos) {
    const THotSpotTarget target = SplitHotSpot(source);
    const std::string file = viewer.ResolveLink(target.file);
    const std::string extension = UpperCase(ExtensionPart(file));
    if (extension == ".WAV") {
      actions_.PlaySoundFile(file);
      return true;
    }
    if (extension == ".EXE") {
      actions_.RunProgram(file + " " + target.parameters);
      return true;
    }
    return false;
  }
  if (FindIgnoringCase(source, "MAILTO:") != std::string::npos ||
      FindIgnoringCase(source, "HTTP:") != std::string::npos) {
    actions_.OpenWithShell(std::string(source));
    return true;
  }
  return false;
}

void THtmlPages::MetaRefresh(THtmlViewer& viewer, int delaySeconds, std::string_view url) {
  const std::string target = dialogFolder_ + RefreshFileName(url);
  if (!files_.FileExists(target)) return;
  // Each request gets a fresh id, so the callback of any earlier timer finds a different id and
  // does nothing.
  pending_ = TPendingRefresh{++lastRefresh_, &viewer, target, viewer.CurrentFile()};
  const auto found = dialogs_.find(&viewer);
  TDialogModel* dialog = found != dialogs_.end() ? found->second : nullptr;
  // A negative delay counts as 0, and seconds become milliseconds; the dialog found now rides in
  // the callback so the caption can follow the new page.
  viewer.StartRefreshTimer(std::max(delaySeconds, 0) * 1000,
                           [this, id = lastRefresh_, dialog](THtmlViewer& shown) { RefreshDue(shown, id, dialog); });
}

// Only the latest refresh is due; it leads on only from the page it came from.
void THtmlPages::RefreshDue(THtmlViewer& viewer, std::uint64_t id, TDialogModel* dialog) {
  if (!pending_ || pending_->id != id) return;
  // The refresh is taken and cleared before loading, so a refresh raised by the new page is not
  // wiped afterwards.
  const TPendingRefresh due = std::move(*pending_);
  pending_.reset();
  // If the viewer shows another file than when the refresh was asked for (letter case ignored),
  // the refresh is dropped.
  if (!EqualIgnoringCase(viewer.CurrentFile(), due.shown)) return;
  viewer.LoadFile(due.target);
  if (dialog != nullptr) dialog->WriteDialogProperty("Caption", viewer.Title());
}

}  // namespace corvane::dialogs
