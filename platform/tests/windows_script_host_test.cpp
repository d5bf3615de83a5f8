// The real host under Wine. Nothing here shows a message box (a silent run
// asks for none) and the restart request always goes to the test's own
// requester.
#include "platform/windows_script_host.h"
#include "platform/system/windows_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "core/script_container.h"
#include "script/command_table.h"
#include "script/core_commands.h"
#include "script/engine_context.h"
#include "script/interpreter.h"
#include "script/run_context.h"
#include "script/run_initialiser.h"
#include "script/tests/fake_setup_system.h"

namespace corvane {
namespace {

// Reads a string value in two calls, the first only for its size; a value of another type or a
// missing one gives nullopt.
std::optional<std::string> ReadRunValue(HKEY root, const std::string& name) {
  DWORD size = 0;
  if (RegGetValueA(root, kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::string data(size, '\0');
  if (RegGetValueA(root, kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, data.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The size counts bytes including the terminating zero, which is dropped here.
  data.resize(size > 0 ? size - 1 : 0);
  return data;
}

// The result is ignored: it only cleans up after a test.
void DeleteRunValue(HKEY root, const std::string& name) { RegDeleteKeyValueA(root, kRunKey, name.c_str()); }

TEST(WindowsScriptHost, WritesTheResumeEntryUnderTheRunKey) {
  TWindowsRegistry registry;
  ASSERT_TRUE(registry.Write({TRegistryRoot::CurrentUser, kRunKey}, "CVTEST01",
                             TRegistryValue::String("C:\\Setups\\setup.exe /s A=\"b c\"")));
  // Quotes and spaces in the command line come back unchanged.
  EXPECT_EQ(ReadRunValue(HKEY_CURRENT_USER, "CVTEST01"), "C:\\Setups\\setup.exe /s A=\"b c\"");
  DeleteRunValue(HKEY_CURRENT_USER, "CVTEST01");
  EXPECT_EQ(ReadRunValue(HKEY_CURRENT_USER, "CVTEST01"), std::nullopt);
}

TEST(WindowsScriptHost, LocaleDateTimeAndEnginePath) {
  TWindowsSystemFacts facts;
  EXPECT_FALSE(facts.CurrentDate().empty());
  // The time is formatted for the user's locale; the test expects its separator to be a colon.
  EXPECT_NE(facts.CurrentTime().find(':'), std::string::npos) << facts.CurrentTime();
  const std::string path = facts.EnginePath();
  // EnginePath is the process's own module, which here is the test executable.
  EXPECT_NE(path.find("script_host_test.exe"), std::string::npos) << path;
  EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, true) << path;
}

// GWLP_USERDATA holds the address of the test's counter, set before any message is posted; each
// WM_APP adds one.
LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    ++*reinterpret_cast<int*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WindowsScriptHost, HandlesQueuedWindowMessages) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = CountingProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "CorvaneHostTest";
  RegisterClassA(&windowClass);
  HWND window =
      CreateWindowExA(0, "CorvaneHostTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  int handled = 0;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled));
  // Neither pump call may request a restart; the callback fails the test if it runs.
  TWindowsMessageLoop loop([] { FAIL() << "restart requested"; });

  PostMessageA(window, WM_APP, 0, 0);
  PostMessageA(window, WM_APP, 0, 0);
  // Both posted messages are handled by one call.
  loop.HandlePendingMessages();
  EXPECT_EQ(handled, 2);
  loop.HandlePendingMessages();  // nothing queued: returns at once
  PostMessageA(window, WM_APP, 0, 0);
  loop.HandleOneMessage();
  EXPECT_EQ(handled, 3);
  DestroyWindow(window);
}

// Sets the flag only after 200 ms, so a true flag after the run proves WaitStep waited for the
// thread.
DWORD WINAPI SlowWorker(void* parameter) {
  Sleep(200);
  *static_cast<std::atomic<bool>*>(parameter) = true;
  return 0;
}

// A silent run of real commands through the real host.
class SilentRun : public ::testing::Test {
protected:
  int Run(TContainerSections sections) {
    RegisterCoreCommands(commands);
    const TScriptContainer container(std::move(sections));
    TInterpreter interpreter(engine, host, commands, {.initialiser = initialiser});
    return interpreter.Run(container, test::kTestPackagePath);
  }
  static void Add(TContainerSections& sections, std::string name, std::vector<std::string> parameters) {
    // The command's index is the GUID's last digit, e.g. the third command gets ...00000000002}.
    const std::string guid =
        "{00000000-0000-0000-0000-00000000000" + std::to_string(sections.commandNames.size()) + "}";
    sections.commandNames.push_back(std::move(name));
    sections.commandGuids.push_back(guid);
    sections.disabledMarks.emplace_back();
    // Each parameter block starts with its command's GUID, followed by that command's parameters.
    sections.parameterBlocks.push_back(guid);
    sections.parameterBlocks.insert(sections.parameterBlocks.end(), parameters.begin(), parameters.end());
  }

  TWindowsSystem system;
  // A silent start whose arguments are "/s"; the resume entry checked below ends with these
  // arguments.
  TEngineContext engine{TStartOptions{.silent = true, .argumentsText = "/s"}, system.letterCase};
  int restarts = 0;
  // Counts restart requests in place of restarting.
  TWindowsMessageLoop loop{[this] { ++restarts; }};
  TScriptHost host{loop, system.messageBox, system.registry, system.facts};
  TCommandTable commands;
  test::TFakeSetupSystem setupSystem;
  test::TFakeProductStart product;
  TEngineRunInitialiser initialiser{{.system = setupSystem, .product = product}};
};

TEST_F(SilentRun, ShowsNoMessageBoxesAndWaitsForWorkers) {
  std::atomic<bool> finished{false};
  HANDLE worker = CreateThread(nullptr, 0, SlowWorker, &finished, 0, nullptr);
  ASSERT_NE(worker, nullptr);
  // The test's own Wait command hands the worker thread to WaitStep.
  commands.Register("Wait", [worker](TRunContext& run) { run.WaitStep(worker); });
  TContainerSections sections;
  Add(sections, "Wait", {});
  Add(sections, "MessageBox", {"Caption", "Text", "0", "1", "ANSWER"});
  Add(sections, "If", {"ANSWER", "0", "OK", "FALSE"});  // undefined: the error is not shown either
  Add(sections, "End", {});
  EXPECT_EQ(Run(std::move(sections)), 0);
  EXPECT_TRUE(finished);
  // In a silent run the message box is not shown, so its answer variable is never set.
  EXPECT_FALSE(engine.store.Exists("ANSWER"));
  CloseHandle(worker);
}

TEST_F(SilentRun, RebootAndResumeWritesTheEntryAndRequestsARestart) {
  TContainerSections sections;
  // The resume entry is named after the product code's first group, as the expectation below reads
  // it.
  sections.productCode = "{C0FFEE42-1111-2222-3333-444455556666}";
  Add(sections, "Reboot and Resume", {});
  Add(sections, "Terminate with Exit Code", {"7"});
  EXPECT_EQ(Run(std::move(sections)), 0);
  // Terminating after Reboot and Resume still yields exit code 0, and exactly one restart is
  // requested.
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(ReadRunValue(HKEY_CURRENT_USER, "C0FFEE42"), system.facts.EnginePath() + " /s");
  DeleteRunValue(HKEY_CURRENT_USER, "C0FFEE42");
}

// Names match by the system's upper case for the ANSI code page, not ASCII's.
TEST_F(SilentRun, ANameDefinedInLowerCaseIsReadInUpperCase) {
  // The byte values below are letters only in that code page.
  if (GetACP() != 1252) GTEST_SKIP() << "the names are written in Windows-1252";
  TContainerSections sections;
  Add(sections, "Set Variable", {"\xE9t\xE9", "summer"});  // été
  // The reference spells the name in upper-case letters, so it is found only if case mapping
  // follows the code page.
  Add(sections, "Set Variable", {"SEEN", "$\xC9T\xC9$"});
  EXPECT_EQ(Run(std::move(sections)), 0);
  EXPECT_EQ(engine.store.Find("SEEN"), "summer");
}

}  // namespace
}  // namespace corvane
