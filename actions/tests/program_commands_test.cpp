// The program and process commands over a fake system: what they ask of
// Windows and what they store.
#include "actions/program_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script/tests/script_fixture.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_workers.h"

namespace corvane::test {
namespace {

// Records every request it gets and answers from its public fields, so a test sets the outcome
// first and inspects the recorded calls afterwards.
class TFakeProcesses final : public TProcessSystem {
public:
  TRunAsOutcome RunAs(const TRunAsRequest& request) override {
    runAs.push_back(request);
    return runAsOutcome;
  }
  std::optional<std::vector<std::string>> ProcessPaths() override { return processes; }
  std::vector<TTopWindow> TopLevelWindows() override { return windows; }
  void AskToClose(TWindowHandle window) override { closed.push_back(window); }
  bool RegisterTypeLibrary(const std::string& path, TServerRegistration r) override { return Note("tlb", path, r); }
  bool StartServerProgram(const std::string& path, TServerRegistration r) override { return Note("exe", path, r); }
  bool RegisterInProcessServer(const std::string& path, TServerRegistration r) override { return Note("dll", path, r); }
  bool RunToolHandlingMessages(const std::string& file, const std::string& parameters) override {
    tools.push_back(file + " " + parameters);
    return true;
  }
  std::string WindowsFolder() override { return "C:\\Windows\\"; }

  // Logs each registration as the kind, " + " to register or " - " to unregister, and the path,
  // then answers with registrationSucceeds.
  bool Note(const std::string& kind, const std::string& path, TServerRegistration r) {
    registrations.push_back(kind + (r == TServerRegistration::Register ? " + " : " - ") + path);
    return registrationSucceeds;
  }

  TRunAsOutcome runAsOutcome;
  std::vector<TRunAsRequest> runAs;
  // Starts as an empty list rather than nullopt, so by default the list can be read and no process
  // is running.
  std::optional<std::vector<std::string>> processes = std::vector<std::string>{};
  std::vector<TTopWindow> windows;
  std::vector<TWindowHandle> closed;
  std::vector<std::string> registrations;
  bool registrationSucceeds = true;
  std::vector<std::string> tools;
};

class TFakeRunner final : public TProgramRunner {
public:
  // Records each start and answers with exitCode; Run Program stores a nullopt answer as -1.
  std::optional<uint32_t> Run(const TProgramStart& start) override {
    starts.push_back(start);
    return exitCode;
  }
  std::optional<uint32_t> exitCode = 0;
  std::vector<TProgramStart> starts;
};

// Members are built in declaration order, so services holds the fakes before the constructor body
// registers the commands.
struct TProgramFixture {
  TProgramFixture() { RegisterProgramCommands(runner.commands, services); }
  TScriptRunner runner;
  TFakeRunner programs;
  TFakeProcesses processes;
  TFakeWorkers workers;
  TFakeFileSystem files;
  TProgramCommandServices services{programs, processes, workers, files};
};

TEST(RunProgram, StartsThroughTheWorkerAndStoresTheExitCode) {
  struct {
    std::optional<uint32_t> exitCode;
    const char* stored;
  } cases[] = {{7, "7"}, {kStillActive, "259"}, {std::nullopt, "-1"}};
  for (const auto& c : cases) {
    TProgramFixture f;
    f.programs.exitCode = c.exitCode;
    f.runner.Run(
        {Set("DIR", "C:\\\\Tools"), {"Run Program", {"$DIR$\\\\tool.exe", "TRUE", "/x $DIR$", "FALSE", "Code"}}});
    ASSERT_EQ(f.programs.starts.size(), 1u);
    EXPECT_EQ(f.programs.starts[0].file, "C:\\Tools\\tool.exe");
    EXPECT_EQ(f.programs.starts[0].parameters, "/x C:\\Tools");
    EXPECT_TRUE(f.programs.starts[0].hidden);
    EXPECT_FALSE(f.programs.starts[0].wait);
    EXPECT_EQ(f.runner.Value("Code"), c.stored);
    // The start goes through the worker exactly once, even though wait is FALSE.
    EXPECT_EQ(f.workers.started, 1);
  }
}

TEST(RunProgramAs, BuildsTheRequestAndStoresTheResultCode) {
  TProgramFixture f;
  f.processes.runAsOutcome.exitCode = 3;
  f.runner.Run({{"Run Program As",
                 {"C:\\App\\app.exe", "C:\\Work", "-a b", "2", "joe", "secret", "DOM", "RESULT", "TRUE", "A=1"}}});
  ASSERT_EQ(f.processes.runAs.size(), 1u);
  const TRunAsRequest& request = f.processes.runAs[0];
  // The file is quoted, and the parameters follow after one blank.
  EXPECT_EQ(request.commandLine, "\"C:\\App\\app.exe\" -a b");
  EXPECT_EQ(request.workingFolder, "C:\\Work");
  EXPECT_EQ(request.windowMode, 2);
  EXPECT_EQ(request.user, "joe");
  EXPECT_EQ(request.password, "secret");
  EXPECT_EQ(request.domain, "DOM");
  EXPECT_TRUE(request.wait);
  EXPECT_EQ(request.environment, "A=1");
  EXPECT_EQ(f.runner.Value("RESULT"), "3");
}

// Wine cannot log a user on (its LogonUser is a stub), so the mapping of the
// system's answers is shown here.
TEST(RunProgramAs, EveryFailureHasItsNegativeCode) {
  // Each pair of failed step and system error maps to its own negative result code.
  struct {
    TRunAsStep step;
    unsigned long error;
    std::int32_t code;
  } cases[] = {
      {TRunAsStep::Logon, 1314, -2},       {TRunAsStep::Logon, 1326, -3},
      {TRunAsStep::Logon, 5, -4},          {TRunAsStep::Logon, 1327, -5},
      {TRunAsStep::WindowStation, 5, -6},  {TRunAsStep::Desktop, 5, -7},
      {TRunAsStep::StartAsUser, 1314, -8}, {TRunAsStep::StartAsUser, 2, -9},
      {TRunAsStep::StartAsUser, 3, -10},   {TRunAsStep::StartAsCurrentUser, 2, -11},
  };
  for (const auto& c : cases) {
    TProgramFixture f;
    f.processes.runAsOutcome.failure = TRunAsFailure{c.step, c.error};
    f.runner.Run({{"Run Program As", {"app.exe", "", "", "0", "joe", "wrong", "", "RESULT", "TRUE", ""}}});
    EXPECT_EQ(f.runner.Value("RESULT"), std::to_string(c.code)) << c.error;
  }
  // A user name on the 9x family: -1, nothing started.
  TProgramFixture f;
  f.runner.host.system.ntFamily = false;
  f.runner.Run({{"Run Program As", {"app.exe", "", "", "0", "joe", "", "", "RESULT", "TRUE", ""}}});
  EXPECT_EQ(f.runner.Value("RESULT"), "-1");
  EXPECT_TRUE(f.processes.runAs.empty());
}

TEST(TerminateProgram, AsksTheFirstMatchingWindowOncePerPassAndNothingForTwoEmptyLines) {
  // A tray window with no title and two Notepad windows whose titles differ.
  const std::vector<TTopWindow> windows = {
      {1, "Shell_TrayWnd", ""}, {2, "NotepadClass", "readme - Notepad"}, {3, "NotepadClass", "other - Notepad"}};
  struct {
    const char* title;
    const char* className;
    std::vector<TWindowHandle> closed;
  } cases[] = {
      {"Notepad", "Notepad", std::vector<TWindowHandle>(10, 2)},
      {"other", "", std::vector<TWindowHandle>(10, 3)},
      {"", "Tray", std::vector<TWindowHandle>(10, 1)},
      {"notepad", "", {}},  // case-sensitive
      {"", "", {}},
  };
  for (const auto& c : cases) {
    TProgramFixture f;
    f.processes.windows = windows;
    f.runner.Run({{"Terminate Program", {c.title, c.className}}});
    EXPECT_EQ(f.processes.closed, c.closed) << c.title << "/" << c.className;
  }
}

TEST(CheckProcess, ComparesFileNamesInAnyCase) {
  struct {
    std::optional<std::vector<std::string>> processes;
    const char* name;
    const char* result;
  } cases[] = {
      {std::vector<std::string>{"C:\\Windows\\NOTEPAD.EXE"}, "notepad.exe", "TRUE"},
      {std::vector<std::string>{"C:\\Windows\\notepad.exe.bak", "C:\\x\\pad.exe"}, "notepad.exe", "FALSE"},
      {std::nullopt, "notepad.exe", "FALSE"},
  };
  for (const auto& c : cases) {
    TProgramFixture f;
    f.processes.processes = c.processes;
    f.runner.Run({{"Check Process", {c.name, "Running"}}});
    EXPECT_EQ(f.runner.Value("Running"), c.result) << c.name;
  }
}

TEST(RegisterLibrary, TheExtensionChoosesHowAndAMissingTypeLibraryIsFalse) {
  struct {
    const char* path;
    const char* reg;
    bool exists;
    const char* asked;
    const char* result;
  } cases[] = {
      {"C:\\x\\types.TLB", "TRUE", true, "tlb + C:\\x\\types.TLB", "TRUE"},
      {"C:\\x\\types.tlb", "TRUE", false, nullptr, "FALSE"},
      {"C:\\x\\server.Exe", "FALSE", false, "exe - C:\\x\\server.Exe", "TRUE"},
      {"C:\\x\\server.ocx", "TRUE", false, "dll + C:\\x\\server.ocx", "TRUE"},
  };
  for (const auto& c : cases) {
    TProgramFixture f;
    if (c.exists) f.files.Put(c.path, "");
    f.runner.Run({{"Register Library", {c.path, c.reg, "Done"}}});
    EXPECT_EQ(f.processes.registrations, c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
    EXPECT_EQ(f.runner.Value("Done"), c.result) << c.path;
  }
  TProgramFixture f;
  // A failing registration call stores FALSE.
  f.processes.registrationSucceeds = false;
  f.runner.Run({{"Register Library", {"C:\\x\\server.dll", "TRUE", "Done"}}});
  EXPECT_EQ(f.runner.Value("Done"), "FALSE");
}

TEST(GenerateNativeImages, RunsEachInstalledToolAndSkipsTheOthers) {
  TProgramFixture f;
  // Only this tool sits below the Windows folder that the fake reports, so it alone runs, with
  // install and the quoted library path.
  f.files.Put("C:\\Windows\\Microsoft.NET\\Framework\\v2.0.50727\\ngen.exe", "");
  f.runner.Run({{"Generate Native Images", {"C:\\App\\lib.dll"}}});
  EXPECT_EQ(f.processes.tools,
            std::vector<std::string>{
                "C:\\Windows\\Microsoft.NET\\Framework\\v2.0.50727\\ngen.exe install \"C:\\App\\lib.dll\""});
}

}  // namespace
}  // namespace corvane::test
