// "Extract 7Zip Archive" and "Run Light Mode Setup" in scripts run by the
// interpreter, with the archive library, files, threads and programs faked.
#include "media/archive_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/tests/mini_pe.h"
#include "media/tests/fake_archive_library.h"
#include "media/tests/fake_media.h"
#include "tests/support/fake_file_system.h"
#include "script/tests/script_fixture.h"

namespace corvane {
namespace {

using test::TFakeLibrary;
using test::TFakePrograms;
using test::TFakeWorkers;
using test::TLine;
using test::TScriptRunner;

// Parameter lines in order: archive, destination, result variable, password, overwrite, keep
// folders; the last two default to TRUE.
TLine Extract(std::string archive, std::string destination, std::string result, std::string password = "",
              std::string overwrite = "TRUE", std::string folders = "TRUE") {
  return {"Extract 7Zip Archive",
          {std::move(archive), std::move(destination), std::move(result), std::move(password), std::move(overwrite),
           std::move(folders)}};
}

// A run's surroundings: the interpreter with the commands, and the fakes.
struct TCommandBed {
  // With threaded false the fake workers finish the work inside Start. With true the work runs
  // while the interpreter waits, so the threaded tests poll for what the wait publishes.
  explicit TCommandBed(bool threaded = false) : workers(threaded) {
    // Both entries are listed, and the extraction's selection covers both.
    library.entries = test::EntriesNamed({"Plugins\\helper.dll", "readme.txt"});
    RegisterArchiveCommands(runner.commands, services);
  }

  TScriptRunner runner;
  TFakeLibrary library;
  test::TFakeFileSystem files;
  TFakeWorkers workers;
  TFakePrograms programs;
  // Declared last, since members are built in order and services takes references to the fakes
  // above.
  TArchiveCommandServices services{library, files, workers, programs};
};

class ArchiveCommandsTest : public ::testing::Test, public TCommandBed {};

TEST_F(ArchiveCommandsTest, ExtractsWithItsParameterLinesAndStoresSuccess) {
  // Doubled backslashes in a line come out as one: C:\out\\sub becomes C:\out\sub in the
  // destination check.
  runner.Run({test::Set("SRC", "C:\\\\media\\\\"), test::Set("PASS", "secret"),
              Extract("$SRC$\\\\data.7z", "C:\\out\\\\sub", "outcome", "$PASS$", "-1", "true"), test::Trace("next")});
  EXPECT_EQ(runner.ErrorShown(), "");
  EXPECT_EQ(library.extractCalls, 1);
  EXPECT_EQ(library.destination, "C:\\out\\sub");
  EXPECT_EQ(library.extractPassword, "secret");
  EXPECT_EQ(library.selection, std::vector<std::string>({"Plugins\\helper.dll", "readme.txt"}));
  EXPECT_EQ(library.folders, kArchiveKeepFolders);
  EXPECT_TRUE(files.folders.count("C:\\out\\sub")) << "the destination is made first";
  // Created under the upper-case name, and the script went on.
  EXPECT_EQ(runner.Value("OUTCOME"), "SUCCESS");
  EXPECT_EQ(runner.Trace(), "next");
  EXPECT_EQ(workers.started, 1);
  // The busy flag is set only while the job runs.
  EXPECT_FALSE(runner.engine.flags.busy);
}

TEST_F(ArchiveCommandsTest, BooleanLinesFollowTheTrueRule) {
  struct TCase {
    const char* text;
    bool isTrue;
  };
  // Only these texts are checked: true, TRUE and -1 count as true; 1, FALSE and an empty line
  // count as false.
  for (const TCase& c : {TCase{"true", true}, TCase{"TRUE", true}, TCase{"-1", true}, TCase{"1", false},
                         TCase{"FALSE", false}, TCase{"", false}}) {
    int answer = 0;
    // The overwrite answer is read inside the library call, where the extraction asks it.
    library.duringCall = [&](TArchiveCallbacks& callbacks) { answer = callbacks.OverwriteAnswer(); };
    runner.Run({Extract("a.7z", "C:\\out", "", "", c.text, c.text)});
    EXPECT_EQ(answer, c.isTrue ? kArchiveAnswerReplaceAll : kArchiveAnswerKeepExisting) << c.text;
    EXPECT_EQ(library.folders, c.isTrue ? kArchiveKeepFolders : kArchiveFlatFolders) << c.text;
  }
}

TEST_F(ArchiveCommandsTest, FailuresGoIntoTheResultVariableAndTheScriptGoesOn) {
  struct TCase {
    const char* name;
    std::function<void(TFakeLibrary&)> arrange;
    const char* result;
  };
  // Each case makes the library fail in another way. Its lastError 1001 with no listing becomes a
  // message text, 1008 becomes #1008, and a throw becomes text in the variable rather than a
  // script error.
  const TCase cases[] = {
      {"missing archive",
       [](TFakeLibrary& l) {
         l.entries.reset();
         l.lastError = 1001;
       },
       "The archive file was not found"},
      {"wrong password",
       [](TFakeLibrary& l) {
         l.extractResult = false;
         l.lastError = 1008;
       },
       "#1008"},
      {"exception", [](TFakeLibrary& l) { l.throwInCall = true; }, "out of luck"},
  };
  for (const TCase& c : cases) {
    // Reset, since one case's arrange would otherwise carry into the next.
    library = TFakeLibrary();
    library.entries = test::EntriesNamed({"readme.txt"});
    c.arrange(library);
    // OUTCOME starts as stale to show the failure text replaces it.
    runner.Run({test::Set("OUTCOME", "stale"), Extract("a.7z", "C:\\out", "OUTCOME"), test::Trace("next")});
    EXPECT_EQ(runner.ErrorShown(), "") << c.name;
    EXPECT_EQ(runner.Value("OUTCOME"), c.result) << c.name;
    EXPECT_EQ(runner.Trace(), "next") << c.name;
  }
}

// With no result variable the extraction still happens and nothing is reported as an error.
TEST_F(ArchiveCommandsTest, AnEmptyResultLineStillExtractsAndStoresNothing) {
  runner.Run({Extract("a.7z", "C:\\out", "")});
  EXPECT_EQ(library.extractCalls, 1);
  EXPECT_EQ(runner.ErrorShown(), "");
}

TEST_F(ArchiveCommandsTest, SilentRunsBlockOnTheWorker) {
  runner.engine.flags.silent = true;
  runner.Run({test::Set("SILENT", "TRUE"), Extract("a.7z", "C:\\out", "R")});
  EXPECT_EQ(runner.Value("R"), "SUCCESS");
  EXPECT_EQ(runner.host.messagesHandled, 0);
  // The worker was done inside Start, so nothing was left to wait for.
  EXPECT_TRUE(runner.host.workersWaitedFor.empty());
  // Done wakes the wake window (no progress window: 0) and the application window.
  EXPECT_EQ(workers.Wakes(), std::vector<TWindowHandle>({0, 0}));
}

class ThreadedArchiveCommandsTest : public ::testing::Test, public TCommandBed {
protected:
  ThreadedArchiveCommandsTest() : TCommandBed(true) {}
};

// Polls until the condition holds, for at most ten seconds.
template <typename TCondition>
bool Eventually(TCondition condition) {
  // A timeout returns false, so a broken wait fails the test instead of hanging it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(ThreadedArchiveCommandsTest, ShowsTheJobsProgressWhileBusy) {
  bool shown = false;
  bool busy = false;
  library.duringCall = [&](TArchiveCallbacks& callbacks) {
    // The first library call is the listing; only the extraction reports progress.
    if (library.extractCalls == 0) return;  // the listing before
    // 50 of 200 bytes gives 50 * 100 / 200 + 1 = 26 percent, and only the file name part reaches
    // the text.
    callbacks.Progress("Plugins\\helper.dll", 50, 200);
    // Polled, since the text is published by the interpreter's wait loop while this call is still
    // running.
    shown = Eventually([&] { return runner.engine.progress.Snapshot().text == "Unpacking\rhelper.dll, 26% complete"; });
    busy = runner.engine.flags.busy;
  };
  runner.Run({test::Set("PROGRESSTEXT", "Unpacking"), Extract("a.7z", "C:\\out", "R")});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(busy);
  EXPECT_EQ(runner.engine.progress.Snapshot(), (TProgressValues{"Unpacking\rhelper.dll, 26% complete", 0, 100, 26}));
  EXPECT_FALSE(runner.engine.flags.busy);
  EXPECT_EQ(runner.Value("R"), "SUCCESS");
}

TEST_F(ThreadedArchiveCommandsTest, CancelStopsTheExtraction) {
  library.duringCall = [&](TArchiveCallbacks& callbacks) {
    if (library.extractCalls == 0) return;
    // Progress answers false once the run's cancel has been passed on to the job.
    const bool stopped = Eventually([&] { return !callbacks.Progress("big.bin", 1, 2); });
    library.extractResult = !stopped;
    // The failure code is stored as #1011 in the result variable.
    library.lastError = 1011;
  };
  // ABORT set to TRUE is what the wait passes on as a cancel.
  runner.Run({test::Set("ABORT", "TRUE"), Extract("a.7z", "C:\\out", "R"), test::Trace("next")});
  EXPECT_EQ(runner.Value("R"), "#1011");
  EXPECT_EQ(runner.Trace(), "next");
}

TEST_F(ThreadedArchiveCommandsTest, AScriptErrorWhileWaitingStopsTheWorkerFirst) {
  bool stopped = false;
  library.duringCall = [&](TArchiveCallbacks& callbacks) {
    if (library.extractCalls == 0) return;
    stopped = Eventually([&] { return !callbacks.Progress("big.bin", 1, 2); });
  };
  // PROGRESSTEXT is gone: the wait loop's first progress line is a script error.
  runner.commands.Register("Forget", [](TRunContext& run) {
    run.Store().Clear();
    // ABORT is defined again, so only the progress text is missing when the wait needs it.
    run.Store().Define("ABORT", "FALSE", "Test");
  });
  runner.Run({{"Forget", {}}, Extract("a.7z", "C:\\out", "R")});
  EXPECT_NE(runner.ErrorShown().find("PROGRESSTEXT"), std::string::npos) << runner.ErrorShown();
  // The worker saw the stop request before the error ended the run.
  EXPECT_TRUE(stopped);
}

// The engine's image ends at its last section; a symbol table follows it.
std::string EngineFile() {
  // The last section, at 0x300 with 0x80 bytes, ends the image at 0x380; SYMBOLS is the appended
  // data that is cut off.
  const test::TBytes image = test::MiniPe(0xE0, {{0x200, 0x100}, {0x300, 0x80}});
  return std::string(image.begin(), image.end()) + "SYMBOLS";
}

// The engine's folder also holds the kel.dll that PlaceArchiveLibrary copies.
constexpr const char* kEngine = "C:\\Users\\me\\kel1\\setup.exe";

// Parameter lines: script file, result variable, arguments, wait; wait defaults to TRUE.
TLine RunLight(std::string script, std::string result, std::string arguments = "", std::string wait = "TRUE") {
  return {"Run Light Mode Setup", {std::move(script), std::move(result), std::move(arguments), std::move(wait)}};
}

struct TLightModeBed : TCommandBed {
  explicit TLightModeBed(bool threaded = false) : TCommandBed(threaded) {
    runner.host.system.enginePath = kEngine;
    files.files[kEngine] = EngineFile();
    files.files["C:\\Users\\me\\kel1\\kel.dll"] = "KEL";
    files.files["C:\\light\\sub.exe"] = "CONTAINER";
  }
};

class LightModeTest : public ::testing::Test, public TLightModeBed {};

TEST_F(LightModeTest, RunsTheEngineImageWithTheScriptAndPutsEverythingBack) {
  test::TFakeFileSystem::TByPath<std::string> whileRunning;
  // A snapshot of the files taken while the setup runs, before the destructor restores them.
  programs.whileRunning = [&] { whileRunning = files.files; };
  // The exit code comes back as text in the result variable.
  programs.exitCode = 1603;
  runner.Run({test::Set("DIR", "C:\\\\light"), RunLight("$DIR$\\\\sub.exe", "code", "/s X=1", "-1")});
  ASSERT_EQ(programs.runs.size(), 1u);
  EXPECT_EQ(programs.runs[0].file, "C:\\light\\sub.exe");
  EXPECT_EQ(programs.runs[0].parameters, "/s X=1");
  EXPECT_TRUE(programs.runs[0].wait);
  EXPECT_FALSE(programs.runs[0].hidden);
  // The setup file starts with the engine's image without its symbol table, followed by the script
  // file's content.
  const std::string image = EngineFile().substr(0, 0x380);
  EXPECT_EQ(whileRunning["C:\\light\\sub.exe"], image + "CONTAINER");
  EXPECT_EQ(whileRunning["C:\\light\\sub.exe.nox"], "CONTAINER");
  EXPECT_EQ(whileRunning["C:\\light\\kel.dll"], "KEL");
  // The copied library, the kept original and the built file are all gone afterwards.
  EXPECT_EQ(files.files.count("C:\\light\\kel.dll"), 0u);
  EXPECT_EQ(files.files.count("C:\\light\\sub.exe.nox"), 0u);
  EXPECT_EQ(files.files.count("C:\\light\\sub.exe.to"), 0u);
  EXPECT_EQ(files.files["C:\\light\\sub.exe"], "CONTAINER");
  EXPECT_EQ(runner.Value("CODE"), "1603");
  EXPECT_FALSE(runner.engine.flags.busy);
}

// A plain test with its own threaded bed, so the progress can be watched while the program runs.
TEST(LightModeProgressTest, ShowsTheScriptsProgressWhileTheSetupRuns) {
  TLightModeBed bed(true);
  bool shown = false;
  bool busy = false;
  bed.programs.whileRunning = [&] {
    shown = Eventually([&] {
      // The progress shown comes from the script's PROGRESSTEXT and PROGRESS variables, at 40 of 0
      // to 100.
      return bed.runner.engine.progress.Snapshot() == TProgressValues{"Installing", 0, 100, 40};
    });
    busy = bed.runner.engine.flags.busy;
  };
  bed.runner.Run(
      {test::Set("PROGRESSTEXT", "Installing"), test::Set("PROGRESS", "40"), RunLight("C:\\light\\sub.exe", "CODE")});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(busy);
  EXPECT_FALSE(bed.runner.engine.flags.busy);
  // The fake program's default exit code is stored as 0.
  EXPECT_EQ(bed.runner.Value("CODE"), "0");
}

TEST(LightModeFailureTest, GiveMinusOneAndRunNothingHalfBuilt) {
  struct TCase {
    const char* name;
    std::function<void(TLightModeBed&)> arrange;
    std::size_t runs;
  };
  const TCase cases[] = {
      {"missing script file", [](TLightModeBed& t) { t.files.files.erase("C:\\light\\sub.exe"); }, 0},
      {"engine image unreadable", [](TLightModeBed& t) { t.files.files[kEngine] = "not a PE"; }, 0},
      {"program does not start", [](TLightModeBed& t) { t.programs.exitCode.reset(); }, 1},
  };
  for (const TCase& c : cases) {
    // A fresh bed for each case, since a case removes or changes files.
    TLightModeBed fresh;
    c.arrange(fresh);
    fresh.runner.Run({RunLight("C:\\light\\sub.exe", "CODE"), test::Trace("next")});
    EXPECT_EQ(fresh.runner.Value("CODE"), "-1") << c.name;
    EXPECT_EQ(fresh.programs.runs.size(), c.runs) << c.name;
    EXPECT_EQ(fresh.runner.Trace(), "next") << c.name;
    EXPECT_EQ(fresh.files.files.count("C:\\light\\sub.exe.to"), 0u) << c.name << ": nothing half-built is left";
  }
}

TEST_F(LightModeTest, AScriptBesideTheEngineLeavesItsArchiveLibraryAlone) {
  files.files["C:\\Users\\me\\kel1\\sub.exe"] = "CONTAINER";
  // The script sits beside the engine, so kel.dll is neither copied nor removed.
  runner.Run({RunLight("C:\\Users\\me\\kel1\\sub.exe", "CODE", "", "FALSE")});
  EXPECT_EQ(runner.Value("CODE"), "0");
  EXPECT_FALSE(programs.runs.at(0).wait);
  EXPECT_EQ(files.files["C:\\Users\\me\\kel1\\kel.dll"], "KEL");
}

}  // namespace
}  // namespace corvane
