// One owner for every kind of Windows handle: closed when it goes, movable,
// never copied.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <type_traits>
#include <utility>

namespace corvane {

// TClose: a function object that releases a valid handle and tells whether
// it could.
template <typename THandle, typename TClose>
class TOwnedHandle {
public:
  TOwnedHandle() = default;
  explicit TOwnedHandle(THandle handle) : handle_(handle) {}
  ~TOwnedHandle() { Close(); }
  TOwnedHandle(TOwnedHandle&& other) noexcept : handle_(other.Release()) {}
  TOwnedHandle& operator=(TOwnedHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;

  THandle Get() const { return handle_; }
  bool Valid() const {
    // Kernel calls answer failure with either of the two.
    if constexpr (std::is_same_v<THandle, HANDLE>) return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE;
    return handle_ != THandle{};
  }
  explicit operator bool() const { return Valid(); }
  // For calls that hand out a handle through a pointer; what was held is closed.
  THandle* Out() {
    Close();
    return &handle_;
  }
  void Reset(THandle handle = THandle{}) {
    Close();
    handle_ = handle;
  }
  THandle Release() { return std::exchange(handle_, THandle{}); }
  // Closing can be the moment a write fails; true when nothing was held.
  bool Close() {
    const bool closed = !Valid() || TClose{}(handle_);
    handle_ = THandle{};
    return closed;
  }

private:
  THandle handle_{};
};

namespace handle_close {
struct TKernel {
  bool operator()(HANDLE handle) const { return CloseHandle(handle) != 0; }
};
struct TFind {
  bool operator()(HANDLE search) const { return FindClose(search) != 0; }
};
struct TRegistryKey {
  bool operator()(HKEY key) const { return RegCloseKey(key) == ERROR_SUCCESS; }
};
struct TLibrary {
  bool operator()(HMODULE module) const { return FreeLibrary(module) != 0; }
};
struct TGdiObject {
  bool operator()(HGDIOBJ object) const { return DeleteObject(object) != 0; }
};
struct TIcon {
  bool operator()(HICON icon) const { return DestroyIcon(icon) != 0; }
};
struct TMemoryDc {
  bool operator()(HDC dc) const { return DeleteDC(dc) != 0; }
};
struct TWindow {
  bool operator()(HWND window) const { return DestroyWindow(window) != 0; }
};
struct TMenu {
  bool operator()(HMENU menu) const { return DestroyMenu(menu) != 0; }
};
struct TWindowStation {
  bool operator()(HWINSTA station) const { return CloseWindowStation(station) != 0; }
};
struct TComObject {
  bool operator()(IUnknown* object) const {
    object->Release();
    return true;
  }
};
struct TDesktop {
  bool operator()(HDESK desktop) const { return CloseDesktop(desktop) != 0; }
};
struct TService {
  bool operator()(SC_HANDLE service) const { return CloseServiceHandle(service) != 0; }
};
struct TLocalMemory {
  bool operator()(HLOCAL memory) const { return LocalFree(memory) == nullptr; }
};
struct TSid {
  bool operator()(PSID sid) const { return FreeSid(sid) == nullptr; }
};
}  // namespace handle_close

// Files, processes, threads, tokens.
using TKernelHandle = TOwnedHandle<HANDLE, handle_close::TKernel>;
using TFindHandle = TOwnedHandle<HANDLE, handle_close::TFind>;
using TRegistryKeyHandle = TOwnedHandle<HKEY, handle_close::TRegistryKey>;
using TLibraryHandle = TOwnedHandle<HMODULE, handle_close::TLibrary>;
using TGdiHandle = TOwnedHandle<HGDIOBJ, handle_close::TGdiObject>;
using TIconHandle = TOwnedHandle<HICON, handle_close::TIcon>;
using TMemoryDcHandle = TOwnedHandle<HDC, handle_close::TMemoryDc>;
using TWindowHandleOwner = TOwnedHandle<HWND, handle_close::TWindow>;
using TMenuHandle = TOwnedHandle<HMENU, handle_close::TMenu>;
using TSidHandle = TOwnedHandle<PSID, handle_close::TSid>;
// Service manager and service handles.
using TServiceHandle = TOwnedHandle<SC_HANDLE, handle_close::TService>;
// What the system handed out with LocalAlloc.
using TLocalMemoryHandle = TOwnedHandle<HLOCAL, handle_close::TLocalMemory>;
using TWindowStationHandle = TOwnedHandle<HWINSTA, handle_close::TWindowStation>;
using TDesktopHandle = TOwnedHandle<HDESK, handle_close::TDesktop>;
// A COM object's reference.
template <typename TInterface>
using TComReference = TOwnedHandle<TInterface*, handle_close::TComObject>;

}  // namespace corvane
