/*
 * Carries out process-level actions on Windows: starting programs as the current or another user,
 * listing running programs and top-level windows, asking windows to close, registering COM servers
 * and type libraries, and running a shell tool while still handling window messages. Starting as
 * another user first grants that user's logon identity access to the engine's window station and
 * desktop. When that program is still running on return, the grant is parked in grants_ with its
 * process handle, under grantsLock_, and RevokeEnded drops it at the start of a later RunAs. The
 * thread that builds this object is the interpreter thread whose desktop is granted.
 */
#include "platform/actions/windows_process_system.h"

#include <windows.h>
#include <oleauto.h>
#include <tlhelp32.h>

#include <string>
#include <utility>

#include "core/path_text.h"
#include "platform/actions/shell_program_runner.h"
#include "platform/actions/user_object_access.h"
#include "platform/ansi_text.h"
#include "platform/com_apartment.h"
#include "platform/system_library.h"
#include "platform/ui/window_kit.h"

namespace corvane {

namespace {

// Modes 0, 2, 3 and 4 map to show commands; any other value, 1 included, starts the window hidden.
int ShowCommand(int windowMode) {
  switch (windowMode) {
    case 0:
      return SW_SHOWNORMAL;
    case 2:
      return SW_SHOWMAXIMIZED;
    case 3:
      return SW_SHOWMINIMIZED;
    case 4:
      return SW_SHOWMINNOACTIVE;
    default:
      return SW_HIDE;
  }
}

// NAME=VALUE lines as the system's block: each entry ended by a NUL, and a
// NUL after the last.
std::string EnvironmentBlock(const std::string& lines) {
  std::string block;
  std::size_t start = 0;
  // Worked: "A=1\r\nB=2" gives "A=1\0B=2\0\0"; the empty piece between \r and \n adds nothing, and
  // start stepping past the end stops the loop.
  while (start <= lines.size()) {
    std::size_t end = lines.find_first_of("\r\n", start);
    if (end == std::string::npos) end = lines.size();
    if (end > start) block.append(lines, start, end - start).push_back('\0');
    start = end + 1;
  }
  block.push_back('\0');
  return block;
}

std::string ObjectName(HANDLE object, const char* fallback) {
  DWORD size = 0;
  // A first call with no buffer reports the needed size in bytes, terminator included.
  GetUserObjectInformationA(object, UOI_NAME, nullptr, 0, &size);
  std::string name(size, '\0');
  if (size == 0 || !GetUserObjectInformationA(object, UOI_NAME, name.data(), size, &size)) return fallback;
  // Trimmed at the first NUL so the length excludes the terminator.
  name.resize(std::char_traits<char>::length(name.c_str()));
  return name.empty() ? fallback : name;
}

std::uint32_t ExitCodeOf(HANDLE process, bool wait) {
  if (wait) {
    // Polls once a second until the process ends; without wait the code is read at once, and a
    // running process reports STILL_ACTIVE.
    while (WaitForSingleObject(process, 1000) == WAIT_TIMEOUT) {
    }
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(process, &exitCode);
  return exitCode;
}

std::string Narrow(const wchar_t* text) { return text == nullptr ? std::string() : AnsiFromWide(text); }

// EnumWindows's callback: stdcall on 32-bit Windows, which a lambda is not.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  char className[256] = {};
  GetClassNameA(window, className, sizeof(className));
  // One extra char leaves room for the NUL; the title is then cut to the count actually copied,
  // which may be shorter if the title changed meanwhile.
  std::string title(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  title.resize(static_cast<std::size_t>(GetWindowTextA(window, title.data(), static_cast<int>(title.size()))));
  reinterpret_cast<std::vector<TTopWindow>*>(list)->push_back(
      {reinterpret_cast<TWindowHandle>(window), className, std::move(title)});
  // TRUE keeps the enumeration going over every top-level window.
  return TRUE;
}

class TTypeLibrary {
public:
  explicit TTypeLibrary(const std::string& path) {
    // REGKIND_NONE loads the library without registering it; on failure library_ stays null, and
    // Register and Unregister are only called after operator bool says it loaded.
    if (FAILED(LoadTypeLibEx(WideFromAnsi(path).c_str(), REGKIND_NONE, &library_))) library_ = nullptr;
  }
  ~TTypeLibrary() {
    if (library_) library_->Release();
  }
  TTypeLibrary(const TTypeLibrary&) = delete;
  TTypeLibrary& operator=(const TTypeLibrary&) = delete;

  bool Register(const std::string& path) {
    BSTR helpFile = nullptr;
    // Index -1 asks for the library's own documentation; the folder of its help file becomes the
    // help directory, or null when there is none.
    if (FAILED(library_->GetDocumentation(-1, nullptr, nullptr, nullptr, &helpFile))) helpFile = nullptr;
    const std::wstring helpFolder = WideFromAnsi(std::string(FolderPart(Narrow(helpFile))));
    SysFreeString(helpFile);
    std::wstring widePath = WideFromAnsi(path);
    return SUCCEEDED(RegisterTypeLib(library_, widePath.data(),
                                     helpFolder.empty() ? nullptr : const_cast<wchar_t*>(helpFolder.c_str())));
  }
  // Through the system's entry for it, where there is one.
  bool Unregister() {
    using TUnregister = HRESULT(WINAPI*)(REFGUID, WORD, WORD, LCID, SYSKIND);
    // UnRegisterTypeLib is bound by name at run time; when it can't be found, unregistering fails.
    TSystemLibrary automation("oleaut32.dll");
    const auto unregister = automation.Bind<TUnregister>("UnRegisterTypeLib");
    TLIBATTR* attributes = nullptr;
    if (unregister == nullptr || FAILED(library_->GetLibAttr(&attributes))) return false;
    // The library is identified by the id, version, locale and platform stored in its own
    // attributes.
    const bool done = SUCCEEDED(unregister(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                           attributes->lcid, attributes->syskind));
    library_->ReleaseTLibAttr(attributes);
    return done;
  }
  explicit operator bool() const { return library_ != nullptr; }

private:
  ITypeLib* library_ = nullptr;
};

}  // namespace

TWindowsProcessSystem::TWindowsProcessSystem() : interpreterThread_(GetCurrentThreadId()) {}

TWindowsProcessSystem::~TWindowsProcessSystem() = default;

void TWindowsProcessSystem::RevokeEnded() {
  const std::lock_guard lock(grantsLock_);
  // Erasing destroys the grant's access object, which revokes its entries; a failed wait also
  // counts as ended.
  std::erase_if(grants_,
                [](const TRunningGrant& grant) { return WaitForSingleObject(grant.process.Get(), 0) != WAIT_TIMEOUT; });
}

TRunAsOutcome TWindowsProcessSystem::RunAs(const TRunAsRequest& request) {
  RevokeEnded();
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(ShowCommand(request.windowMode));
  // Copied because CreateProcessA needs a writable command line.
  std::string commandLine = request.commandLine;
  std::string environment = request.environment.empty() ? std::string() : EnvironmentBlock(request.environment);
  // Null makes the new process inherit this one's environment; the block must outlive process
  // creation, which it does as a local of RunAs passed down to RunAsUser.
  void* environmentBlock = environment.empty() ? nullptr : environment.data();
  const char* folder = request.workingFolder.empty() ? nullptr : request.workingFolder.c_str();
  if (!request.user.empty()) return RunAsUser(request, startup, commandLine, environmentBlock, folder);

  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, environmentBlock,
                      folder, &startup, &started)) {
    return {TRunAsFailure{TRunAsStep::StartAsCurrentUser, GetLastError()}, 0};
  }
  // Both handles are closed on return, after the exit code has been read.
  const TKernelHandle process(started.hProcess);
  const TKernelHandle thread(started.hThread);
  return {std::nullopt, ExitCodeOf(process.Get(), request.wait)};
}

TRunAsOutcome TWindowsProcessSystem::RunAsUser(const TRunAsRequest& request, STARTUPINFOA& startup,
                                               std::string& commandLine, void* environment, const char* folder) {
  TKernelHandle token;
  if (!LogonUserA(request.user.c_str(), request.domain.c_str(), request.password.c_str(), LOGON32_LOGON_INTERACTIVE,
                  LOGON32_PROVIDER_DEFAULT, token.Out())) {
    return {TRunAsFailure{TRunAsStep::Logon, GetLastError()}, 0};
  }
  // Made before the objects are opened so that on an early return its destructor revokes whatever
  // was already granted, e.g. the station when the desktop grant fails.
  auto access = std::make_unique<TUserObjectAccess>(LogonSid(token.Get()));
  const std::string stationName = ObjectName(GetProcessWindowStation(), "WinSta0");
  // The interpreter thread's desktop is shared, not that of whichever thread calls RunAs.
  const std::string desktopName = ObjectName(GetThreadDesktop(interpreterThread_), "Default");
  // Opened with READ_CONTROL and WRITE_DAC, the rights Change needs to read and rewrite the access
  // list.
  if (!access->GrantStation(OpenWindowStationA(stationName.c_str(), FALSE, READ_CONTROL | WRITE_DAC))) {
    return {TRunAsFailure{TRunAsStep::WindowStation, GetLastError()}, 0};
  }
  if (!access->GrantDesktop(OpenDesktopA(desktopName.c_str(), 0, FALSE, READ_CONTROL | WRITE_DAC))) {
    return {TRunAsFailure{TRunAsStep::Desktop, GetLastError()}, 0};
  }
  // e.g. "WinSta0\Default", the station-qualified form lpDesktop takes.
  std::string desktop = stationName + "\\" + desktopName;
  std::string title = request.domain + request.user;
  startup.lpDesktop = desktop.data();
  startup.lpTitle = title.data();
  PROCESS_INFORMATION started{};
  if (!CreateProcessAsUserA(token.Get(), nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                            CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP, environment, folder, &startup, &started)) {
    return {TRunAsFailure{TRunAsStep::StartAsUser, GetLastError()}, 0};
  }
  TKernelHandle process(started.hProcess);
  const TKernelHandle thread(started.hThread);
  const std::uint32_t exitCode = ExitCodeOf(process.Get(), request.wait);
  // A program that really exits with code STILL_ACTIVE is parked too, until RevokeEnded sees it
  // has ended; otherwise access is destroyed on return and its entries revoked.
  if (exitCode == STILL_ACTIVE) {
    // Still running: the access goes once it has ended.
    const std::lock_guard lock(grantsLock_);
    grants_.push_back({std::move(process), std::move(access)});
  }
  return {std::nullopt, exitCode};
}

std::optional<std::vector<std::string>> TWindowsProcessSystem::ProcessPaths() {
  const TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::nullopt;
  std::vector<std::string> paths;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  // Collects the executable file names the snapshot reports; if Process32First fails the answer is
  // an empty list, not nullopt.
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
    paths.emplace_back(entry.szExeFile);
  }
  return paths;
}

std::vector<TTopWindow> TWindowsProcessSystem::TopLevelWindows() {
  std::vector<TTopWindow> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void TWindowsProcessSystem::AskToClose(TWindowHandle window) {
  const HWND target = reinterpret_cast<HWND>(window);
  // WM_CANCELMODE first ends any capture or menu mode so the close can be handled; both are
  // posted, so this doesn't wait for the window.
  PostMessageA(target, WM_CANCELMODE, 0, 0);
  PostMessageA(target, WM_CLOSE, 0, 0);
}

bool TWindowsProcessSystem::RegisterTypeLibrary(const std::string& path, TServerRegistration registration) {
  // COM stays initialised for the whole registration.
  const TComApartment com;
  TTypeLibrary library(path);
  if (!library) return false;
  return registration == TServerRegistration::Register ? library.Register(path) : library.Unregister();
}

bool TWindowsProcessSystem::StartServerProgram(const std::string& path, TServerRegistration registration) {
  const TComApartment com;
  // Quoting keeps a path with spaces as one argument, followed by the switch the server program
  // reads.
  std::string commandLine =
      "\"" + path + "\"" + (registration == TServerRegistration::Register ? " /regserver" : " /unregserver");
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    return false;
  }
  // The program is not waited for: true means only that it started, not that it registered.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

bool TWindowsProcessSystem::RegisterInProcessServer(const std::string& path, TServerRegistration registration) {
  using TServerEntry = HRESULT(STDAPICALLTYPE*)();
  const TComApartment com;
  TSystemLibrary library(path, TSystemLibrary::TLookup::FullPath);
  const auto entry = library.Bind<TServerEntry>(registration == TServerRegistration::Register ? "DllRegisterServer"
                                                                                              : "DllUnregisterServer");
  // Only S_OK counts; on success the DLL stays loaded after library goes out of scope, otherwise
  // it is unloaded on return.
  if (entry == nullptr || entry() != S_OK) return false;
  library.KeepLoaded();
  return true;
}

bool TWindowsProcessSystem::RunToolHandlingMessages(const std::string& file, const std::string& parameters) {
  const TComApartment com;
  const std::optional<TKernelHandle> process = LaunchThroughShell({file, parameters, true, true});
  if (!process) return false;
  // Launched, but with no process handle to wait on: counted as done.
  if (!*process) return true;
  do {
    // Messages are handled at least once and then about every second until the tool ends, so this
    // thread's windows keep responding.
    HandlePendingMessages();
  } while (WaitForSingleObject(process->Get(), 1000) == WAIT_TIMEOUT);
  return true;
}

std::string TWindowsProcessSystem::WindowsFolder() {
  std::string folder(MAX_PATH, '\0');
  // Resized to the count of characters written, so a failed call leaves an empty string before the
  // backslash is added.
  folder.resize(GetWindowsDirectoryA(folder.data(), MAX_PATH));
  return WithTrailingBackslash(folder);
}

}  // namespace corvane
