/*
 * Carries out "Display Dialog" and "Hide Dialog" on the pool's page windows and passes the
 * windows' events and timer ticks on to the page binding. DisplayDialog may skip on a condition,
 * restores the last modal page's binding, fills the page with drawing locked, then Display places
 * and shows it. A modal display waits until a handler sets the page record's result; a non-modal
 * one publishes the page's handle as the progress window. All calls share state_ (current key,
 * shown page, last position and size, records), and run_ is set by a command or BeforeCommand and
 * cleared by EndOfRun; without it, event handlers do nothing.
 */
#include "dialogs/pages/wizard_pages.h"

#include <exception>
#include <utility>

#include "core/text_rules.h"
#include "dialogs/pages/progress_display.h"
#include "script/result_forms.h"

namespace corvane::dialogs {
namespace {

constexpr std::string_view kMarqueeMode = "MARQUEE";

// Gives the word stored as the command's result; a named result comes back upper-cased, and any
// other code, kDisplayNotModal included, gives NOTMODAL.
std::string ResultWord(int code, const std::string& resultName) {
  switch (code) {
    case kDisplayNext:
      return "NEXT";
    case kDisplayBack:
      return "BACK";
    case kDisplayCancel:
      return "CANCEL";
    case kDisplayNamed:
      return UpperCase(resultName);
    default:
      return "NOTMODAL";
  }
}

// No drawing of the progress window while the next page is being filled.
class TDrawingLock {
public:
  // Unlocks in the destructor, so drawing resumes even when filling the page throws.
  TDrawingLock(TPageWindows& windows, TWindowHandle window) : windows_(windows) { windows_.LockDrawing(window); }
  TDrawingLock(const TDrawingLock&) = delete;
  TDrawingLock& operator=(const TDrawingLock&) = delete;
  ~TDrawingLock() { windows_.UnlockDrawing(); }

private:
  TPageWindows& windows_;
};

// Keeps the handle in the run state and, as decimal text, in WINDOWHANDLE; 0 there means no
// progress window is up.
void PublishWindow(TRunContext& run, TWindowHandle window, std::string_view phase) {
  run.State().progressWindow = window;
  run.Store().Set("WINDOWHANDLE", std::to_string(window), phase);
}

}  // namespace

TWizardPages::TWizardPages(TPageServices services) : services_(services) {}

int TWizardPages::DisplayDialog(TRunContext& run) {
  run_ = &run;
  if (const std::string condition = run.Line(4); !condition.empty()) {
    if (IsTrue(run.Store().Get(NamedVariable(condition))) == IsTrue(run.Line(6))) return kDisplaySkipped;
  }
  // The command index in decimal is the key the pool stored this line's page under.
  const std::string key = std::to_string(run.CommandIndex());
  // The previous modal page's binding is restored once, at the start of the next display, and the
  // key is then dropped.
  if (!state_.lastModalKey.empty()) {
    if (TPageWindow* last = services_.windows.Find(state_.lastModalKey)) Binding(*last).Restore();
    state_.lastModalKey.clear();
  }
  // A silent run or a line without a pooled page is not filled.
  if (TPageWindow* page = services_.windows.Find(key); page != nullptr && !run.Silent()) {
    const TDrawingLock lock(services_.windows, run.State().progressWindow);
    Binding(*page).Fill();
  }
  const bool inLoop = run.State().flow.wizardActive;
  const bool modal = inLoop || IsTrue(run.Line(3));
  TDisplayOutcome outcome = Display(run, key, modal);
  const std::string_view phase = CommandName(TCommand::DisplayDialog);
  if (modal) {
    state_.lastModalKey = key;
    // A modal display outside the loop leaves no progress window, so 0 is published.
    if (!inLoop) PublishWindow(run, 0, phase);
  } else {
    // Whatever Display returned, a non-modal display publishes its window and reports NOTMODAL.
    PublishWindow(run, outcome.window, phase);
    outcome.code = kDisplayNotModal;
  }
  StorePlainResult(run, 2, ResultWord(outcome.code, outcome.resultName));
  return outcome.code;
}

TWizardPages::TDisplayOutcome TWizardPages::Display(TRunContext& run, const std::string& key, bool modal) {
  // Cleared before the lookup, so a silent display also starts with no cancel, and again after
  // placing.
  run.Engine().flags.cancel = false;
  state_.currentKey = key;
  TPageWindow* page = run.Silent() ? nullptr : services_.windows.Find(key);
  // The default outcome: code kDisplayNext and no window.
  if (page == nullptr) return {};  // silent: Next without a window
  // A page not yet visible is coming up: ShowPage then records its destination and shows it with
  // true.
  const bool comingUp = !page->Visible();
  Place(*page);
  run.Engine().flags.cancel = false;
  // Records are keyed by page; the first display of a page creates its record.
  TPageRecord& record = state_.records[page];
  TDisplayOutcome outcome;
  if (modal) {
    record.displayResult = kDisplayPending;
    ShowPage(run, *page, comingUp);
    // Blocks here, running wait steps, until a handler sets the record's result away from
    // kDisplayPending.
    while (record.displayResult == kDisplayPending) {
      run.WaitStep();
    }
    outcome.code = record.displayResult;
    if (outcome.code == kDisplayNamed) outcome.resultName = record.resultName;
    // Only a non-modal display keeps the current key, so progress refreshes and HideDialog still
    // find its page.
    state_.currentKey.clear();
  } else {
    outcome.window = page->Handle();
    ShowPage(run, *page, comingUp);
  }
  // The position is kept for the next page of the same size.
  const TPageBounds at = page->Bounds();
  state_.last.left = at.left;
  state_.last.top = at.top;
  return outcome;
}

// Pages of one size replace each other in place; a page of another size
// comes up at the centre.
void TWizardPages::Place(TPageWindow& page) {
  // Example: the last page was 400x300 at (100, 80); a 400x300 page moves to (100, 80), a 500x300
  // page is centred and 500x300 becomes the size to compare.
  const TPageBounds bounds = page.Bounds();
  if (bounds.width != state_.last.width || bounds.height != state_.last.height) state_.recentre = true;
  if (state_.recentre) {
    page.CentreOnScreen();
    state_.last.width = bounds.width;
    state_.last.height = bounds.height;
  } else {
    page.MoveTo(state_.last.left, state_.last.top);
  }
  // A set recentre forces just one centring, whatever the size.
  state_.recentre = false;
}

void TWizardPages::ShowPage(TRunContext& run, TPageWindow& page, bool comingUp) {
  // The new page is shown before the previous one hides, so the screen is never without a page.
  if (comingUp) Binding(page).RecordDestination();
  page.SetMayClose(false);
  page.Show(comingUp);
  // The previous page is made closable and hidden, the restored window hidden too, and pending
  // messages run before the new page becomes the shown one.
  if (state_.shown != nullptr && state_.shown != &page) {
    state_.shown->SetMayClose(true);
    state_.shown->Hide();
    if (state_.restoredWindow != 0) services_.windows.HideWindow(state_.restoredWindow);
    run.Host().loop.HandlePendingMessages();
  }
  state_.shown = &page;
  page.Show(false);
}

void TWizardPages::HideDialog(TRunContext& run) {
  run_ = &run;
  // Only a page still current is hidden, that is, a non-modal one, since a modal display clears
  // the key when it ends.
  TPageWindow* page = state_.currentKey.empty() ? nullptr : services_.windows.Find(state_.currentKey);
  if (page != nullptr) {
    page->SetMayClose(true);
    page->Hide();
    if (state_.shown != nullptr) services_.windows.HideWindow(state_.shown->Handle());
    if (state_.restoredWindow != 0) services_.windows.HideWindow(state_.restoredWindow);
    run.Host().loop.HandlePendingMessages();
    // Forgotten here so that the next ShowPage does not hide it again.
    if (state_.shown == page) state_.shown = nullptr;
    state_.currentKey.clear();
    const TPageBounds at = page->Bounds();
    state_.last.left = at.left;
    state_.last.top = at.top;
  }
  // The progress window is published as 0 even when no page was hidden.
  PublishWindow(run, 0, CommandName(TCommand::HideDialog));
}

// What the windows report runs inside their message loop: an error is
// shown there and the page stays up.
template <typename TStep>
void TWizardPages::Reporting(TStep&& step) noexcept {
  // Events arriving between runs are dropped.
  if (run_ == nullptr) return;
  try {
    std::forward<TStep>(step)();
  } catch (const std::exception& error) {
    run_->Host().messageBox.Show(0, run_->Caption(), error.what(), kErrorBox);
  }
}

void TWizardPages::ControlEvent(TPageWindow& page, const TControl& control, TControlEvent event) noexcept {
  Reporting([&] { Binding(page).ControlEvent(control, event); });
}

void TWizardPages::PictureReleased(TPageWindow& page, const TControl& tree, std::size_t node,
                                   TScreenPoint at) noexcept {
  Reporting([&] { Binding(page).PictureReleased(tree, node, at); });
}

void TWizardPages::RefreshTimerTick() noexcept {
  Reporting([&] {
    // Only while the engine is busy; kKeepProgress makes the refresh take the engine's progress
    // snapshot.
    if (run_->Engine().flags.busy) RefreshProgressDisplay({.text = std::string(kKeepProgress)});
  });
}

void TWizardPages::RefreshProgressDisplay(const TProgressValues& values) {
  // No refresh without a run, in a silent run or when no page is current.
  if (run_ == nullptr || run_->Silent() || state_.currentKey.empty()) return;
  TPageWindow* page = services_.windows.Find(state_.currentKey);
  if (page == nullptr) return;
  // Marquee mode when PROGRESSMODE reads MARQUEE; marqueeTicks points into state_, so the count
  // carries over between ticks.
  const TProgressRefresh refresh{
      .values = values.text == kKeepProgress ? run_->Engine().progress.Snapshot() : values,
      .marquee = run_->Store().Find("PROGRESSMODE").value_or("") == kMarqueeMode,
      .systemMarquee = DrawsMarquee(run_->Host().system.OsVersion()),
      .marqueeTicks = &state_.marqueeTicks,
  };
  RefreshProgressControls(*page, state_.records[page], run_->Store(), refresh);
}

// From here window events do nothing until the next run sets run_.
void TWizardPages::EndOfRun(TRunContext&) noexcept { run_ = nullptr; }

void RegisterPageCommands(TCommandTable& table, TWizardPages& pages) {
  RegisterDisplayDialog(table, pages);
  table.Register(TCommand::HideDialog, [&pages](TRunContext& run) { pages.HideDialog(run); });
}

}  // namespace corvane::dialogs
