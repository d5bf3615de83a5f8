// setup.exe: process entry. Wires the start-up sequence to Windows and the
// interpreter, and returns the exit code to the system.
#include <windows.h>

#include "core/message_table.h"
#include "launcher/startup_sequence.h"
#include "dialogs/pool/dialog_pool.h"
#include "platform/dialogs/win_current_folder.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/launcher/engine_run.h"
#include "platform/launcher/win_startup_host.h"
#include "platform/system/windows_system.h"
#include "platform/media/codec_deployment_host.h"
#include "platform/system_library.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  corvane::RestrictLibrarySearch();  // before anything can load a library by name
  corvane::DeploySevenZipCodecsAtStart();

  corvane::TMessageTable messages;
  corvane::TWinStartupHost host(corvane::ExtractSetupResource);
  corvane::TWindowsSystem system;
  corvane::TWinDialogWindows dialogWindows(messages);
  corvane::TWinCurrentFolder currentFolder;
  corvane::dialogs::TDialogPool pool(system.files, dialogWindows, currentFolder);
  corvane::TPoolPreloader dialogs(pool);
  corvane::TStartupSequence sequence(
      {host, system.files, system.facts, system.messageBox, messages, dialogs,
       [&](const corvane::TScriptContainer& container, const corvane::TLaunchFacts& facts) {
         return corvane::RunScript(container, facts, messages, system, pool);
       }});
  return sequence.Run();
}
