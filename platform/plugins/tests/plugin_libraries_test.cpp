// Plug-in libraries as the engine calls them: the two calls, progress and
// cancel, crashes that end only the call, and loading by full path only.
#include "platform/plugins/windows_plugin_libraries.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/plugins/crash_guard.h"
#include "script/comma_text.h"
#include "tests/support/fixture_paths.h"

namespace corvane {
namespace {

using test::WinePathOf;

// The store every call starts from unless another is passed; the expected results name KEEP and
// GONE from it.
const std::string kStore = ExportCommaText(std::vector<TVariable>{{"KEEP", "kept"}, {"GONE", "x"}});

// The built test plug-in's path as WinePathOf gives it, a full path, which Execute requires.
std::string TestPlugin() { return WinePathOf(CORVANE_TEST_PLUGIN); }

// Runs one call on a fresh library set, with owner 0 and "text" as the initial progress text, and
// returns what Execute returns.
std::optional<std::string> Call(const std::string& library, const std::string& parameters,
                                const std::string& store = kStore) {
  TPluginCall call(library, store, parameters, 0, "text");
  return TWindowsPluginLibraries().Execute(call);
}

// A per-process folder under the temp path, ending in a backslash; if it already exists, the
// failed CreateDirectoryA is ignored.
std::string TemporaryFolder(const std::string& name) {
  char temp[MAX_PATH + 1];
  GetTempPathA(sizeof(temp), temp);
  const std::string folder = std::string(temp) + name + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// The expected store shows the edit: ADDED appears with the value added, GONE is dropped, and KEEP
// is untouched.
TEST(PluginLibraries, TheSecondCallsTextBecomesTheStoreAndFailuresGiveNone) {
  EXPECT_EQ(Call(TestPlugin(), "edit,ADDED,GONE"),
            ExportCommaText(std::vector<TVariable>{{"KEEP", "kept"}, {"ADDED", "added"}}));
  struct TFailure {
    const char* why;
    std::string library;
    const char* parameters;
  } failures[] = {
      {"answers -1", TestPlugin(), "fail"},
      {"access violation", TestPlugin(), "crash"},
      {"C++ exception crossing the edge", TestPlugin(), "throw"},
      {"no such library", TemporaryFolder("no-plugin") + "missing.dll", "edit,A,B"},
      {"no RunTimeExecute", WinePathOf(CORVANE_PLANTED_DLL), "edit,A,B"},
  };
  // Each failing case must give no result rather than a partial store; why labels the failure in
  // the test output.
  for (const TFailure& failure : failures) {
    EXPECT_EQ(Call(failure.library, failure.parameters), std::nullopt) << failure.why;
  }
  // The process and the next plug-in call go on after the crashes.
  EXPECT_EQ(Call(TestPlugin(), "owner"),
            ExportCommaText(std::vector<TVariable>{{"KEEP", "kept"}, {"GONE", "x"}, {"PLUGINOWNER", "0"}}));
}

TEST(PluginLibraries, ProgressReachesTheCallRecordAndACancelIsAnsweredWithZero) {
  TPluginCall call(TestPlugin(), kStore, "progress", 0, "initial");
  std::optional<std::string> result;
  // Execute blocks until the plug-in returns, so it runs on its own thread while this one polls
  // the call's progress.
  std::thread worker([&] { result = TWindowsPluginLibraries().Execute(call); });
  TPluginProgress seen = call.Progress();
  // Polls every 5 ms until the plug-in has reported at least 1 percent.
  while (seen.percent < 1) {
    Sleep(5);
    seen = call.Progress();
  }
  // The request is raised only after progress was seen, so a later progress callback is the one
  // that answers 0.
  call.SetCancelRequest(true);
  worker.join();
  // The text read must belong to the percent read with it, so the two are taken together from one
  // Progress call.
  EXPECT_EQ(seen.text, "Step " + std::to_string(seen.percent));
  ASSERT_TRUE(result.has_value());
  EXPECT_NE(result->find("PLUGINRESULT,CANCELLED"), std::string::npos) << *result;
}

// A library of the plug-in's name in the current folder is never loaded:
// a name that is not a full path is not handed to the loader at all.
TEST(PluginLibraries, OnlyAFullPathIsLoaded) {
  const std::string folder = TemporaryFolder("planted");
  const std::string planted = folder + "helper.dll";
  // If the planted library were ever loaded, the last check expects it to leave helper.dll.loaded
  // beside it.
  ASSERT_TRUE(CopyFileA(WinePathOf(CORVANE_PLANTED_DLL).c_str(), planted.c_str(), FALSE));
  char previous[MAX_PATH + 1];
  GetCurrentDirectoryA(sizeof(previous), previous);
  SetCurrentDirectoryA(folder.c_str());
  // A bare name, a name without extension and two relative forms: none is a full path, so each is
  // refused before any load.
  for (const char* name : {"helper.dll", "helper", ".\\helper.dll", "sub\\..\\helper.dll"}) {
    EXPECT_EQ(Call(name, "edit,A,B"), std::nullopt) << name;
  }
  // The old folder is restored before the check so later tests do not run inside the planted
  // folder.
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(GetFileAttributesA((planted + ".loaded").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A call that returns and one that handles its own exception both count as returned, so ran ends
// at 2; a raised access violation and an uncaught throw both give false.
TEST(CrashGuard, TellsACallThatReturnedFromOneThatCrashed) {
  int ran = 0;
  EXPECT_TRUE(RunCrashGuarded([&] { ++ran; }));
  EXPECT_FALSE(RunCrashGuarded([] { RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr); }));
  EXPECT_FALSE(RunCrashGuarded([] { throw 1; }));
  EXPECT_TRUE(RunCrashGuarded([&] {
    try {
      throw 2;
    } catch (int) {
      ++ran;  // handled inside: no crash
    }
  }));
  EXPECT_EQ(ran, 2);
}

TEST(FileHashPlugin, StoresTheSha256OfTheFileOrError) {
  const std::string file = TemporaryFolder("hash") + "abc.txt";
  // Written in binary mode, so the file holds exactly the three bytes, with no line ending added.
  std::ofstream(file, std::ios::binary) << "abc";
  const std::string plugin = WinePathOf(CORVANE_FILE_HASH_PLUGIN);
  const std::string store = ExportCommaText(std::vector<TVariable>{{"FILE", file}});
  EXPECT_EQ(Call(plugin, "$FILE$,DIGEST", store),
            ExportCommaText(std::vector<TVariable>{
                {"FILE", file}, {"DIGEST", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}}));
  // A missing file still counts as a successful call: DIGEST is set to ERROR.
  EXPECT_EQ(Call(plugin, file + ".missing,DIGEST", store),
            ExportCommaText(std::vector<TVariable>{{"FILE", file}, {"DIGEST", "ERROR"}}));
  // Parameters with a single item give no result at all.
  EXPECT_EQ(Call(plugin, "only-one-item", store), std::nullopt);
}

}  // namespace
}  // namespace corvane
