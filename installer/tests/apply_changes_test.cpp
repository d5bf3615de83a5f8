// "Apply Changes" and "Apply Patch" in a run of the interpreter, with the
// installer, the machine and the worker thread standing in.
#include "installer/apply_changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "installer/tests/fake_installer_system.h"
#include "installer/tests/mock_installer_api.h"
#include "script/tests/script_fixture.h"

namespace corvane {
namespace {

using ::testing::_;
using ::testing::HasSubstr;
using ::testing::NiceMock;
using ::testing::Return;
using corvane::test::TLine;
using corvane::test::kTestPackagePath;

// The container's product and revision codes. The revision code names the maintenance folder the
// first install test expects, and a file named by the product code is the marker looked for in
// source folders.
constexpr const char* kProduct = "{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr const char* kRevision = "{AAAAAAAA-0000-0000-0000-000000000002}";
// The full uninstall key for the title "Demo" that Run gives the container: removal expects it
// unregistered, and the patch tests seed its UninstallString.
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";

// Runs each worker's work inside Start: the job is done before the wait.
class TInlineWorkers : public TWorkerThreads {
public:
  // Runs the work synchronously and returns a TDone whose Handle is null, so the job has finished
  // before anything waits on it.
  std::unique_ptr<TWorkerThread> Start(std::function<void()> work) override {
    work();
    return std::make_unique<TDone>();
  }
  // Nothing to wake: the work already ran inside Start.
  void Wake(TWindowHandle) override {}

private:
  class TDone : public TWorkerThread {
  public:
    TWorkerHandle Handle() const override { return nullptr; }
  };
};

class TScriptedPrompt : public TSourceFolderPrompt {
public:
  // Records each prompt, then pops the next scripted answer. An empty queue returns nullopt, which
  // the command treats as giving up.
  std::optional<std::string> Browse(TWindowHandle, const std::string& prompt) override {
    prompts.push_back(prompt);
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::string> answers;
  std::vector<std::string> prompts;
};

class TNoBoxes : public TInstallerMessageBoxes {
public:
  // Answers every box with the same fixed value, so no test depends on a choice made in a box.
  int Show(TWindowHandle, const std::string&, const std::string&, unsigned, bool) override { return 1; }
};

class TRecordingRegistration : public TRegistrationSystem {
public:
  // Exists is always false, so a removal never takes the move-aside path. MoveFolder and
  // DeleteAtRestart are therefore never reached.
  bool Exists(const std::string&) override { return false; }
  // Each logged entry is a verb and a target, which the tests match with Contains or StartsWith.
  void CreateFolders(const std::string& folder) override { log.push_back("mkdir " + folder); }
  void RemoveEmptyFolder(const std::string&) override {}
  void CopyOver(const std::string&, const std::string& to) override { log.push_back("copy " + to); }
  void WriteFile(const std::string& path, const std::string&) override { log.push_back("write " + path); }
  void RemoveFile(const std::string& path) override { log.push_back("delete " + path); }
  void DeleteFolderTree(const std::string& folder) override { log.push_back("deltree " + folder); }
  bool MoveFolder(const std::string&, const std::string&) override { return false; }
  void DeleteAtRestart(const std::string&) override {}
  void WriteRegistryString(const TRegistryString& value) override { log.push_back("reg " + value.name); }
  void DeleteRegistryKey(const TUnregisteredKey& key) override { log.push_back("unreg " + key.key); }
  std::vector<std::string> log;
};

class TThrowingMedia : public TMediaStep {
public:
  // Records the folder it was asked for, then throws, so the test can check that the error text
  // reaches a message box and stops the run.
  void Fetch(TRunContext&, std::string_view folder) override {
    fetched.emplace_back(folder);
    throw TMediaStepError("Unable to copy installation data to local folders");
  }
  std::vector<std::string> fetched;
};

// Builds an "Apply Changes" line: progress, the result variable's name, the install flag, then the
// uninstall flag.
TLine Apply(std::string install, std::string uninstall = "FALSE") {
  return {"Apply Changes", {"progress", "RESULT", std::move(install), std::move(uninstall)}};
}

class ApplyChanges : public ::testing::Test {
protected:
  explicit ApplyChanges(TStartOptions options = {}) : runner(std::move(options)) {
    // A default state for every product; MissingSources overrides it for kProduct with
    // kInstallStateDefault.
    ON_CALL(api, QueryProductState(_)).WillByDefault(Return(2));
    runner.host.system.enginePath = "D:\\Setup\\demo.exe";
    system.shortPaths["D:\\Setup\\data\\"] = "D:\\Setup\\data\\";
    system.shortPaths["E:\\Media\\data\\"] = "E:\\Media\\data\\";
  }

  // Runs the lines silently or not, after SILENT and the marker set up.
  void Run(std::vector<TLine> lines, bool silent = true, int mediaLayout = 0) {
    TContainerSections sections;
    sections.productCode = kProduct;
    sections.revisionCode = kRevision;
    sections.title = "Demo";
    // Layout 2 is the on-demand media case, and layout 3 is used by the cached-setup override
    // test.
    sections.mediaLayout = mediaLayout;
    // SILENT is set first, before the test's own lines, so the commands see it from the start.
    lines.insert(lines.begin(), corvane::test::Set("SILENT", silent ? "TRUE" : "FALSE"));
    const TScriptContainer container(corvane::test::MakeSections(lines, sections));
    TEngineRunInitialiser initialiser({.system = runner.system, .product = instance});
    TInterpreter interpreter(runner.engine, runner.host, runner.commands,
                             {.initialiser = initialiser, .hooks = {&instance}});
    interpreter.Run(container, kTestPackagePath);
  }
  std::string Value(std::string_view name) const { return runner.Value(name); }

  corvane::test::TScriptRunner runner;
  NiceMock<test::TMockInstallerApi> api;
  TFeatureModel features{{}};
  TProductInstance instance{runner.system, api, features};
  test::TFakeInstallerSystem system;
  TNoBoxes boxes;
  TInlineWorkers workers;
  TThrowingMedia media;
  TRecordingRegistration registration;
  TScriptedPrompt prompt;
  // The final lambda returns the same fixed string for any name it is given.
  TApplyCommands commands{{api, system, boxes, workers, runner.system, media, instance, features, registration, prompt,
                           [](std::string_view) { return std::string("1031"); }}};
  // Members initialise in declaration order, so commands exists before this runs and registers its
  // commands on the runner.
  bool registered = [this] {
    commands.Register(runner.commands);
    return true;
  }();
};

TEST_F(ApplyChanges, FirstInstallCompletesAndRegisters) {
  std::string commandLine;
  // Captures the command line so its ALLUSERS and SRCDIR entries can be checked after the run.
  EXPECT_CALL(api, InstallProduct(kTestPackagePath, _)).WillOnce([&](const std::string&, const std::string& line) {
    commandLine = line;
    return 0u;
  });
  Run({Apply("TRUE")});
  EXPECT_EQ(Value("RESULT"), "COMPLETE");
  EXPECT_EQ(Value("LASTERROR"), "");
  EXPECT_EQ(Value("REBOOTCOMPUTER"), "FALSE");
  EXPECT_THAT(commandLine, ::testing::StartsWith("ADDLOCAL=ALL ALLUSERS=\"\" "));
  EXPECT_THAT(commandLine, HasSubstr("SRCDIR=D:\\Setup\\data\\ "));
  // MSINTEMP joins the recorded properties; the job ran in the work folder.
  const std::vector<std::string>& recorded = runner.engine.deferred.recordedProperties;
  ASSERT_GE(recorded.size(), 2u);
  EXPECT_EQ(recorded[recorded.size() - 2], "MSINTEMP");
  // The job switched into the work folder, then back to the fake's starting folder.
  EXPECT_EQ(system.folderChanges, (std::vector<std::string>{"C:\\Users\\me\\kel1\\", "C:\\START\\"}));
  // The maintenance folder is the revision code under the user's application data folder, ending
  // in a backslash.
  const std::string m = "C:\\Users\\me\\Application Data\\" + std::string(kRevision) + "\\";
  EXPECT_THAT(registration.log, ::testing::Contains("mkdir " + m));
  EXPECT_THAT(registration.log, ::testing::Contains("copy " + m + "demo.exe"));
  EXPECT_THAT(registration.log, ::testing::Contains("reg UninstallString"));
  EXPECT_THAT(registration.log, ::testing::Contains("write " + m + "instance.dat"));
}

TEST_F(ApplyChanges, RestartAndFailureResults) {
  // 3010 gives REBOOT and sets REBOOTCOMPUTER. That flag stays TRUE after the second call fails
  // with 1603, whose system message loses its trailing ".\r\n" to become LASTERROR.
  EXPECT_CALL(api, InstallProduct(_, _)).WillOnce(Return(3010u)).WillOnce(Return(1603u));
  Run({Apply("TRUE"), {"Set Variable", {"FIRST", "$RESULT$"}}, Apply("TRUE")});
  EXPECT_EQ(Value("FIRST"), "REBOOT");
  EXPECT_EQ(Value("REBOOTCOMPUTER"), "TRUE");
  EXPECT_EQ(Value("RESULT"), "ERROR");
  EXPECT_EQ(Value("LASTERROR"), "Fatal error during installation");
}

TEST_F(ApplyChanges, FailedInstallIsNotRegistered) {
  EXPECT_CALL(api, InstallProduct(_, _)).WillOnce(Return(1603u));
  Run({Apply("TRUE")});
  // A failed install leaves the registration log untouched.
  EXPECT_TRUE(registration.log.empty());
}

TEST_F(ApplyChanges, CancelBeforeTheJobMakesNoInstallerCall) {
  EXPECT_CALL(api, InstallProduct(_, _)).Times(0);
  // ABORT is already TRUE, so the command cancels before any installer call or any file is
  // created.
  Run({{"Set Variable", {"ABORT", "TRUE"}}, Apply("TRUE")});
  EXPECT_EQ(Value("RESULT"), "CANCEL");
  EXPECT_TRUE(registration.log.empty());
  EXPECT_TRUE(system.files.empty());
}

TEST_F(ApplyChanges, RemovalUnregisters) {
  // A removal goes through OpenPackage and DoAction on handle 7 rather than InstallProduct.
  EXPECT_CALL(api, OpenPackage(kTestPackagePath)).WillOnce([this](const std::string&) {
    return TInstallerReply<TInstallerHandle>{0, TInstallerHandle(api, 7)};
  });
  EXPECT_CALL(api, DoAction(7, "INSTALL")).WillOnce(Return(0u));
  Run({Apply("FALSE", "TRUE")});
  EXPECT_EQ(Value("RESULT"), "COMPLETE");
  EXPECT_THAT(registration.log, ::testing::Contains("unreg " + std::string(kUninstallKey)));
  EXPECT_THAT(registration.log, ::testing::Contains(::testing::StartsWith("deltree ")));
}

class MissingSources : public ApplyChanges {
protected:
  // Maintenance of an installed product whose data folder lacks the marker.
  MissingSources() {
    ON_CALL(api, QueryProductState(kProduct)).WillByDefault(Return(kInstallStateDefault));
    ON_CALL(api, GetProductInfo(kProduct, "PackageCode"))
        .WillByDefault(Return(TInstallerReply<std::string>{0, kRevision}));
  }
};

TEST_F(MissingSources, SilentRunCancelsWithoutAPrompt) {
  EXPECT_CALL(api, InstallProduct(_, _)).Times(0);
  // Silent, so the missing marker cancels at once without asking.
  Run({Apply("TRUE")});
  EXPECT_TRUE(prompt.prompts.empty());
  EXPECT_EQ(Value("RESULT"), "CANCEL");
  EXPECT_EQ(Value("LASTERROR"), "Original setup sources required to complete operation, sources not found");
}

TEST_F(MissingSources, PromptRepeatsUntilAFolderHoldsTheMarker) {
  runner.system.files.files["E:\\Media\\data\\" + std::string(kProduct)] = "";
  // The marker exists only under E:\Media\data\. The first answer lacks it, so the prompt repeats,
  // and the second answer's data folder becomes SRCDIR.
  prompt.answers = {"E:\\Elsewhere", "E:\\Media"};
  std::string commandLine;
  EXPECT_CALL(api, InstallProduct(_, _)).WillOnce([&](const std::string&, const std::string& line) {
    commandLine = line;
    return 0u;
  });
  Run({Apply("TRUE")}, false);
  EXPECT_EQ(prompt.prompts,
            std::vector<std::string>(2, "Please locate your original setup sources to continue operation"));
  EXPECT_EQ(Value("RESULT"), "COMPLETE");
  EXPECT_THAT(commandLine, HasSubstr("SRCDIR=E:\\Media\\data\\ "));
}

TEST_F(MissingSources, GivingUpCancelsAndAnAdvertiseNeverAsks) {
  prompt.answers = {"E:\\Nothing"};
  // One bad answer, then the empty queue returns nullopt: two prompts and CANCEL. The second line
  // has the install flag FALSE, an advertise, which never asks, so the count stays at two.
  Run({Apply("TRUE"), {"Set Variable", {"FIRST", "$RESULT$"}}, Apply("FALSE")}, false);
  EXPECT_EQ(prompt.prompts.size(), 2u);  // the folder without the marker, then cancel
  EXPECT_EQ(Value("FIRST"), "CANCEL");
  EXPECT_EQ(Value("RESULT"), "COMPLETE");  // line 3 false: no locating
}

TEST_F(ApplyChanges, OnDemandMediaThatCannotBeFetchedEndsTheRun) {
  EXPECT_CALL(api, InstallProduct(_, _)).Times(0);
  // Layout 2 fetches into "OFFLINE\"; the throw shows one error box and ends the run, so the later
  // Set Variable line never runs.
  Run({Apply("TRUE"), {"Set Variable", {"AFTER", "reached"}}}, false, 2);
  EXPECT_EQ(media.fetched, std::vector<std::string>{"OFFLINE\\"});
  ASSERT_EQ(runner.host.messageBox.boxes.size(), 1u);
  EXPECT_EQ(runner.host.messageBox.boxes[0].text, "Unable to copy installation data to local folders");
  EXPECT_EQ(runner.host.messageBox.boxes[0].style, kErrorBox);
  EXPECT_EQ(Value("AFTER"), "<undefined>");
}

TEST_F(ApplyChanges, PatchRunsThePatchPackageFromTheRegisteredSource) {
  // The cached folder comes from the quoted path in UninstallString, and it must also exist in the
  // fake system for the patch to use it.
  runner.system.registry.Put(TRegistryRoot::CurrentUser, kUninstallKey, "UninstallString",
                             TRegistryValue::String("\"C:\\Cache\\demo.exe\" REMOVE=TRUE MODIFY=FALSE"));
  runner.system.files.files["D:\\Setup\\data\\" + std::string(kProduct)] = "";
  system.folders.insert("C:\\Cache\\");
  // The patch package is looked for in the work folder, and the cached folder goes out quoted as
  // SRCDIREX; a patch registers nothing.
  EXPECT_CALL(api, ApplyPatch("C:\\Users\\me\\kel1\\setup.msp", HasSubstr("SRCDIREX=\"C:\\Cache\\\" ")))
      .WillOnce(Return(0u));
  Run({{"Apply Patch", {"RESULT"}}});
  EXPECT_EQ(Value("RESULT"), "COMPLETE");
  EXPECT_TRUE(registration.log.empty());
}

// Started with /p=: the cached setup is looked for there, not at the uninstall entry.
class CachedSetupOverride : public ApplyChanges {
protected:
  // The /p= folder is given without a trailing backslash.
  CachedSetupOverride() : ApplyChanges(TStartOptions{.cachedSetupFolder = "f:\\cache"}) {}
};

TEST_F(CachedSetupOverride, ReplacesTheRegisteredSourceFolder) {
  runner.system.registry.Put(TRegistryRoot::CurrentUser, kUninstallKey, "UninstallString",
                             TRegistryValue::String("\"C:\\Cache\\demo.exe\" REMOVE=TRUE MODIFY=FALSE"));
  runner.system.files.files["D:\\Setup\\data\\" + std::string(kProduct)] = "";
  system.folders.insert("f:\\cache\\");
  EXPECT_CALL(api, ApplyPatch(_, HasSubstr("SRCDIREX=\"f:\\cache\\\" "))).WillOnce(Return(0u));
  Run({{"Apply Patch", {"RESULT"}}});
  EXPECT_EQ(Value("RESULT"), "COMPLETE");
}

TEST_F(CachedSetupOverride, IsWhereMaintenanceWithLayoutThreeFindsTheMarker) {
  ON_CALL(api, QueryProductState(kProduct)).WillByDefault(Return(kInstallStateDefault));
  ON_CALL(api, GetProductInfo(kProduct, "PackageCode"))
      .WillByDefault(Return(TInstallerReply<std::string>{0, kRevision}));
  // With layout 3 the marker is found in the override folder, so maintenance completes silently
  // with no marker in the data folder.
  runner.system.files.files["f:\\cache\\" + std::string(kProduct)] = "";
  EXPECT_CALL(api, InstallProduct(_, _)).WillOnce(Return(0u));
  Run({Apply("TRUE")}, true, 3);
  EXPECT_EQ(Value("RESULT"), "COMPLETE");
}

}  // namespace
}  // namespace corvane
