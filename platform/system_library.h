// The one way the engine loads a library at run time and binds its
// functions by name. System libraries come from the system folder, always: a
// setup is often started from a downloads folder, where a planted library of
// a system name must never be picked up.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/win_handles.h"

namespace corvane {

// Run first thing in the process: later LoadLibrary calls search only the
// system folder (where the system supports it), never the current folder.
void RestrictLibrarySearch();

class TSystemLibrary {
public:
  enum class TLookup {
    SystemFolder,  // by full path
    // By name, for libraries the manifest redirects (common controls 6):
    // a full path would bypass the redirection. Only safe once
    // RestrictLibrarySearch has run.
    Manifest,
    // By the full path given (a plug-in); its own dependencies are looked
    // for beside it.
    FullPath,
  };
  // A library of the system folder, e.g. "msi.dll", or with FullPath the
  // library at that path; loaded on first use.
  explicit TSystemLibrary(const std::string& fileName, TLookup lookup = TLookup::SystemFolder);
  // A library by its full path (the engine's own, beside it).
  explicit TSystemLibrary(std::wstring fullPath);
  TSystemLibrary(const TSystemLibrary&) = delete;
  TSystemLibrary& operator=(const TSystemLibrary&) = delete;

  // Loads it unless loaded; a failed load is tried again on the next call.
  // A library already in the process is the same module: loading it again
  // only counts one more reference, given back when this object goes. Its
  // own dependencies are looked for beside it.
  bool Load();
  // The system's error code of the last failed load.
  unsigned long LoadError() const;

  // Leaves the library loaded for the rest of the process (a COM server
  // that registered itself).
  void KeepLoaded();

  // The function's address, looked up once; nullptr when the library or the
  // function is missing. Any thread may ask.
  void* Find(const std::string& function);
  template <typename F>
  F Bind(const std::string& function) {
    return reinterpret_cast<F>(Find(function));
  }

private:
  bool LoadLocked();

  const std::wstring path_;
  const TLookup lookup_;
  mutable std::mutex mutex_;
  TLibraryHandle module_;
  unsigned long loadError_ = 0;
  std::unordered_map<std::string, void*> addresses_;
};

std::string SystemFolder();  // with a trailing backslash
// The system folder's full path of a library: never a bare name, which the
// loader would also look for beside the setup, where a planted copy may wait.
std::string SystemLibraryPath(const std::string& fileName);

}  // namespace corvane
