// What every window of the engine shares: window classes, the dialog font,
// DPI scaling, painting and the message pump. The process is declared DPI
// aware in its manifest, so layouts authored at 96 DPI are scaled here.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win_handles.h"

namespace corvane {

// The screen's DPI, 96 when the system does not say.
int ScreenDpi();
// A length laid out at 96 DPI, on this screen.
int Scaled(int pixels);

// The engine's dialog font: Tahoma 8 points, at the screen's DPI.
TGdiHandle CreateDialogFont();

struct TWindowClass {
  const char* name;
  WNDPROC procedure = DefWindowProcA;
  LPCSTR cursor = IDC_ARROW;  // a system cursor
  HBRUSH background = nullptr;
};
// Registers the class for this program; a second registration is harmless.
void RegisterWindowClass(const TWindowClass& windowClass);

// A child control with the given font, at a position laid out at 96 DPI.
HWND AddControl(HWND parent, HFONT font, const char* windowClass, const std::string& text, DWORD style, int id,
                RECT layout);

// The window's outer size for a client area laid out at 96 DPI, centred on
// the screen.
void CentreOnScreen(HWND window, int clientWidth, int clientHeight);
// The same, centred on the owner window when there is a visible one.
void CentreOnOwner(HWND window, HWND owner, int clientWidth, int clientHeight);
// The outer size of a window with that style for the client area.
SIZE FrameSize(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle);

// A modal dialog with a caption and no controls of its own: the procedure
// creates them in pixels at WM_INITDIALOG, as a form lays them out, rather
// than in dialog units. What DialogBoxIndirectParam answers.
INT_PTR ShowPixelDialog(HWND owner, DLGPROC procedure, LPARAM parameter);

// A dialog procedure's answer to WM_CTLCOLORDLG and WM_CTLCOLORSTATIC for a
// white dialog.
INT_PTR WhiteBackground(HDC dc);
// The window's text, or a control's.
std::string WindowText(HWND window);

// Paints the window and its children now: for windows shown while no
// message loop runs.
void PaintNow(HWND window);

// Handles every queued message of the thread, without waiting.
void HandlePendingMessages();
// Handles exactly one message, waiting for one when none is queued.
void HandleOneMessage();

}  // namespace corvane
