// Shows a dialog file as the pool realises it, for a given number of
// seconds: show_dialog FILE SECONDS. For screenshots of dialogs.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <string>

#include "dialogs/pool/dialog_pool.h"
#include "platform/dialogs/win_current_folder.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/system/windows_file_system.h"
#include "core/path_text.h"
#include "platform/ui/window_kit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Fewer than two arguments ends at once with exit code 2.
  if (__argc < 3) return 2;
  try {
    corvane::TWindowsFileSystem files;
    const corvane::TMessageTable messages;
    corvane::TWinDialogWindows windows(messages);
    corvane::TWinCurrentFolder currentFolder;
    corvane::dialogs::TDialogPool pool(files, windows, currentFolder);
    const std::string file = __argv[1];
    // The pool's folder is the folder of the dialog file.
    pool.Create(std::string(corvane::FolderPart(file)));
    pool.Load("0", file);
    pool.Find("0")->window->Show();
    // A seconds value that atoi cannot read gives 0, so the dialog is shown only until the first
    // check.
    const DWORD end = GetTickCount() + 1000u * static_cast<DWORD>(std::atoi(__argv[2]));
    while (GetTickCount() < end) {
      corvane::HandlePendingMessages();
      Sleep(20);
    }
    return 0;
  } catch (const std::exception& error) {
    // A standard exception from loading or showing is reported in a message box, and the program
    // exits with 1.
    MessageBoxA(nullptr, error.what(), "show_dialog", MB_ICONERROR);
    return 1;
  }
}
