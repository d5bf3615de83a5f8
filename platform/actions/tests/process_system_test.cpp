// The program and process commands' system under Wine: programs started and
// waited for, the process list, closing a window, registering servers.
#include "platform/actions/windows_process_system.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/path_text.h"
#include "core/text_rules.h"
#include "platform/actions/shell_program_runner.h"
#include "platform/actions/user_object_access.h"
#include "tests/support/fixture_paths.h"

namespace corvane {
namespace {

using test::WinePathOf;

// The child's path goes through WinePathOf, since these tests run under Wine.
std::string Child() { return WinePathOf(CORVANE_CHILD); }

std::string TemporaryFolder() {
  char temp[MAX_PATH + 1];
  GetTempPathA(sizeof(temp), temp);
  // The folder ends with a backslash. CreateDirectoryA failing because the folder exists is
  // ignored, so repeated calls return the same folder.
  const std::string folder = std::string(temp) + "programs-" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

std::string ReadText(const std::string& path) {
  // A missing file reads as empty text.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ShellProgramRunner, WaitsForTheExitCodeOrAnswersStillActive) {
  TShellProgramRunner runner;
  EXPECT_EQ(runner.Run({Child(), "exit 42", true, true}), 42u);
  // With the last field false, Run does not wait, so the child sleeping for 3 seconds is still
  // running and reports kStillActive. A missing file fails both launches and gives none.
  EXPECT_EQ(runner.Run({Child(), "sleep 3000 0", true, false}), kStillActive);
  EXPECT_EQ(runner.Run({TemporaryFolder() + "missing.exe", "", true, true}), std::nullopt);
}

TEST(RunAs, TheCurrentUsersProgramGetsFolderEnvironmentAndItsExitCode) {
  TWindowsProcessSystem system;
  const std::string folder = TemporaryFolder();
  const std::string out = folder + "env.txt";
  TRunAsRequest request;
  request.commandLine = "\"" + Child() + "\" env CORVANE_PROBE " + out;
  request.workingFolder = folder;
  // The child writes the variable's value, "|" and its current folder. The expected text drops the
  // folder's trailing backslash, as the current folder has none.
  request.environment = "CORVANE_PROBE=from block\r\nOTHER=1";
  request.windowMode = 1;
  request.wait = true;
  TRunAsOutcome outcome = system.RunAs(request);
  ASSERT_FALSE(outcome.failure.has_value());
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(ReadText(out), "from block|" + std::string(WithoutTrailingBackslash(folder)));

  request.commandLine = "\"" + Child() + "\" exit 17";
  request.wait = true;
  EXPECT_EQ(system.RunAs(request).exitCode, 17u);

  request.commandLine = "\"" + folder + "missing.exe\"";
  outcome = system.RunAs(request);
  ASSERT_TRUE(outcome.failure.has_value());
  // An executable that does not exist fails at the step that starts it as the current user.
  EXPECT_EQ(outcome.failure->step, TRunAsStep::StartAsCurrentUser);
}

TEST(ProcessPaths, ListTheRunningPrograms) {
  TWindowsProcessSystem system;
  const auto paths = system.ProcessPaths();
  ASSERT_TRUE(paths.has_value());
  bool found = false;
  for (const std::string& path : *paths)
    found = found || EqualIgnoringCase(FileNamePart(path), "PROCESS_SYSTEM_TEST.EXE");
  EXPECT_TRUE(found);
}

// A window on a thread of its own, closed the way "Terminate Program" asks.
TEST(TopLevelWindows, AWindowFoundByClassAndTitleClosesWhenAsked) {
  // Atomics are used because the handle and the closed flag are written on the owner thread and
  // read on this one.
  std::atomic<HWND> window = nullptr;
  std::atomic<bool> closed = false;
  std::thread owner([&] {
    WNDCLASSA windowClass{};
    // DefWindowProcA destroys the window on WM_CLOSE, after which IsWindow turns false and the
    // message loop ends.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CorvaneTerminateTest";
    RegisterClassA(&windowClass);
    window = CreateWindowA("CorvaneTerminateTest", "Please close me", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
    MSG message;
    while (IsWindow(window.load()) && GetMessageA(&message, nullptr, 0, 0) > 0)
      DispatchMessageA(&message);
    closed = true;
  });
  // Waits until the owner thread has created the window.
  while (window.load() == nullptr)
    Sleep(10);
  TWindowsProcessSystem system;
  TWindowHandle found = 0;
  for (const TTopWindow& top : system.TopLevelWindows()) {
    if (top.className == "CorvaneTerminateTest" && top.title == "Please close me") found = top.window;
  }
  ASSERT_EQ(found, reinterpret_cast<TWindowHandle>(window.load()));
  system.AskToClose(found);
  // Allows up to 500 × 10 ms, that is 5 seconds, for the window to close.
  for (int i = 0; i < 500 && !closed; ++i)
    Sleep(10);
  EXPECT_TRUE(closed);
  // If the window is still open, WM_QUIT makes GetMessageA return 0 so that join does not hang.
  if (!closed) PostMessageA(window.load(), WM_QUIT, 0, 0);
  owner.join();
}

TEST(RegisterLibrary, AnInProcessServerRegistersItselfAndAMissingTypeLibraryFails) {
  TWindowsProcessSystem system;
  const std::string server = TemporaryFolder() + "com_server.dll";
  // The server writes its marker beside its own file, so it is copied into the temporary folder
  // first.
  ASSERT_TRUE(CopyFileA(WinePathOf(CORVANE_COM_SERVER).c_str(), server.c_str(), FALSE));
  EXPECT_TRUE(system.RegisterInProcessServer(server, TServerRegistration::Register));
  EXPECT_NE(GetFileAttributesA((server + ".registered").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(system.RegisterInProcessServer(server, TServerRegistration::Unregister));
  EXPECT_EQ(GetFileAttributesA((server + ".registered").c_str()), INVALID_FILE_ATTRIBUTES);
  // The child program exports no DllRegisterServer, so registering it fails.
  EXPECT_FALSE(system.RegisterInProcessServer(WinePathOf(CORVANE_CHILD), TServerRegistration::Register))
      << "no such export";
  EXPECT_FALSE(system.RegisterTypeLibrary(TemporaryFolder() + "missing.tlb", TServerRegistration::Register));
  const std::string stdole = system.WindowsFolder() + "system32\\stdole2.tlb";
  // stdole2.tlb is tried only on systems that have it.
  if (GetFileAttributesA(stdole.c_str()) != INVALID_FILE_ATTRIBUTES) {
    EXPECT_TRUE(system.RegisterTypeLibrary(stdole, TServerRegistration::Register));
  }
}

TEST(RunTool, WaitsWhileHandlingMessages) {
  TWindowsProcessSystem system;
  // The child sleeps 1.5 seconds, which gives the message-handling wait something to wait for. A
  // missing tool gives false.
  EXPECT_TRUE(system.RunToolHandlingMessages(Child(), "sleep 1500 0"));
  EXPECT_FALSE(system.RunToolHandlingMessages(TemporaryFolder() + "no-ngen.exe", ""));
}

// Whether the object's access list holds an entry for sid; none when the
// list cannot be read or is absent (everyone may enter).
std::optional<bool> HasEntryFor(HANDLE object, PSID sid) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // SE_WINDOW_OBJECT covers both window stations and desktops.
  if (GetSecurityInfo(object, SE_WINDOW_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                      &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<bool> found;
  // A null list with success means there is no access list at all, and found stays none.
  if (list != nullptr) {
    found = false;
    for (DWORD i = 0; i < list->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* entry = nullptr;
      // Only access-allowed entries are compared. SidStart is where the entry's SID begins.
      if (GetAce(list, i, reinterpret_cast<void**>(&entry)) && entry->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
          EqualSid(&entry->SidStart, sid)) {
        found = true;
      }
    }
  }
  // list points inside descriptor, so the descriptor is freed only after the loop.
  LocalFree(descriptor);
  return found;
}

// The other user's logon identity gets an entry of its own in the window
// station's and the desktop's access lists, which goes with the program.
TEST(UserObjectAccess, GrantsTheLogonIdentityAloneAndTakesItBack) {
  PSID raw = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidA("S-1-5-5-0-424242", &raw));
  // The SID is copied into a byte vector so the LocalFree'd original is not needed afterwards.
  std::vector<BYTE> sid(static_cast<BYTE*>(raw), static_cast<BYTE*>(raw) + GetLengthSid(raw));
  LocalFree(raw);
  const TWindowStationHandle station(OpenWindowStationA("WinSta0", FALSE, READ_CONTROL | WRITE_DAC));
  const TDesktopHandle desktop(OpenDesktopA("Default", 0, FALSE, READ_CONTROL | WRITE_DAC));
  ASSERT_TRUE(station && desktop);
  // The test is skipped where the station's access list cannot be read or is absent.
  if (!HasEntryFor(station.Get(), sid.data()).has_value()) {
    GTEST_SKIP() << "this system keeps no readable access list on its window station";
  }
  {
    // The grants last for this block. The checks after it show that ending access removes both
    // entries.
    TUserObjectAccess access(sid);
    ASSERT_TRUE(access.GrantStation(OpenWindowStationA("WinSta0", FALSE, READ_CONTROL | WRITE_DAC)));
    ASSERT_TRUE(access.GrantDesktop(OpenDesktopA("Default", 0, FALSE, READ_CONTROL | WRITE_DAC)));
    EXPECT_EQ(HasEntryFor(station.Get(), sid.data()), true);
    EXPECT_EQ(HasEntryFor(desktop.Get(), sid.data()), true);
  }
  EXPECT_EQ(HasEntryFor(station.Get(), sid.data()), false);
  EXPECT_EQ(HasEntryFor(desktop.Get(), sid.data()), false);
  // An empty SID grants nothing, so GrantStation reports false.
  EXPECT_FALSE(TUserObjectAccess({}).GrantStation(OpenWindowStationA("WinSta0", FALSE, READ_CONTROL | WRITE_DAC)))
      << "no logon identity: nothing is opened to anyone";
}

}  // namespace
}  // namespace corvane
