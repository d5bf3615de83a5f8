/*
 * Shared window helpers: controls, frames and fonts authored at 96 DPI are scaled by the screen's
 * vertical DPI, which is read again on each call. The message pump sends each message first to
 * IsDialogMessageA of its top-level window when that window holds controls, and translates and
 * dispatches it otherwise. ShowPixelDialog builds an empty in-memory template, leaving the dialog
 * procedure to add controls with AddControl and size the window with CentreOnOwner.
 */
#include "platform/ui/window_kit.h"

namespace corvane {
namespace {

constexpr int kLayoutDpi = 96;
constexpr int kDialogFontPoints = 8;

// Windows holding controls (the wizard dialogs) get the dialog keys: Tab,
// mnemonics, Enter for the default button, Esc for the cancel button.
bool HandledAsDialogKey(MSG& message) {
  // Keys go to a focused control, so the top-level window is what must get the dialog handling,
  // for Tab to move between its children.
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  // A window without WS_EX_CONTROLPARENT gets no dialog key handling.
  const bool holdsControls = root != nullptr && (GetWindowLongPtrA(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0;
  return holdsControls && IsDialogMessageA(root, &message);
}

void Dispatch(MSG& message) {
  // A message IsDialogMessageA consumed must not be translated or dispatched again.
  if (HandledAsDialogKey(message)) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

}  // namespace

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  // The vertical DPI is used for all scaling.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

// At 144 DPI a 100-pixel length becomes MulDiv(100, 144, 96) = 150.
int Scaled(int pixels) { return MulDiv(pixels, ScreenDpi(), kLayoutDpi); }

TGdiHandle CreateDialogFont() {
  // A negative height asks for that character height in pixels: 8 points at 96 DPI is -MulDiv(8,
  // 96, 72) = -11, since MulDiv rounds 10.67 up.
  const int height = -MulDiv(kDialogFontPoints, ScreenDpi(), 72);
  return TGdiHandle(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma"));
}

void RegisterWindowClass(const TWindowClass& windowClass) {
  WNDCLASSA registered{};
  registered.lpfnWndProc = windowClass.procedure;
  registered.hInstance = GetModuleHandleA(nullptr);
  registered.hCursor = LoadCursor(nullptr, windowClass.cursor);
  registered.hbrBackground = windowClass.background;
  registered.lpszClassName = windowClass.name;
  RegisterClassA(&registered);  // fails only as already registered: fine
}

HWND AddControl(HWND parent, HFONT font, const char* windowClass, const std::string& text, DWORD style, int id,
                RECT layout) {
  HWND control =
      CreateWindowExA(0, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, Scaled(layout.left),
                      Scaled(layout.top), Scaled(layout.right - layout.left), Scaled(layout.bottom - layout.top),
                      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  // FALSE: the control is not redrawn now; it has not been painted yet.
  if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

SIZE FrameSize(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle) {
  RECT frame{0, 0, Scaled(clientWidth), Scaled(clientHeight)};
  // FALSE: the frame is computed without a menu bar.
  AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void CentreOnScreen(HWND window, int clientWidth, int clientHeight) {
  CentreOnOwner(window, nullptr, clientWidth, clientHeight);
}

void CentreOnOwner(HWND window, HWND owner, int clientWidth, int clientHeight) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  const auto extendedStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
  const SIZE size = FrameSize(clientWidth, clientHeight, style, extendedStyle);
  // The primary screen is the default area; a visible owner's rectangle replaces it.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
  // A 500-pixel-wide frame on a 1920-pixel screen goes to x = (1920 - 500) / 2 = 710.
  SetWindowPos(window, nullptr, area.left + (area.right - area.left - size.cx) / 2,
               area.top + (area.bottom - area.top - size.cy) / 2, size.cx, size.cy, SWP_NOZORDER);
}

namespace {

// A DLGTEMPLATE must be followed by the menu, class and title arrays, each a single zero WORD here
// (no menu, the default class, no title), and the whole must be DWORD aligned.
struct alignas(DWORD) TEmptyDialogTemplate {
  DLGTEMPLATE dialog;
  WORD menu = 0;
  WORD windowClass = 0;
  WORD title = 0;
};

}  // namespace

INT_PTR ShowPixelDialog(HWND owner, DLGPROC procedure, LPARAM parameter) {
  // Zeroed: no items and no size, so the procedure must add the controls and set the size itself.
  TEmptyDialogTemplate layout{};
  layout.dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  layout.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;
  return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &layout.dialog, owner, procedure, parameter);
}

INT_PTR WhiteBackground(HDC dc) {
  SetBkColor(dc, RGB(255, 255, 255));
  // A stock brush belongs to the system and is not deleted by the caller.
  return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

std::string WindowText(HWND window) {
  // One more character for the terminating zero; the text is then cut to what was actually copied,
  // which may be shorter.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void PaintNow(HWND window) {
  if (window) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void HandlePendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    Dispatch(message);
}

void HandleOneMessage() {
  MSG message;
  // GetMessageA answers 0 for WM_QUIT and -1 on error; neither is dispatched.
  if (GetMessageA(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

}  // namespace corvane
