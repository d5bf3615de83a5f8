// Corvane Notes: the demo product that the demo setup installs. A plain text
// editor in one window, with the help page and an About box, so that an
// installed demo is a program a user can start and recognise.
//
//   notes.exe [FILE]   opens FILE (a sample note, say) at start
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string>

#include "notes_resources.h"

namespace {

// The same class name is registered in WinMain and passed to CreateWindowExA there, so the two
// must stay equal.
constexpr const char* kWindowClass = "CorvaneNotesWindow";
constexpr const char* kTitle = "Corvane Notes";
// Relative to the program's folder; ProgramFolder ends with a backslash, so the two join directly
// into a full path.
constexpr const char* kHelpPage = "Help\\notes-help.htm";

// What the main window keeps: its edit field and the file it shows.
struct TNotesWindow {
  HWND edit = nullptr;
  HFONT font = nullptr;
  std::string file;
};

// Reads the pointer that WM_NCCREATE stored, so it is null for messages before that one;
// WindowProc only dereferences it in cases that come later.
TNotesWindow* WindowState(HWND window) {
  return reinterpret_cast<TNotesWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// GetModuleFileNameA returns the count of characters copied, which trims the buffer. The cut keeps
// the last backslash, so "C:\Apps\notes.exe" gives "C:\Apps\", and a path without any backslash
// gives "".
std::string ProgramFolder() {
  std::string path(MAX_PATH, '\0');
  path.resize(GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of('\\') + 1);
}

void ShowTitle(HWND window, const TNotesWindow& state) {
  // Shows only the part after the last backslash: "C:\n\a.txt" gives "a.txt - Corvane Notes". With
  // no backslash, npos + 1 wraps to 0 and the whole name is kept.
  const std::string name = state.file.empty() ? "Untitled" : state.file.substr(state.file.find_last_of('\\') + 1);
  SetWindowTextA(window, (name + " - " + kTitle).c_str());
}

// Reads the file's bytes as they are and shows them in the edit field. The text, state.file and
// the title change only after a successful read, so a failed open leaves the current note
// untouched.
bool LoadNote(HWND window, TNotesWindow& state, const std::string& file) {
  HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::string text(GetFileSize(handle, nullptr), '\0');
  DWORD read = 0;
  const bool ok = ReadFile(handle, text.data(), static_cast<DWORD>(text.size()), &read, nullptr) != FALSE;
  CloseHandle(handle);
  if (!ok) return false;
  text.resize(read);
  SetWindowTextA(state.edit, text.c_str());
  state.file = file;
  ShowTitle(window, state);
  return true;
}

bool SaveNote(const TNotesWindow& state) {
  // The extra byte gives GetWindowTextA room for its terminator. Resizing to the count it returns
  // keeps that terminator out of the written file.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(state.edit)) + 1, '\0');
  text.resize(GetWindowTextA(state.edit, text.data(), static_cast<int>(text.size())));
  // CREATE_ALWAYS truncates an existing file, so a failed write can leave it shorter than before.
  HANDLE handle = CreateFileA(state.file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE;
  CloseHandle(handle);
  // Reports success only when every byte was written.
  return ok && written == text.size();
}

// The common file dialog; empty when the user cancels.
std::string AskForFile(HWND window, bool save) {
  std::string file(MAX_PATH, '\0');
  OPENFILENAMEA request = {};
  request.lStructSize = sizeof(request);
  request.hwndOwner = window;
  // Each pair is a description and a pattern, each ending in a null; the literal's own terminator
  // supplies the final double null.
  request.lpstrFilter = "Notes (*.txt)\0*.txt\0All files\0*.*\0";
  request.lpstrFile = file.data();
  request.nMaxFile = static_cast<DWORD>(file.size());
  request.lpstrDefExt = "txt";
  request.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
  const BOOL chosen = save ? GetSaveFileNameA(&request) : GetOpenFileNameA(&request);
  if (!chosen) return {};
  // The buffer started zero-filled, so the first null marks the end of the chosen path.
  file.resize(file.find('\0'));
  return file;
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // Returning TRUE lets the system give focus to the dialog's default control.
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

void Command(HWND window, TNotesWindow& state, int id) {
  switch (id) {
    case kCommandNew:
      SetWindowTextA(state.edit, "");
      state.file.clear();
      ShowTitle(window, state);
      break;
    case kCommandOpen: {
      const std::string file = AskForFile(window, false);
      if (!file.empty() && !LoadNote(window, state, file)) {
        MessageBoxA(window, ("Cannot open " + file).c_str(), kTitle, MB_OK | MB_ICONERROR);
      }
      break;
    }
    case kCommandSave: {
      // The chosen name stays in state.file even if the write below fails, so the next Save writes
      // there without asking again.
      if (state.file.empty()) state.file = AskForFile(window, true);
      if (state.file.empty()) break;
      if (!SaveNote(state)) MessageBoxA(window, ("Cannot save " + state.file).c_str(), kTitle, MB_OK | MB_ICONERROR);
      ShowTitle(window, state);
      break;
    }
    case kCommandExit:
      // Leads to WM_DESTROY, which posts the quit message that ends WinMain's loop.
      DestroyWindow(window);
      break;
    case kCommandHelp:
      // Opens the page with whatever program is associated with it; the result is not checked.
      ShellExecuteA(window, "open", (ProgramFolder() + kHelpPage).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      break;
    case kCommandAbout:
      DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kAboutDialog), window, AboutProc, 0);
      break;
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TNotesWindow* state = WindowState(window);
  switch (message) {
    // lpCreateParams is WinMain's &state. The break lets DefWindowProcA return TRUE, which
    // creation needs.
    case WM_NCCREATE:
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
      break;
    case WM_CREATE:
      // Created with zero size; WM_SIZE later stretches it over the whole client area.
      state->edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                    0, 0, 0, 0, window, nullptr, GetModuleHandleA(nullptr), nullptr);
      // A negative height asks for a character height of 13 logical units.
      state->font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
      SendMessageA(state->edit, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
      ShowTitle(window, *state);
      return 0;
    case WM_SIZE:
      MoveWindow(state->edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(state->edit);
      return 0;
    case WM_COMMAND:
      // lParam is 0 for menu items and accelerators; notifications from the edit control carry its
      // handle and go to DefWindowProcA.
      if (lParam == 0) {
        Command(window, *state, LOWORD(wParam));
        return 0;
      }
      break;
    case WM_DESTROY:
      DeleteObject(state->font);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kNotesIcon));
  windowClass.hIconSm = windowClass.hIcon;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszMenuName = MAKEINTRESOURCEA(kNotesMenu);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExA(&windowClass)) return 1;

  // Lives on WinMain's stack for the whole message loop, which outlasts the window that points to
  // it.
  TNotesWindow state;
  HWND window = CreateWindowExA(0, kWindowClass, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 560, 400,
                                nullptr, nullptr, instance, &state);
  if (!window) return 1;
  // Opens the first argument at start; if it fails, the window stays "Untitled".
  if (__argc > 1) LoadNote(window, state, __argv[1]);
  ShowWindow(window, show);
  UpdateWindow(window);
  HACCEL keys = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(kNotesKeys));
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Accelerators are translated for the main window, so their WM_COMMAND arrives with lParam 0
    // and reaches Command.
    if (TranslateAcceleratorA(window, keys, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // After GetMessageA returns 0, wParam holds WM_QUIT's code, which is 0 from PostQuitMessage.
  return static_cast<int>(message.wParam);
}
