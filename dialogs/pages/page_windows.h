// The dialog windows as the wizard pages' logic sees them: the pool's
// instances, found by pool key, each a dialog model with a window behind
// it. The platform's dialog pool implements these; the pages' logic holds
// no window and no Windows call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/message_box.h"
#include "dialogs/controls/dialog_model.h"
#include "dialogs/flash/flash_frame.h"
#include "dialogs/html_page.h"
#include "dialogs/pool/feature_controls.h"

namespace corvane::dialogs {

// Where a dialog window is, in the units MoveTo takes.
struct TPageBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// One dialog instance of the pool.
class TPageWindow {
public:
  virtual ~TPageWindow() = default;
  // The controls; the window shows every write at once. The dialog's Hint
  // holds the dialog file name, which keys its translations.
  virtual TDialogModel& Model() = 0;
  // The instance's dialog rules, once, in file order.
  virtual void ApplyRules() = 0;
  virtual TWindowHandle Handle() const = 0;
  virtual TPageBounds Bounds() const = 0;
  virtual void MoveTo(int left, int top) = 0;
  virtual void CentreOnScreen() = 0;
  virtual bool Visible() const = 0;
  // The answer to the window's close query.
  virtual void SetMayClose(bool mayClose) = 0;
  // Visible, in front and focused, with pending messages run; comingUp:
  // it was hidden, so it paints off screen until it is up.
  virtual void Show(bool comingUp) = 0;
  // Invisible, its window hidden, pending messages run.
  virtual void Hide() = 0;
  // Raises on failure.
  virtual void FocusControl(const TControl& control) = 0;
  // What tree views and check lists show beyond their properties.
  virtual TFeatureControls& FeatureControls() = 0;
  // The viewers of its THTMLViewer controls and the players of its Flash
  // frames, which live as long as the window.
  virtual THtmlViewers& HtmlViewers() = 0;
  virtual TFlashPlayers& FlashPlayers() = 0;
  // A progress bar's marquee style, moving every 100 ms while on.
  virtual void SetMarquee(const TControl& bar, bool on) = 0;
};

// The dialog pool.
class TPageWindows {
public:
  virtual ~TPageWindows() = default;
  // Keys compare without regard to case; nullptr when there is no dialog.
  virtual TPageWindow* Find(std::string_view key) = 0;
  // Any window of a dialog by its handle, such as the last restored one.
  virtual void HideWindow(TWindowHandle window) = 0;
  // Stops drawing of the window until UnlockDrawing.
  virtual void LockDrawing(TWindowHandle window) = 0;
  virtual void UnlockDrawing() = 0;
};

// The folder choosers of the Browse role.
class TFolderBrowser {
public:
  virtual ~TFolderBrowser() = default;
  // The shell's folder browser, file-system folders only, owned by the
  // dialog; none when cancelled.
  virtual std::optional<std::string> BrowseShellFolder(TWindowHandle owner) = 0;
  // The toolkit's select-folder dialog, without owner: one existing folder
  // or none.
  virtual std::optional<std::string> SelectFolder() = 0;
};

}  // namespace corvane::dialogs
