/*
 * Loads libraries at run time and binds their functions by name. A TSystemLibrary fixes its wide
 * path and lookup at construction, loads on first need under mutex_, and keeps each function
 * address it finds. RestrictLibrarySearch uses TSystemLibrary itself to reach
 * SetDefaultDllDirectories, so kernel32 is taken from the system folder.
 */
#include "platform/system_library.h"

#include "core/path_text.h"
#include "platform/ansi_text.h"

namespace corvane {
void RestrictLibrarySearch() {
  TSystemLibrary kernel("kernel32.dll");
  if (auto setDefault = kernel.Bind<BOOL(WINAPI*)(DWORD)>("SetDefaultDllDirectories")) {
    setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  SetDllDirectoryA("");  // drops the current folder even where the call above is missing
}

std::string SystemFolder() {
  std::string folder(MAX_PATH, '\0');
  // GetSystemDirectoryA answers the length without the zero, and zero on failure, which leaves the
  // folder empty.
  folder.resize(GetSystemDirectoryA(folder.data(), MAX_PATH));
  return WithTrailingBackslash(folder);
}

std::string SystemLibraryPath(const std::string& fileName) { return SystemFolder() + fileName; }

TSystemLibrary::TSystemLibrary(const std::string& fileName, TLookup lookup)
    : path_(WideFromAnsi(lookup == TLookup::SystemFolder ? SystemLibraryPath(fileName) : fileName)), lookup_(lookup) {}

TSystemLibrary::TSystemLibrary(std::wstring fullPath) : path_(std::move(fullPath)), lookup_(TLookup::SystemFolder) {}

bool TSystemLibrary::Load() {
  const std::lock_guard lock(mutex_);
  return LoadLocked();
}

unsigned long TSystemLibrary::LoadError() const {
  const std::lock_guard lock(mutex_);
  return loadError_;
}

bool TSystemLibrary::LoadLocked() {
  if (module_) return true;
  // A Manifest lookup goes through plain LoadLibraryW, so the activation context can redirect it;
  // the others use the altered search path, which looks for the library's dependencies in its own
  // folder and needs a full path to do so.
  module_.Reset(lookup_ == TLookup::Manifest ? LoadLibraryW(path_.c_str())
                                             : LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  // module_ stays empty on failure, so the next Load or Find tries again.
  loadError_ = module_ ? 0 : GetLastError();
  return static_cast<bool>(module_);
}

void TSystemLibrary::KeepLoaded() {
  const std::lock_guard lock(mutex_);
  module_.Release();
}

void* TSystemLibrary::Find(const std::string& function) {
  const std::lock_guard lock(mutex_);
  // A found address skips loading; a function that was not found is never cached and is looked up
  // again on each call.
  if (const auto known = addresses_.find(function); known != addresses_.end()) return known->second;
  if (!LoadLocked()) return nullptr;
  void* address = reinterpret_cast<void*>(GetProcAddress(module_.Get(), function.c_str()));
  if (address) addresses_.emplace(function, address);
  return address;
}

}  // namespace corvane
