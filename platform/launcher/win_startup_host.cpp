/*
 * Serves each start-up request from Windows or from a helper: processor affinity through kernel32
 * bound at run time, the raw ANSI command line, the version resource of the system comctl32.dll,
 * the preparation windows, and extraction through the extractor given at construction.
 */
#include "platform/launcher/win_startup_host.h"

#include <windows.h>

#include "platform/file_version_resource.h"
#include "platform/launcher/preparation_windows.h"
#include "platform/system_library.h"

namespace corvane {

void TWinStartupHost::RestrictToFirstProcessor() {
  TSystemLibrary kernel("kernel32.dll");
  if (auto setAffinity = kernel.Bind<BOOL(WINAPI*)(HANDLE, DWORD_PTR)>("SetProcessAffinityMask")) {
    // Mask 1 keeps processor 0 only; when the export cannot be bound the affinity stays as it was.
    setAffinity(GetCurrentProcess(), 1);
  }
}

std::string TWinStartupHost::RawCommandLine() { return GetCommandLineA(); }

std::optional<TFileVersion> TWinStartupHost::CommonControlsVersion() {
  return ReadFileVersionResource(SystemLibraryPath("comctl32.dll"));
}

std::unique_ptr<TPreparationWindows> TWinStartupHost::ShowPreparation(const std::string& splashPicture,
                                                                      const TMessageTable& messages) {
  return ShowPreparationWindows(splashPicture, messages);
}

bool TWinStartupHost::ExtractArchive(const std::string& archive, const std::string& destination) {
  // An empty extractor makes every extraction report false instead of being called.
  return extractor_ && extractor_(archive, destination);
}

}  // namespace corvane
