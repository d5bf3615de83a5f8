// Setups with media layout 2 end to end under Wine: web media downloaded
// from the real web server of tests/support/media-server, extracted and
// marked; local archives, offline media, failures and the retry dialogs.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/setup_folder.h"
#include "tests/support/fixture_paths.h"
#include "tests/support/media_server.h"

namespace {

using corvane::test::Exists;
using corvane::test::FixturePath;
using corvane::test::ReadAll;
using corvane::test::TMediaServer;
using corvane::test::TRunResult;
using corvane::test::TSetupFolder;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Exit code these tests expect from a run that ended with its media in place; the failure cases
// expect 0.
constexpr unsigned long kFetched = 30;
constexpr const char* kWebRevision = "{7D1E5A3C-94B2-4C1F-8E60-2A3B4C5DB001}";
constexpr const char* kOfflineRevision = "{7D1E5A3C-94B2-4C1F-8E60-2A3B4C5DB002}";
constexpr const char* kWebCaption = "Web Media Test - Corvane Wizard";

// The buffer is zeroed, so a failed lookup gives an empty string; the flag 0 is
// SHGFP_TYPE_CURRENT.
std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
  return path;
}

// The data folders a run may choose, by ALLUSERS: beside the desktop of the
// user or of all users.
std::vector<std::string> DataFolderChoices(const std::string& revision) {
  // The user's choice comes first, so DataFolder returns the user's folder when both hold Disk1.
  std::vector<std::string> folders;
  for (int desktop : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY}) {
    std::string parent = ShellFolder(desktop);
    parent.resize(parent.find_last_of('\\') + 1);
    folders.push_back(parent + "Application Data\\" + revision + "\\");
  }
  return folders;
}

void RemoveTree(const std::string& folder) {
  std::string from = folder;
  // Dropping the trailing backslash makes the folder itself the item to delete. pFrom is a list
  // that must end in two NULs, one more than c_str supplies.
  if (from.back() == '\\') from.pop_back();
  from.push_back('\0');
  from.push_back('\0');
  SHFILEOPSTRUCTA operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // No prompts and no error windows, so a missing folder or a failed deletion cannot stall the
  // test.
  operation.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationA(&operation);
}

// Waits for a top-level dialog of this caption (a retry dialog or a message
// box of the setup) and acts on it; false when none came within a minute.
bool WhenShown(const std::string& caption, const std::function<void(HWND)>& act) {
  // 600 polls 100 ms apart give the one-minute limit.
  for (int i = 0; i < 600; ++i) {
    // "#32770" is the window class of dialog boxes and message boxes, so both the retry dialogs
    // and the setup's message box match by caption.
    HWND dialog = FindWindowA("#32770", caption.c_str());
    if (dialog && IsWindowVisible(dialog)) {
      // When CORVANE_DIALOG_HOLD_MS is set, the action waits that many milliseconds while the
      // dialog stays visible.
      if (const char* hold = std::getenv("CORVANE_DIALOG_HOLD_MS")) Sleep(std::strtoul(hold, nullptr, 10));
      act(dialog);
      return true;
    }
    Sleep(100);
  }
  return false;
}

// SendMessageA returns only after the button has handled the click.
void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

std::string MessageText(HWND box) {
  char text[1024] = {};
  // Text longer than 1023 characters is cut.
  GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
  return text;
}

class WebMediaTest : public ::testing::Test {
protected:
  WebMediaTest() {
    setup.PutCompleteSetup("engine_web_media.exe");
    // Media left under either choice by an earlier run is removed first, so DataFolder and
    // ExpectFetched see only this run's work.
    for (const std::string& folder : DataFolderChoices(kWebRevision))
      RemoveTree(folder);
    archive = ReadAll(FixturePath("web_media_disk1.7z"));
  }
  ~WebMediaTest() override {
    for (const std::string& folder : DataFolderChoices(kWebRevision))
      RemoveTree(folder);
  }

  // Where the run put its media: the data folder holding the block.
  std::string DataFolder() const {
    for (const std::string& folder : DataFolderChoices(kWebRevision)) {
      // Returns empty when neither choice holds Disk1, which is what the failure cases expect.
      if (Exists(folder + "Disk1")) return folder;
    }
    return "";
  }
  void ExpectFetched() {
    const std::string data = DataFolder();
    ASSERT_NE(data, "");
    // The extracted file must match the same file in the CORVANE_WEB_MEDIA folder byte for byte.
    EXPECT_EQ(ReadAll(data + "Disk1\\app.txt"),
              ReadAll(corvane::test::WinePathOf(CORVANE_WEB_MEDIA) + "\\Disk1\\app.txt"));
    EXPECT_TRUE(Exists(data + "Disk1\\docs\\readme.txt"));
    // The marker is named after the revision and lies inside the block; a second run finding it
    // must not download again.
    EXPECT_TRUE(Exists(data + "Disk1\\" + kWebRevision)) << "the media marker";
  }
  TRunResult Run(const std::string& url, bool silent = true) {
    std::vector<std::string> arguments{"MEDIAURL=" + url};
    if (silent) arguments.push_back("/s");
    return setup.Run("demo.exe", arguments);
  }
  // Runs the setup on another thread while this one answers its dialogs.
  TRunResult RunAnswering(const std::string& url, const std::function<void()>& answer, bool silent = false) {
    TRunResult result;
    // result is captured by reference and written on the other thread. join() before returning
    // ensures it is complete. answer runs on this thread meanwhile; if it finds no dialog, join
    // waits for the setup to end.
    std::thread run([&] { result = Run(url, silent); });
    answer();
    run.join();
    return result;
  }

  TMediaServer server;
  TSetupFolder setup;
  std::string archive;
};

TEST_F(WebMediaTest, ASilentRunDownloadsExtractsAndMarksTheBlockOnceOnly) {
  server.Publish("e2e-fresh.7zip", archive);
  const TRunResult first = Run(server.Url("e2e-fresh.7zip"));
  ASSERT_TRUE(first.started) << first.error;
  EXPECT_EQ(first.exitCode, kFetched);
  ExpectFetched();
  EXPECT_FALSE(Exists(DataFolder() + "Disk1.7zip")) << "a downloaded archive goes once extracted";
  // The count after the first run; the second run must add no request.
  const std::size_t requests = server.RequestsFor("e2e-fresh.7zip").size();
  EXPECT_GE(requests, 1u);

  // The marker: nothing fetched again.
  EXPECT_EQ(Run(server.Url("e2e-fresh.7zip")).exitCode, kFetched);
  EXPECT_THAT(server.RequestsFor("e2e-fresh.7zip"), SizeIs(requests));
}

TEST_F(WebMediaTest, AnArchiveBesideTheSetupIsExtractedAndKeptWithoutADownload) {
  // Nothing is published under e2e-local.7zip, so any download attempt would appear in
  // RequestsFor.
  setup.Write("Disk1.7zip", archive);
  EXPECT_EQ(Run(server.Url("e2e-local.7zip")).exitCode, kFetched);
  ExpectFetched();
  EXPECT_TRUE(Exists(setup.Path() + "Disk1.7zip"));
  EXPECT_THAT(server.RequestsFor("e2e-local.7zip"), IsEmpty());
}

// Without its data the setup cannot go on: the error is shown in silent runs
// too, and no retry dialog comes first.
TEST_F(WebMediaTest, SilentRunsEndAtAMissingArchiveOrAnUnreachableServer) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(TMediaServer::ClosedPort()) + "/e2e-unreachable.7zip";
  // Three ways a download can fail: a name never published, a path with a status in it, and a port
  // from ClosedPort. Each run is silent yet must still show the box.
  for (const std::string& url : {server.Url("e2e-missing.7zip"), server.Url("status/503/e2e-busy.7zip"), closed}) {
    std::string shown;
    const TRunResult result = RunAnswering(
        url,
        [&] {
          WhenShown(kWebCaption, [&](HWND box) {
            shown = MessageText(box);
            // Posted rather than sent, so this thread does not wait on the box while it closes.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
          });
        },
        true);
    EXPECT_EQ(shown, "Unable to download installation data from the web") << url;
    EXPECT_EQ(result.exitCode, 0u) << url;
    EXPECT_EQ(DataFolder(), "") << url;
  }
}

TEST_F(WebMediaTest, TheRetryDialogResumesAfterABrokenDownload) {
  server.Publish("e2e-broken.7zip", archive);
  bool retried = false;
  // The drop-once path breaks the first transfer. OK in the retry dialog must then bring the whole
  // media.
  const TRunResult result = RunAnswering(server.Url("drop-once/200/e2e-broken.7zip"), [&] {
    retried = WhenShown("Retry Download?", [](HWND dialog) { Click(dialog, IDOK); });
  });
  EXPECT_TRUE(retried);
  EXPECT_EQ(result.exitCode, kFetched);
  ExpectFetched();
}

TEST_F(WebMediaTest, CancelInTheRetryDialogShowsTheErrorAndEndsTheRun) {
  std::string shown;
  const TRunResult result = RunAnswering(server.Url("e2e-never.7zip"), [&] {
    // Cancel must be followed by the error box under the wizard's caption before the run ends with
    // 0.
    EXPECT_TRUE(WhenShown("Retry Download?", [](HWND dialog) { Click(dialog, IDCANCEL); }));
    EXPECT_TRUE(WhenShown(kWebCaption, [&](HWND box) {
      shown = MessageText(box);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }));
  });
  EXPECT_EQ(shown, "Unable to download installation data from the web");
  EXPECT_EQ(result.exitCode, 0u);
}

TEST_F(WebMediaTest, ADamagedArchiveIsDownloadedAgainFromTheExtractionDialog) {
  // 4096 'x' bytes are not an archive, so extraction fails and the "Retry Extraction?" dialog
  // appears.
  server.Publish("e2e-damaged.7zip", std::string(4096, 'x'));
  bool extractShown = false;
  const TRunResult result = RunAnswering(server.Url("e2e-damaged.7zip"), [&] {
    extractShown = WhenShown("Retry Extraction?", [&](HWND dialog) {
      // "Extract again" first: the same damaged archive fails again.
      Click(dialog, 112);
      Click(dialog, IDOK);
    });
    WhenShown("Retry Extraction?", [&](HWND dialog) {
      // The valid archive is published before OK, so the download that OK starts gets a good copy.
      server.Publish("e2e-damaged.7zip", archive);
      Click(dialog, IDOK);  // a fresh copy
    });
  });
  EXPECT_TRUE(extractShown);
  EXPECT_EQ(result.exitCode, kFetched);
  ExpectFetched();
}

TEST(OfflineMediaTest, OfflineAndMergeModuleFilesArePlacedInTheDataFolder) {
  TSetupFolder setup;
  setup.PutCompleteSetup("engine_offline_media.exe");
  for (const std::string& folder : DataFolderChoices(kOfflineRevision))
    RemoveTree(folder);
  // Parents come before children because CreateDirectoryA creates one level at a time.
  for (const char* folder : {"data", "data\\offline", "data\\offline\\bin", "data\\mergemod", "data\\mergemod\\x86"}) {
    CreateDirectoryA((setup.Path() + folder).c_str(), nullptr);
  }
  setup.Write("data\\offline\\bin\\app.exe", "app");
  setup.Write("data\\offline\\readme.txt", "readme");
  setup.Write("data\\mergemod\\x86\\module.msm", "module");
  const TRunResult result = setup.Run("demo.exe", {"/s"});
  EXPECT_EQ(result.exitCode, kFetched);
  std::string data;
  // When both choices hold offline, the later one wins.
  for (const std::string& folder : DataFolderChoices(kOfflineRevision)) {
    if (Exists(folder + "offline")) data = folder;
  }
  ASSERT_NE(data, "");
  EXPECT_EQ(ReadAll(data + "offline\\bin\\app.exe"), "app");
  EXPECT_EQ(ReadAll(data + "offline\\readme.txt"), "readme");
  // The merge module lands under x86 directly in the data folder; the mergemod level is not kept.
  EXPECT_EQ(ReadAll(data + "x86\\module.msm"), "module");
  // The uppercase OFFLINE still finds the offline folder, because Windows paths ignore case. The
  // marker is named after the revision.
  EXPECT_TRUE(Exists(data + "OFFLINE\\" + kOfflineRevision));
  for (const std::string& folder : DataFolderChoices(kOfflineRevision))
    RemoveTree(folder);
}

}  // namespace
