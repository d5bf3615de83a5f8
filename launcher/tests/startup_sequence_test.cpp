/*
 * Runs the whole launcher start-up against fakes for the host, the file system, the system facts,
 * the message box, the dialog preloader and, through a lambda, the script run. The host and the
 * file system write into one log, so a test sees the order of affinity, splash, extraction,
 * copies, progress and deletion. The lambda records the container's command count and the launch
 * facts, and copies the files as the script finds them. Tests cover the complete path, each
 * failure's exit code and message, silent runs, a patch in place of a package, and messages from
 * an appended file.
 */
#include "launcher/startup_sequence.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/message_table.h"
#include "core/script_container.h"
#include "core/tests/mini_pe.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_message_box.h"
#include "tests/support/fake_system_facts.h"

namespace corvane {
namespace {

std::string AsText(const test::TBytes& bytes) { return {bytes.begin(), bytes.end()}; }
// A small PE image to which the container or a message file is appended.
std::string Image() { return AsText(test::MiniPe(224, {{0x200, 0x200}})); }

// Three Display Dialog commands, the one at index 2 disabled. parameterBlocks pairs each GUID with
// its dialog name, in an order that differs from the commands'.
std::string ScriptWithDialogs() {
  TContainerSections s;
  s.commandNames = {"Display Dialog", "Set Variable", "Display Dialog", "Display Dialog"};
  s.commandGuids = {"{G0}", "{G1}", "{G2}", "{G3}"};
  s.disabledMarks = {"", "", "C", ""};
  s.mediaFolders = {"", "", "", ""};
  s.parameterBlocks = {"{G3}", "Finish", "{G0}", "Welcome", "{G2}", "Hidden"};
  return TScriptContainer(s).Serialize();
}

class TFakeWindows : public TPreparationWindows {
public:
  // Logging show on construction and hide on destruction records how long the window lived. log_
  // refers to the host's log, which must outlive the window.
  explicit TFakeWindows(std::vector<std::string>& log) : log_(log) { log_.push_back("show"); }
  ~TFakeWindows() override { log_.push_back("hide"); }
  void SetProgress(int minimum, int maximum, int position) override {
    log_.push_back("progress " + std::to_string(minimum) + ".." + std::to_string(maximum) + " at " +
                   std::to_string(position));
  }
  void StepProgress() override { log_.push_back("step"); }
  // The fixed handle lets a test tell whether a message box was owned by the preparation window.
  TWindowHandle Window() const override { return kPreparationWindow; }

  static constexpr TWindowHandle kPreparationWindow = 77;

private:
  std::vector<std::string>& log_;
};

// The defaults describe a run that succeeds: common controls 6.10, working extraction and no /S
// switch.
class TFakeHost : public TStartupHost {
public:
  std::string rawCommandLine = "demo.exe";
  std::optional<TFileVersion> commonControls = TFileVersion{6, 10, 0, 0};
  bool extractionWorks = true;
  std::vector<std::string> log;

  void RestrictToFirstProcessor() override { log.push_back("affinity"); }
  std::string RawCommandLine() override { return rawCommandLine; }
  std::optional<TFileVersion> CommonControlsVersion() override { return commonControls; }
  std::unique_ptr<TPreparationWindows> ShowPreparation(const std::string& splash, const TMessageTable&) override {
    log.push_back("splash " + splash);
    return std::make_unique<TFakeWindows>(log);
  }
  bool ExtractArchive(const std::string& archive, const std::string& destination) override {
    log.push_back("extract " + archive + " to " + destination);
    return extractionWorks;
  }
};

class TFakeDialogs : public TDialogPreloader {
public:
  std::vector<std::string> loaded;
  void Prepare(const std::string& workFolder) override { loaded.push_back("prepare " + workFolder); }
  void Load(const std::string& key, const std::string& file) override { loaded.push_back(key + " " + file); }
};

struct TStartupFixture {
  // journal points at host.log, so file copies and deletions land in the same ordered log as the
  // host's steps. The engine path puts demo.res and demo.msi beside it.
  TStartupFixture() {
    files.temporaryFolder = "C:\\Temp\\";
    files.journal = &host.log;
    facts.enginePath = "C:\\Setups\\demo.exe";
  }
  void AddCompleteSetup() {
    files.files["C:\\Setups\\demo.exe"] = Image() + ScriptWithDialogs();
    files.files["C:\\Setups\\demo.res"] = "7z";
    files.files["C:\\Setups\\demo.msi"] = "package";
  }

  TFakeHost host;
  test::TFakeFileSystem files;
  test::TFakeSystemFacts facts;
  test::TFakeMessageBox messageBox;
  // Filled inside the run because the work folder is deleted afterwards.
  test::TFakeFileSystem::TByPath<std::string> filesAtRun;  // as the script found them
  TMessageTable messages;
  TFakeDialogs dialogs;
  std::vector<std::string> runs;
  int scriptExitCode = 0;

  // The lambda's scriptExitCode becomes the sequence's exit code, as 1603 shows.
  int Run() {
    TStartupSequence sequence(
        {host, files, facts, messageBox, messages, dialogs, [this](const TScriptContainer& c, const TLaunchFacts& f) {
           runs.push_back(std::to_string(c.CommandCount()) + " commands, package " + f.packagePath + ", data " +
                          f.dataFolder);
           filesAtRun = files.files;
           return scriptExitCode;
         }});
    return sequence.Run();
  }
};

// kel1 and kel2 exist, so kel3 is claimed, and the data folder sits beside the engine. The window
// hides before the folder is deleted, and the progress range of 2 is stepped twice.
TEST(StartupSequence, CompleteSetupRunsTheScriptAndRemovesTheWorkFolder) {
  TStartupFixture f;
  f.AddCompleteSetup();
  f.files.folders = {"C:\\Temp\\kel1\\", "C:\\Temp\\kel2\\"};
  f.scriptExitCode = 1603;
  EXPECT_EQ(f.Run(), 1603);
  ASSERT_EQ(f.runs.size(), 1u);
  EXPECT_EQ(f.runs[0], "4 commands, package C:\\Temp\\kel3\\demo.msi, data C:\\Setups\\data\\");
  EXPECT_EQ(f.filesAtRun["C:\\Temp\\kel3\\demo.msi"], "package");  // the work folder is gone since
  EXPECT_TRUE(f.messageBox.boxes.empty());
  // Dialogs in script order, keyed by command index; the disabled one skipped.
  EXPECT_EQ(f.dialogs.loaded, (std::vector<std::string>{"prepare C:\\Temp\\kel3\\", "0 C:\\Temp\\kel3\\Welcome.dfm",
                                                        "3 C:\\Temp\\kel3\\Finish.dfm"}));
  std::vector<std::string> expected{"affinity",
                                    "splash C:\\Setups\\setup.bmp",
                                    "show",
                                    "extract C:\\Setups\\demo.res to C:\\Temp\\kel3\\",
                                    "copy C:\\Temp\\kel3\\demo.msi",
                                    "progress 0..2 at 1",
                                    "step",
                                    "step",
                                    "hide",
                                    "delete C:\\Temp\\kel3\\"};
  EXPECT_EQ(f.host.log, expected);
}

// Each failure shows one box captioned Corvane Wizard. owned says whether it belongs to the
// preparation window, which old common controls and a damaged container do not. No case ends the
// log with a delete.
TEST(StartupSequence, FailuresEndWithTheirCodesAndMessages) {
  struct Case {
    const char* name;
    void (*arrange)(TStartupFixture&);
    int exitCode;
    std::string text;
    bool owned;
    bool workFolderRemoved;
  } cases[] = {
      {"old common controls",
       [](TStartupFixture& f) {
         f.host.commonControls = TFileVersion{4, 71, 0, 0};
       },
       kExitOldCommonControls,
       "Please install the common controls update from Microsoft before attempting to install this product.", false,
       false},
      {"no container", [](TStartupFixture& f) { f.files.files["C:\\Setups\\demo.exe"] = Image(); }, kExitNoContainer,
       "For internal use only", true, false},
      {"no setup resource", [](TStartupFixture& f) { f.files.files.erase("C:\\Setups\\demo.res"); },
       kExitNoSetupResource, "Setup resource not found", true, false},
      {"damaged setup resource", [](TStartupFixture& f) { f.host.extractionWorks = false; }, kExitSetupResourceDamaged,
       "Setup resource decompression failure", true, false},
      {"no package", [](TStartupFixture& f) { f.files.files.erase("C:\\Setups\\demo.msi"); }, kExitNoPackage,
       "Setup database not found", true, false},
      {"damaged container",
       [](TStartupFixture& f) { f.files.files["C:\\Setups\\demo.exe"] = Image() + "Set Variable\r\n"; },
       kExitEscapedError, "Runtime error in install: ", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStartupFixture f;
    f.AddCompleteSetup();
    c.arrange(f);
    EXPECT_EQ(f.Run(), c.exitCode);
    EXPECT_TRUE(f.runs.empty());
    ASSERT_EQ(f.messageBox.boxes.size(), 1u);
    EXPECT_EQ(f.messageBox.boxes[0].caption, "Corvane Wizard");
    // Only the start is compared, since the escaped error's text goes on past the prefix.
    EXPECT_EQ(f.messageBox.boxes[0].text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(f.messageBox.boxes[0].owner == TFakeWindows::kPreparationWindow, c.owned);
    // rfind from position 0 tests whether the last log entry starts with delete.
    bool removed = !f.host.log.empty() && f.host.log.back().rfind("delete", 0) == 0;
    EXPECT_EQ(removed, c.workFolderRemoved);
  }
}

// With /S the missing package still yields kExitNoPackage, but no box is shown and the window
// never appears.
TEST(StartupSequence, SilentRunShowsNothing) {
  TStartupFixture f;
  f.AddCompleteSetup();
  f.host.rawCommandLine = "demo.exe /S";
  f.files.files.erase("C:\\Setups\\demo.msi");
  EXPECT_EQ(f.Run(), kExitNoPackage);
  EXPECT_TRUE(f.messageBox.boxes.empty());
  for (const std::string& entry : f.host.log)
    EXPECT_NE(entry, "show");
}

// A .msp without a .msi is accepted: the run ends with 0 and only the patch is copied. No folder
// exists beforehand, so kel1 is used.
TEST(StartupSequence, PatchAloneIsEnoughAndIsCopied) {
  TStartupFixture f;
  f.AddCompleteSetup();
  f.files.files.erase("C:\\Setups\\demo.msi");
  f.files.files["C:\\Setups\\demo.msp"] = "patch";
  EXPECT_EQ(f.Run(), 0);
  EXPECT_EQ(f.filesAtRun["C:\\Temp\\kel1\\demo.msp"], "patch");
  EXPECT_EQ(f.filesAtRun.count("C:\\Temp\\kel1\\demo.msi"), 0u);
}

TEST(StartupSequence, MessageFileAppendedToTheArchiveLibraryReplacesTheTexts) {
  TStartupFixture f;
  f.AddCompleteSetup();
  f.files.files.erase("C:\\Setups\\demo.res");
  std::string messages;
  for (int line = 1; line <= 115; ++line)
    messages += (line == 2 ? "Setup-Ressource fehlt" : "x") + std::string("\r\n");
  f.files.files["C:\\Setups\\kel.dll"] = Image() + messages;
  EXPECT_EQ(f.Run(), kExitNoSetupResource);
  ASSERT_EQ(f.messageBox.boxes.size(), 1u);
  EXPECT_EQ(f.messageBox.boxes[0].text, "Setup-Ressource fehlt");
}

// FolderOf keeps the trailing backslash. BaseNameOf drops the folder and only the last extension,
// and a name without a dot stays whole.
TEST(StartupSequence, FileNameParts) {
  EXPECT_EQ(FolderOf("C:\\a b\\setup.exe"), "C:\\a b\\");
  EXPECT_EQ(BaseNameOf("C:\\a b\\my.setup.exe"), "my.setup");
  EXPECT_EQ(BaseNameOf("setup"), "setup");
}

}  // namespace
}  // namespace corvane
