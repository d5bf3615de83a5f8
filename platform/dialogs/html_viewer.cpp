/*
 * Implements the Windows side of the HTML viewer: a window class whose procedure creates a
 * TWinHtmlViewer on WM_NCCREATE, keeps it in the window's user data, deletes it on WM_NCDESTROY
 * and routes every other message to Handle. Loading a file or text hands the source to the html
 * view, points the picture store at the page's folder, and resets scroll and link state through
 * Shown. Page lays the document out again at the current client width, and scrolling, hovering,
 * clicking and painting all read that layout shifted by scrollTop_. Exceptions thrown while a
 * message is handled are caught in the procedure and passed to the callback set with
 * KeepErrorsWith instead of leaving through the system's call.
 */
#include "platform/dialogs/html_viewer.h"

#include <windowsx.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/path_text.h"
#include "dialogs/controls/dialog_model.h"
#include "platform/ui/window_kit.h"

namespace corvane {
namespace {

// Timer id of the meta refresh; WM_TIMER compares wParam with it to tell it from any other timer.
constexpr UINT_PTR kRefreshTimer = 1;

// The first call returns the size including the terminating null and the second the length without
// it, so the resize trims that null. The result is the picture folder and link base whenever no
// file is loaded.
std::string CurrentFolder() {
  const DWORD length = GetCurrentDirectoryA(0, nullptr);
  std::string folder(length, '\0');
  folder.resize(GetCurrentDirectoryA(length, folder.data()));
  return WithTrailingBackslash(folder);
}

// Messages that arrive before WM_NCCREATE has stored a viewer, or after WM_NCDESTROY cleared it,
// find a null pointer and go to DefWindowProcA.
LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    try {
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWinHtmlViewer(window)));
    } catch (...) {
      // Returning FALSE from WM_NCCREATE makes window creation fail, so a viewer that cannot be
      // constructed leaves no window behind.
      return FALSE;
    }
  }
  auto* viewer = reinterpret_cast<TWinHtmlViewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (viewer == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The user data is cleared before the delete, so no later message can reach the freed viewer.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    delete viewer;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  try {
    return viewer->Handle(message, wParam, lParam);
  } catch (...) {
    // The error goes to the owner's keeper and the message counts as handled with 0.
    viewer->KeepError(std::current_exception());
    return 0;
  }
}

}  // namespace

void RegisterHtmlViewerClass() { RegisterWindowClass({.name = kHtmlViewerClass, .procedure = ViewerProc}); }

TWinHtmlViewer* HtmlViewerOf(HWND window) {
  // Comparing the class name guards the cast: only windows of this class hold a TWinHtmlViewer in
  // their user data. A longer class name is truncated to 63 characters and so never matches.
  char name[64] = {};
  if (window == nullptr || GetClassNameA(window, name, sizeof(name)) == 0 || std::string_view(name) != kHtmlViewerClass)
    return nullptr;
  return reinterpret_cast<TWinHtmlViewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Pictures resolve against the process's current folder until a file is loaded.
TWinHtmlViewer::TWinHtmlViewer(HWND window) : window_(window) { pictures_.SetFolder(CurrentFolder()); }

void TWinHtmlViewer::KeepError(std::exception_ptr error) const {
  // With no keeper set, the error is dropped.
  if (keepError_) keepError_(error);
}

void TWinHtmlViewer::LoadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // An unopenable path throws before anything changes, so the current page stays shown.
  if (!file) throw dialogs::TDialogError("Cannot open file \"" + path + "\"");
  const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The picture folder is set before Show, so images named by the page resolve beside the file.
  pictures_.SetFolder(WithTrailingBackslash(FolderPart(path)));
  view_.Show(source, path);
  Shown();
}

void TWinHtmlViewer::LoadText(std::string_view html) {
  pictures_.SetFolder(CurrentFolder());
  // The empty file name is what ResolveLink later reads as 'resolve against the current folder'.
  view_.Show(html, {});
  Shown();
}

// A new page: from its top, and its refresh header told.
void TWinHtmlViewer::Shown() {
  scrollTop_ = 0;
  // Hovered and pressed hold indices into the old page's link list, so they are dropped with it.
  hovered_.reset();
  pressed_.reset();
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, FALSE);
  const std::optional<html::TRefresh>& refresh = view_.Document().refresh;
  // The refresh header is only reported here; nothing in this method starts the timer.
  if (refresh && events_ != nullptr) events_->MetaRefresh(*this, refresh->delaySeconds, refresh->url);
}

std::string TWinHtmlViewer::ResolveLink(std::string_view source) const {
  const std::string& file = view_.File();
  return html::ResolveLink(file.empty() ? CurrentFolder() : WithTrailingBackslash(FolderPart(file)), source);
}

void TWinHtmlViewer::StartRefreshTimer(int milliseconds, std::function<void(THtmlViewer&)> fired) {
  refreshFired_ = std::move(fired);
  // A zero or negative delay is raised to 1 ms, which also keeps the cast to UINT from wrapping.
  // SetTimer with the same id replaces any refresh still pending.
  SetTimer(window_, kRefreshTimer, static_cast<UINT>(std::max(milliseconds, 1)), nullptr);
}

void TWinHtmlViewer::StopRefreshTimer() {
  KillTimer(window_, kRefreshTimer);
  refreshFired_ = nullptr;
}

void TWinHtmlViewer::SetDefaultFont(const std::string& face, int points, int dpi) {
  html::TStyleBase base;
  base.font.face = face.empty() ? "Times New Roman" : face;
  // Points become pixels at the given dpi, and 0 or negative points fall back to 12. For example
  // 10 points at 96 dpi gives MulDiv(10, 96, 72) = 13 pixels; the result is never below 1.
  base.font.size = std::max(1, MulDiv(points > 0 ? points : 12, dpi, 72));
  base.colour = 0;
  base.dpi = dpi;
  view_.SetBase(base);
  // One and a quarter font heights: 13-pixel text gives a 16-pixel step.
  lineHeight_ = base.font.size * 5 / 4;
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, FALSE);
}

void TWinHtmlViewer::Click(const std::string& href) {
  // HotSpotClick returning true means the owner took the link, and it is not followed.
  if (events_ != nullptr && events_->HotSpotClick(*this, href)) return;
  Follow(href);
}

// Another page of the folder, or a place on this one.
void TWinHtmlViewer::Follow(const std::string& href) {
  // A page that does not exist on disk ends the follow silently, fragment included; an empty page
  // keeps the current document and only scrolls.
  const auto [page, place] = html::SplitFragment(href);
  if (!page.empty()) {
    const std::string file = ResolveLink(page);
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    LoadFile(file);
  }
  // The anchor is looked up after any load, so in the new page; an empty fragment leaves the top
  // that Shown set.
  if (const std::optional<int> top = Page().AnchorTop(place); top && !place.empty()) ScrollTo(*top);
}

RECT TWinHtmlViewer::Client() const {
  RECT client{};
  GetClientRect(window_, &client);
  return client;
}

// The width is kept at least 1, so a window with no client width still gets a layout.
const html::TDisplayList& TWinHtmlViewer::Page() { return view_.LaidOut(std::max<LONG>(Client().right, 1)); }

void TWinHtmlViewer::ScrollTo(int top) {
  // The furthest top puts the page's bottom at the client's bottom, and a page shorter than the
  // window clamps to 0. E.g. height 900 in a 300-pixel client gives most = 600.
  const int most = std::max(0, Page().height - static_cast<int>(Client().bottom));
  top = std::clamp(top, 0, most);
  if (top == scrollTop_) return;
  scrollTop_ = top;
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, FALSE);
}

void TWinHtmlViewer::UpdateScrollBar() {
  const RECT client = Client();
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  // SIF_DISABLENOSCROLL keeps the bar shown but disabled when the page fits.
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  // Range 0 to height - 1 with a page of the client height makes the thumb's last position height
  // - client, the same limit ScrollTo uses.
  info.nMax = std::max(Page().height - 1, 0);
  info.nPage = static_cast<UINT>(std::max<LONG>(client.bottom, 0));
  info.nPos = scrollTop_;
  SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void TWinHtmlViewer::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  const RECT client = Client();
  // Drawing into a memory bitmap and copying it with one BitBlt, with WM_ERASEBKGND skipped, keeps
  // the window from flickering.
  const TMemoryDcHandle buffer(CreateCompatibleDC(dc));
  const TGdiHandle bitmap(
      CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)));
  HGDIOBJ previous = SelectObject(buffer.Get(), bitmap.Get());
  PaintPage(buffer.Get(), client, Page(), fonts_, pictures_, {scrollTop_, hovered_, GetSysColor(COLOR_WINDOW)});
  BitBlt(dc, 0, 0, client.right, client.bottom, buffer.Get(), 0, 0, SRCCOPY);
  // The DC's original bitmap is put back before the locals holding the DC and bitmap go out of
  // scope.
  SelectObject(buffer.Get(), previous);
  EndPaint(window_, &paint);
}

std::optional<std::size_t> TWinHtmlViewer::LinkAt(LPARAM position) {
  // Mouse coordinates are client-relative; adding scrollTop_ turns y into a page coordinate.
  return Page().LinkAt(GET_X_LPARAM(position), GET_Y_LPARAM(position) + scrollTop_);
}

void TWinHtmlViewer::MouseMoved(int x, int y) {
  // WM_MOUSELEAVE clears tracking_, so tracking is armed again on the first move of each visit.
  if (!tracking_) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
    tracking_ = TrackMouseEvent(&track) != 0;
  }
  const std::optional<std::size_t> link = Page().LinkAt(x, y + scrollTop_);
  // Only a change of hovered link repaints.
  if (link == hovered_) return;
  hovered_ = link;
  InvalidateRect(window_, nullptr, FALSE);
}

LRESULT TWinHtmlViewer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const int line = lineHeight_;
  // A page step keeps one line of the old view visible and is never less than a line: a 300-pixel
  // client with 16-pixel lines steps 284.
  const int page = std::max<int>(Client().bottom - line, line);
  switch (message) {
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased; Paint covers the whole client anyway.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      UpdateScrollBar();
      // The bar takes the new page size first; ScrollTo then re-clamps, since a taller window
      // lowers the furthest top.
      ScrollTo(scrollTop_);
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Asks the dialog manager to pass the arrow keys here instead of using them to move focus.
      return DLGC_WANTARROWS;
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_ALL;
      GetScrollInfo(window_, SB_VERT, &info);
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          ScrollTo(scrollTop_ - line);
          break;
        case SB_LINEDOWN:
          ScrollTo(scrollTop_ + line);
          break;
        case SB_PAGEUP:
          ScrollTo(scrollTop_ - page);
          break;
        case SB_PAGEDOWN:
          ScrollTo(scrollTop_ + page);
          break;
        case SB_TOP:
          ScrollTo(0);
          break;
        case SB_BOTTOM:
          // Any top past the end works; ScrollTo clamps it to the last position.
          ScrollTo(Page().height);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          // The position comes from GetScrollInfo, which gives the full 32-bit thumb position
          // rather than the 16-bit one packed in wParam.
          ScrollTo(info.nTrackPos);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      // Three lines per notch: a 120 delta forward with 16-pixel lines moves 48 pixels up, and
      // smaller deltas move proportionally less.
      ScrollTo(scrollTop_ - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * line / WHEEL_DELTA);
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_UP:
          ScrollTo(scrollTop_ - line);
          return 0;
        case VK_DOWN:
          ScrollTo(scrollTop_ + line);
          return 0;
        case VK_PRIOR:
          ScrollTo(scrollTop_ - page);
          return 0;
        case VK_NEXT:
          ScrollTo(scrollTop_ + page);
          return 0;
        case VK_HOME:
          ScrollTo(0);
          return 0;
        case VK_END:
          ScrollTo(Page().height);
          return 0;
        default:
          return DefWindowProcA(window_, message, wParam, lParam);
      }
    case WM_MOUSEMOVE:
      MouseMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      if (hovered_) {
        hovered_.reset();
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_SETCURSOR:
      // Only the client area gets a cursor chosen here; borders and the scroll bar keep their
      // default cursors.
      if (LOWORD(lParam) == HTCLIENT) {
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(window_, &at);
        SetCursor(LoadCursorA(nullptr, Page().LinkAt(at.x, at.y + scrollTop_) ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      return DefWindowProcA(window_, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      SetFocus(window_);
      // A click counts only when the button is released over the link it was pressed on.
      pressed_ = LinkAt(lParam);
      return 0;
    case WM_LBUTTONUP: {
      const std::optional<std::size_t> link = LinkAt(lParam);
      const bool same = link && link == pressed_;
      pressed_.reset();
      // pressed_ is cleared before Click, which may load another page.
      if (same) Click(Page().links[*link].href);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kRefreshTimer) {
        // One-shot: the timer is killed, and the callback taken out of refreshFired_ before it
        // runs, so it may start a new refresh that nothing here then clears.
        KillTimer(window_, kRefreshTimer);
        if (auto fired = std::exchange(refreshFired_, nullptr)) fired(*this);
        return 0;
      }
      return DefWindowProcA(window_, message, wParam, lParam);
    default:
      return DefWindowProcA(window_, message, wParam, lParam);
  }
}

}  // namespace corvane
