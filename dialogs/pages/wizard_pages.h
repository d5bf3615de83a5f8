// "Display Dialog" and "Hide Dialog": one prepared dialog of the pool
// filled from the variables and shown, modally until a button ends the
// display or non-modally as a progress window, one visible page at a time;
// and the progress display of the page shown last. The dialog windows are
// the pool's, behind TPageWindows.
#pragma once

#include <string>

#include "dialogs/pages/page_binding.h"
#include "dialogs/pages/pages_state.h"
#include "script/command_table.h"
#include "script/dialog_display.h"
#include "script/run_services.h"

namespace corvane::dialogs {

class TWizardPages : public TDialogDisplay, public TRunHook {
public:
  explicit TWizardPages(TPageServices services);

  // "Display Dialog": the display's result code, or kDisplaySkipped when
  // the condition passed it over.
  int DisplayDialog(TRunContext& run) override;
  void HideDialog(TRunContext& run);

  // What the pool's windows report, while a run is on. An error is shown
  // to the user and the page stays up.
  void ControlEvent(TPageWindow& page, const TControl& control, TControlEvent event) noexcept;
  void PictureReleased(TPageWindow& page, const TControl& tree, std::size_t node, TScreenPoint at) noexcept;
  // Each dialog's one-second timer: while a worker runs, the current page
  // shows the progress state.
  void RefreshTimerTick() noexcept;
  // The current page's progress controls from these values; the text
  // kKeepProgress shows the progress state instead.
  void RefreshProgressDisplay(const TProgressValues& values);

  // The run whose pages these are: from its first command to its end.
  void BeforeCommand(TRunContext& run) override { run_ = &run; }
  void EndOfRun(TRunContext& run) noexcept override;

  const TPagesState& State() const { return state_; }

private:
  struct TDisplayOutcome {
    int code = kDisplayNext;
    std::string resultName;    // of a named result
    TWindowHandle window = 0;  // of a non-modal display
  };

  TDisplayOutcome Display(TRunContext& run, const std::string& key, bool modal);
  void Place(TPageWindow& page);
  void ShowPage(TRunContext& run, TPageWindow& page, bool comingUp);
  template <typename TStep>
  void Reporting(TStep&& step) noexcept;
  TPageBinding Binding(TPageWindow& page) { return TPageBinding(*run_, services_, state_, page); }

  TPageServices services_;
  TPagesState state_;
  TRunContext* run_ = nullptr;
};

// Registers "Display Dialog" and "Hide Dialog" to go through pages. The
// launcher calls it once the pool holds real dialog windows.
void RegisterPageCommands(TCommandTable& table, TWizardPages& pages);

}  // namespace corvane::dialogs
