/*
 * Gives the wizard pages one page per pool instance, built over that instance's TWinDialogWindow.
 * A page registers itself as the window's event sink for its lifetime, so clicks, changes, ticks,
 * picture releases and refresh-timer ticks reach TWizardPages together with the page they came
 * from. Placement, showing, focus and the progress bar's marquee act directly on the Win32
 * windows. TWinPageWindows creates each page lazily on Find, but only after ReportTo has named the
 * pages. TWinFolderBrowser wraps the shell folder browser.
 */
#include "platform/dialogs/win_page_windows.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>

#include "platform/com_apartment.h"
#include "platform/ui/window_kit.h"

namespace corvane {
namespace {

using dialogs::TControl;
using dialogs::TControlEvent;

// The animation interval in milliseconds, passed with PBM_SETMARQUEE when the marquee is turned
// on.
constexpr UINT kMarqueeMilliseconds = 100;

HWND WindowOf(TWindowHandle handle) { return reinterpret_cast<HWND>(handle); }

// File-system folders only, new style, no title and no root; none when
// cancelled, empty when the choice has no file-system path.
std::optional<std::string> BrowseForFolder(HWND owner) {
  const TComApartment apartment;  // the new style needs COM on this thread
  std::string display(MAX_PATH, '\0');
  BROWSEINFOA info{};
  info.hwndOwner = owner;
  info.pszDisplayName = display.data();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  // A null item list means the user cancelled, which is reported as no value rather than as an
  // empty path.
  if (chosen == nullptr) return std::nullopt;
  std::string path(MAX_PATH, '\0');
  // This fails for choices without a file-system path; the path is then cut to zero length, so the
  // caller gets an empty string. On success strlen trims the MAX_PATH buffer to the written text.
  const BOOL named = SHGetPathFromIDListA(chosen, path.data());
  CoTaskMemFree(chosen);
  path.resize(named ? std::strlen(path.c_str()) : 0);
  return path;
}

}  // namespace

TWinPageWindow::TWinPageWindow(dialogs::TPoolTemplate& instance, TWinDialogWindow& window, dialogs::TWizardPages& pages)
    : instance_(instance), window_(window), pages_(pages) {
  // The window now reports its events to this page; the destructor clears the sink so the window
  // never calls a destroyed page.
  window_.SetEvents(this);
}

TWinPageWindow::~TWinPageWindow() { window_.SetEvents(nullptr); }

dialogs::TPageBounds TWinPageWindow::Bounds() const {
  RECT frame{};
  GetWindowRect(Frame(), &frame);
  // Converts the screen rectangle to position and size, e.g. left 100, top 50, right 500, bottom
  // 350 gives 100, 50, 400, 300.
  return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

void TWinPageWindow::MoveTo(int left, int top) {
  SetWindowPos(Frame(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinPageWindow::CentreOnScreen() {
  const dialogs::TPageBounds bounds = Bounds();
  // Centres on the primary screen: on a 1920 by 1080 screen a 400 by 300 page goes to 760, 390.
  MoveTo((GetSystemMetrics(SM_CXSCREEN) - bounds.width) / 2, (GetSystemMetrics(SM_CYSCREEN) - bounds.height) / 2);
}

bool TWinPageWindow::Visible() const { return IsWindowVisible(Frame()) != FALSE; }

void TWinPageWindow::SetMayClose(bool mayClose) {
  instance_.mayClose = mayClose;
  window_.SetMayClose(mayClose);
}

void TWinPageWindow::Show(bool comingUp) {
  HWND frame = Frame();
  // The system menu is rebuilt only when the page first comes up, not each time it is shown again.
  if (comingUp) window_.PrepareSystemMenu();
  ShowWindow(frame, SW_SHOW);
  SetForegroundWindow(frame);
  BringWindowToTop(frame);
  // The focus stays where the user left it on this page, else the first control in tab order.
  if (!IsChild(frame, GetFocus())) {
    HWND first = GetNextDlgTabItem(frame, nullptr, FALSE);
    SetFocus(first != nullptr ? first : frame);
  }
  HandlePendingMessages();
}

void TWinPageWindow::Hide() {
  window_.Hide();
  HandlePendingMessages();
}

void TWinPageWindow::FocusControl(const TControl& control) {
  const TLiveControl* live = window_.LiveOf(control);
  if (live == nullptr || !IsWindowVisible(live->window) || !IsWindowEnabled(live->window))
    throw dialogs::TDialogError("Cannot focus a disabled or invisible window: " + control.Name());
  SetFocus(live->window);
}

void TWinPageWindow::SetMarquee(const TControl& bar, bool on) {
  const TLiveControl* live = window_.LiveOf(bar);
  if (live == nullptr) return;
  // To turn the marquee off, the animation is stopped before PBS_MARQUEE is removed. To turn it
  // on, the style is set first and then animated. The style is rewritten only when it differs.
  const LONG_PTR style = GetWindowLongPtrA(live->window, GWL_STYLE);
  if (!on) SendMessageA(live->window, PBM_SETMARQUEE, FALSE, 0);
  if (((style & PBS_MARQUEE) != 0) != on)
    SetWindowLongPtrA(live->window, GWL_STYLE, on ? style | PBS_MARQUEE : style & ~LONG_PTR{PBS_MARQUEE});
  if (on) SendMessageA(live->window, PBM_SETMARQUEE, TRUE, kMarqueeMilliseconds);
}

// Each sink callback passes this page along, so the wizard pages know which page's control fired.
void TWinPageWindow::Clicked(const TControl& control) { pages_.ControlEvent(*this, control, TControlEvent::Click); }
void TWinPageWindow::Changed(const TControl& control) { pages_.ControlEvent(*this, control, TControlEvent::Change); }
void TWinPageWindow::Ticked(const TControl& list) { pages_.ControlEvent(*this, list, TControlEvent::Tick); }
void TWinPageWindow::PictureReleased(const TControl& tree, std::size_t node, dialogs::TScreenPoint at) {
  pages_.PictureReleased(*this, tree, node, at);
}
void TWinPageWindow::RefreshTimerTicked() { pages_.RefreshTimerTick(); }

dialogs::TPageWindow* TWinPageWindows::Find(std::string_view key) {
  dialogs::TPoolTemplate* instance = pool_.Find(key);
  if (instance == nullptr || reportTo_ == nullptr) return nullptr;
  // The first lookup inserts an empty pointer. If the instance's window is not a TWinDialogWindow,
  // that pointer stays empty and the next Find tries again.
  std::unique_ptr<TWinPageWindow>& page = pages_[instance];
  if (!page) {
    auto* window = dynamic_cast<TWinDialogWindow*>(instance->window.get());
    if (window == nullptr) return nullptr;
    page = std::make_unique<TWinPageWindow>(*instance, *window, *reportTo_);
  }
  return page.get();
}

void TWinPageWindows::HideWindow(TWindowHandle window) { ShowWindow(WindowOf(window), SW_HIDE); }

// Windows locks only one window at a time; UnlockDrawing passes null to release it.
void TWinPageWindows::LockDrawing(TWindowHandle window) { LockWindowUpdate(WindowOf(window)); }

void TWinPageWindows::UnlockDrawing() { LockWindowUpdate(nullptr); }

std::optional<std::string> TWinFolderBrowser::BrowseShellFolder(TWindowHandle owner) {
  return BrowseForFolder(WindowOf(owner));
}

std::optional<std::string> TWinFolderBrowser::SelectFolder() {
  std::optional<std::string> folder = BrowseForFolder(nullptr);
  // The ownerless chooser also rejects a cancel, a choice without a path, and a path that is not
  // an existing directory.
  if (!folder || folder->empty()) return std::nullopt;
  const DWORD attributes = GetFileAttributesA(folder->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
  return folder;
}

}  // namespace corvane
