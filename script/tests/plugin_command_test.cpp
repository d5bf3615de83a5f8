// Plug-in commands: recognition, where the library is looked for, the store
// handed over and replaced, progress and cancel, and failures that keep the
// store.
#include "script/plugin_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/text_rules.h"
#include "script/comma_text.h"
#include "script/tests/script_fixture.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_workers.h"

namespace corvane::test {
namespace {

// A plug-in library is first looked for in the work folder; on-demand media and source prompts use
// the data folder.
constexpr std::string_view kWorkFolder = "C:\\Temp\\kel1\\";
constexpr std::string_view kDataFolder = "D:\\setup\\data\\";

// Runs the plug-in's behaviour in place of a library and notes each call.
class TFakePlugins final : public TPluginLibraries {
public:
  // Notes every call before running the behaviour. With no behaviour, or when it returns nullopt,
  // the call yields no new store.
  std::optional<std::string> Execute(TPluginCall& call) override {
    calls.push_back({call.libraryPath, call.exportedStore, call.parameters, call.owner});
    return behaviour ? behaviour(call) : std::nullopt;
  }
  struct TCall {
    std::string library, store, parameters;
    TWindowHandle owner;
  };
  std::function<std::optional<std::string>(TPluginCall&)> behaviour;
  std::vector<TCall> calls;
};

class TFakeMedia final : public TMediaStep, public TDataFolder {
public:
  // The folder is noted before any throw, so a failed fetch is still counted.
  void Fetch(TRunContext&, std::string_view mediaFolder) override {
    fetched.emplace_back(mediaFolder);
    if (!failure.empty()) throw TMediaStepError(failure);
  }
  std::string DataFolder() const override { return folder; }
  void MoveDataFolder(std::string moved) override { folder = std::move(moved); }

  std::string folder{kDataFolder};
  std::string failure;
  std::vector<std::string> fetched;
};

// Answers each prompt from a list; an empty answer cancels. The folder may
// appear while the user is asked (a disc inserted).
class TFakeSourcesPrompt final : public TSourcesPrompt {
public:
  // An exhausted list cancels just like an empty answer. onAnswer runs before the answer is
  // returned, so a test can make the library appear mid-prompt.
  std::optional<std::string> AskForFolder(TWindowHandle, const std::string& text) override {
    texts.push_back(text);
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.erase(answers.begin());
    if (onAnswer) onAnswer(answer);
    if (answer.empty()) return std::nullopt;
    return answer;
  }
  std::vector<std::string> answers;
  std::function<void(const std::string&)> onAnswer;
  std::vector<std::string> texts;
};

// Registers the plug-in commands with services built on these fakes. The fake media serves as both
// the media step and the data folder, and the flag goes to the fake workers.
struct TPluginFixture {
  explicit TPluginFixture(bool threaded = false) : workers(threaded) {
    RegisterPluginCommands(runner.commands, services);
  }
  // Only "Hash File" is listed as a plug-in, and mediaLayout chooses how the library's folder is
  // found.
  int Run(const std::vector<TLine>& lines, int mediaLayout = 0) {
    TContainerSections sections;
    sections.pluginCommands = {"Hash File"};
    sections.mediaLayout = mediaLayout;
    return runner.Run(lines, std::move(sections));
  }

  TScriptRunner runner;
  TFakePlugins plugins;
  TFakeFileSystem files;
  TFakeWorkers workers;
  TFakeMedia media;
  TFakeSourcesPrompt prompt;
  TPluginServices services{plugins, files, workers, media, media, prompt, std::string(kWorkFolder)};
};

// The parameters keep an unsubstituted token, and the library path is relative to a search folder.
TLine Plugin(std::string name = "Hash File", std::string mediaFolder = "") {
  return {std::move(name), {"$FILE$,RESULT", "Hash\\file_hash.dll"}, false, std::move(mediaFolder)};
}

// Every letter-case form reaches the library. A line whose command is listed in another case goes
// to the library too, so the built-in never sets X.
TEST(PluginCommand, ANameListedAsPlugInShadowsEveryBuiltInNameInAnyLetterCase) {
  for (const char* name : {"Hash File", "HASH FILE", "hash file"}) {
    TPluginFixture f;
    f.files.Put(std::string(kWorkFolder) + "file_hash.dll", "");
    f.plugins.behaviour = [](TPluginCall& call) { return call.exportedStore + ",RAN,yes"; };
    // "Set Variable" listed as a plug-in goes to the library, not the built-in.
    TContainerSections sections;
    sections.pluginCommands = {"Hash File", "set variable"};
    f.runner.Run({Plugin(name), {"Set Variable", {"X", "Hash\\file_hash.dll"}}}, std::move(sections));
    EXPECT_EQ(f.plugins.calls.size(), 2u) << name;
    EXPECT_EQ(f.runner.Value("RAN"), "yes");
    EXPECT_EQ(f.runner.Value("X"), "<undefined>");
  }
}

// The library is looked up by its file name part in the work folder, and the parameters arrive
// with $FILE$ still a token. The exported store quotes a value containing a space. The returned
// comma text replaces the store whole, so GONE disappears.
TEST(PluginCommand, TheLibraryGetsTheStoreAndTheUnsubstitutedLineAndReturnsTheNewStore) {
  TPluginFixture f;
  f.files.Put(std::string(kWorkFolder) + "file_hash.dll", "");
  std::string handed;
  f.plugins.behaviour = [&](TPluginCall& call) {
    // A changed value, a variable left out, an added one.
    std::vector<TVariable> variables = VariablesFromCommaText(call.exportedStore);
    std::erase_if(variables, [](const TVariable& v) { return v.name == "GONE"; });
    for (TVariable& v : variables) {
      if (v.name == "FILE") v.value = "changed";
    }
    variables.push_back({"ADDED", "new, \"quoted\""});
    return ExportCommaText(variables);
  };
  f.Run({Set("FILE", "C:\\a b.txt"), Set("GONE", "x"), Plugin()});
  ASSERT_EQ(f.plugins.calls.size(), 1u);
  EXPECT_EQ(f.plugins.calls[0].library, std::string(kWorkFolder) + "file_hash.dll") << "the file name part only";
  EXPECT_EQ(f.plugins.calls[0].parameters, "$FILE$,RESULT");
  EXPECT_NE(f.plugins.calls[0].store.find("\"C:\\a b.txt\""), std::string::npos);
  EXPECT_EQ(f.runner.Value("FILE"), "changed");
  EXPECT_EQ(f.runner.Value("GONE"), "<undefined>");
  EXPECT_EQ(f.runner.Value("ADDED"), "new, \"quoted\"");
}

// A nullopt result and a throw both keep the store and show nothing, and the next line still runs.
TEST(PluginCommand, AFailedOrThrowingCallLeavesEveryVariableAsItWas) {
  const std::function<std::optional<std::string>(TPluginCall&)> failures[] = {
      [](TPluginCall&) { return std::nullopt; },
      [](TPluginCall&) -> std::optional<std::string> { throw std::runtime_error("crashed"); },
  };
  for (const auto& failure : failures) {
    TPluginFixture f;
    f.files.Put(std::string(kWorkFolder) + "file_hash.dll", "");
    f.plugins.behaviour = failure;
    f.Run({Set("FILE", "kept"), Plugin(), Set("AFTER", "ran")});
    EXPECT_EQ(f.runner.Value("FILE"), "kept");
    EXPECT_EQ(f.runner.Value("AFTER"), "ran") << "the script goes on";
    EXPECT_TRUE(f.runner.host.messageBox.boxes.empty());
  }
}

// With no library in the work folder the error box is shown although the run is silent; the line
// is skipped and the next one runs.
TEST(PluginCommand, AMissingLibraryIsReportedEvenInSilentRunsAndSkipped) {
  TPluginFixture f;
  f.runner.engine.flags.silent = true;
  f.Run({Set("SILENT", "TRUE"), Plugin(), Set("AFTER", "ran")});
  EXPECT_TRUE(f.plugins.calls.empty());
  ASSERT_EQ(f.runner.host.messageBox.boxes.size(), 1u);
  EXPECT_EQ(f.runner.host.messageBox.boxes[0].text, kPluginLibraryMissing);
  EXPECT_EQ(f.runner.host.messageBox.boxes[0].style, kErrorBox);
  EXPECT_EQ(f.runner.Value("AFTER"), "ran");
}

// With the on-demand layout the line's media folder is fetched first, and the library is then
// found under the data folder, the media folder and the relative path. A failed fetch shows its
// message even in a silent run and ends the run, so AFTER stays undefined.
TEST(PluginCommand, OnDemandMediaIsFetchedFirstAndItsFailureEndsTheRun) {
  const std::string library = std::string(kDataFolder) + "OFFLINE\\Hash\\file_hash.dll";
  {
    TPluginFixture f;
    f.files.Put(library, "");
    f.plugins.behaviour = [](TPluginCall& call) { return call.exportedStore; };
    f.Run({Plugin("Hash File", "OFFLINE\\")}, kMediaOnDemandLayout);
    EXPECT_EQ(f.media.fetched, std::vector<std::string>{"OFFLINE\\"});
    ASSERT_EQ(f.plugins.calls.size(), 1u);
    EXPECT_EQ(f.plugins.calls[0].library, library);
  }
  {
    TPluginFixture f;
    f.media.failure = "Unable to copy installation data to local folders";
    f.runner.engine.flags.silent = true;
    f.Run({Set("SILENT", "TRUE"), Plugin("Hash File", "OFFLINE\\"), Set("AFTER", "ran")}, kMediaOnDemandLayout);
    EXPECT_TRUE(f.plugins.calls.empty());
    ASSERT_EQ(f.runner.host.messageBox.boxes.size(), 1u);
    EXPECT_EQ(f.runner.host.messageBox.boxes[0].text, f.media.failure);
    EXPECT_EQ(f.runner.Value("AFTER"), "<undefined>");
  }
}

// Without the on-demand layout nothing is fetched. The library is sought under the data folder
// plus the line's media folder, and each miss prompts. Here it appears on the second answer, and
// the data folder moves to the one holding the media folder.
TEST(PluginCommand, MissingSourcesAreAskedForUntilFoundOrCancelled) {
  const std::string library = std::string(kDataFolder) + "block\\Hash\\file_hash.dll";
  {
    // Found after the second prompt: the data folder moves to the one holding the library's folder.
    TPluginFixture f;
    f.prompt.answers = {"E:\\", "E:\\"};
    f.prompt.onAnswer = [&, asked = 0](const std::string&) mutable {
      if (++asked == 2) f.files.Put(library, "");
    };
    f.plugins.behaviour = [](TPluginCall& call) { return call.exportedStore; };
    f.Run({Plugin("Hash File", "block\\")});
    EXPECT_EQ(f.prompt.texts.size(), 2u);
    EXPECT_EQ(f.prompt.texts[0], "Please locate your original setup sources to continue operation");
    EXPECT_EQ(f.plugins.calls.size(), 1u);
    EXPECT_EQ(f.media.folder, std::string(kDataFolder) + "block\\");
    EXPECT_TRUE(f.media.fetched.empty()) << "only the on-demand layout fetches";
  }
  {
    TPluginFixture f;
    f.prompt.answers = {"E:\\", ""};
    f.Run({Plugin("Hash File", "block\\"), Set("AFTER", "ran")});
    EXPECT_EQ(f.prompt.texts.size(), 2u);
    EXPECT_TRUE(f.plugins.calls.empty());
    EXPECT_EQ(f.runner.ErrorShown(),
              RuntimeError(1, "Original setup sources required to complete operation, sources not found"));
    EXPECT_EQ(f.runner.Value("AFTER"), "<undefined>");
    EXPECT_EQ(f.media.folder, kDataFolder);
  }
}

// The behaviour runs on a worker, and waitFor wakes the worker and yields until the engine shows
// the awaited progress. Percent -1 changes only the text, and 40 replaces the last number. Once
// the cancel flag is set ReportProgress answers false, and the busy flag is cleared when the
// command ends.
TEST(PluginCommand, ProgressShowsTheInitialTextUntilReportedAndCancelAnswersZero) {
  TPluginFixture f(/*threaded=*/true);
  f.files.Put(std::string(kWorkFolder) + "file_hash.dll", "");
  std::vector<TProgressValues> seen;
  std::vector<bool> answers;
  f.plugins.behaviour = [&](TPluginCall& call) {
    const auto waitFor = [&](auto condition) {
      while (!condition())
        f.workers.Wake(0), std::this_thread::yield();
    };
    waitFor([&] { return f.runner.engine.progress.Snapshot().text == "Starting"; });
    seen.push_back(f.runner.engine.progress.Snapshot());
    answers.push_back(call.ReportProgress(-1, "Text only"));
    waitFor([&] { return f.runner.engine.progress.Snapshot().text == "Text only"; });
    seen.push_back(f.runner.engine.progress.Snapshot());
    answers.push_back(call.ReportProgress(40, "Hashing"));
    waitFor([&] { return f.runner.engine.progress.Snapshot().position == 40; });
    seen.push_back(f.runner.engine.progress.Snapshot());
    f.runner.engine.flags.cancel = true;  // as a confirmed Cancel does
    bool answer = true;
    while (answer) {
      answer = call.ReportProgress(50, "Hashing");
      std::this_thread::yield();
    }
    answers.push_back(answer);
    return call.exportedStore;
  };
  // PROGRESSTEXT replaces this preset text before the call, while its numbers carry through to the
  // first snapshot.
  f.runner.engine.progress.Set("before", 0, 100, 7);
  f.Run({Set("PROGRESSTEXT", "Starting"), Plugin()});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (TProgressValues{"Starting", 0, 100, 7})) << "percent -1 keeps the numbers";
  EXPECT_EQ(seen[1], (TProgressValues{"Text only", 0, 100, 7}));
  EXPECT_EQ(seen[2], (TProgressValues{"Hashing", 0, 100, 40}));
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(f.runner.engine.flags.busy);
}

}  // namespace
}  // namespace corvane::test
