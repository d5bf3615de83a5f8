// The media step of setups fetching their data on demand, in scripts run by
// the interpreter: web media downloaded, extracted and marked, offline media
// placed, and the retry dialogs' answers followed.
#include "media/web_media_step.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

#include "media/tests/fake_archive_library.h"
#include "media/tests/fake_media.h"
#include "script/tests/script_fixture.h"
#include "tests/support/fake_file_system.h"

namespace corvane {
namespace {

using test::TLine;

// This is the places' data folder plus the block name plus the .7zip extension that RecordWebMedia
// adds.
constexpr std::string_view kArchive = "C:\\Data\\Disk1.7zip";
// The revision marker: the data folder, then the media folder, then TFakePlaces' revision code.
constexpr std::string_view kMarker = "C:\\Data\\Disk1\\{REV}";
const std::string kDownloadError = "Unable to download installation data from the web";
const std::string kExtractError = "Unable to extract installation data downloaded from the web";
const std::string kCopyError = "Unable to copy installation data to local folders";

// Records every request and lets a test act during the download. On success it writes the archive
// file where the request points.
class TFakeDownloader final : public TMediaDownloader {
public:
  explicit TFakeDownloader(test::TFakeFileSystem& files) : files_(files) {}

  bool systemOn = true;
  std::deque<bool> results;  // one per download; true when exhausted
  std::vector<TDownloadRequest> requests;
  std::function<void(const TDownloadProgress&)> during;

  bool SystemDownloaderOn() const override { return systemOn; }
  bool Download(const TDownloadRequest& request, const TMessageTable&, const TDownloadProgress& progress) override {
    requests.push_back(request);
    if (during) during(progress);
    // An empty queue counts as success, so tests only queue the results they care about.
    const bool result = results.empty() || results.front();
    if (!results.empty()) results.pop_front();
    if (result) files_.Put(request.destination, "7z");
    return result;
  }

private:
  test::TFakeFileSystem& files_;
};

// Records each dialog it shows. The proxy and resume dialogs draw from one shared answers queue,
// and an empty queue answers No or Cancel.
class TFakePrompts final : public TRetryPrompts {
public:
  std::deque<bool> answers;  // Yes/OK (true) or No/Cancel
  bool resumeChosen = true;
  TProxySettings proxyEntered;
  std::deque<TExtractRetry> extractAnswers;
  std::vector<std::string> shown;

  bool RetryWithProxy(TWindowHandle, const TMessageTable&, TProxySettings& proxy) override {
    // Records the server the dialog was opened with, then overwrites the caller's proxy with the
    // entered one, the way a user edit would.
    shown.push_back("proxy " + proxy.server);
    proxy = proxyEntered;
    return Next(answers, false);
  }
  bool RetryDownload(TWindowHandle, const TMessageTable&, bool& resume) override {
    shown.push_back("resume");
    resume = resumeChosen;
    return Next(answers, false);
  }
  TExtractRetry RetryExtraction(TWindowHandle, const TMessageTable&) override {
    shown.push_back("extract");
    return Next(extractAnswers, TExtractRetry::Cancel);
  }

private:
  // Pops the queue's front answer, or returns the fallback when the queue is empty.
  template <typename T>
  static T Next(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) return otherwise;
    const T next = queue.front();
    queue.pop_front();
    return next;
  }
};

// FollowScope counts its calls so a test can check that each fetch follows the scope once.
class TFakePlaces final : public TMediaPlaces {
public:
  std::string dataFolder = "C:\\Data\\";
  int followed = 0;
  std::string FollowScope(TRunContext&) override {
    ++followed;
    return dataFolder;
  }
  std::string DataFolder() const override { return dataFolder; }
  std::string OfflineSource() const override { return "C:\\Setup\\data\\"; }
  std::string RevisionCode() const override { return "{REV}"; }
};

// Argument 1 is the block name and argument 2 the URL, which is substituted before use.
TLine WebMedia(std::string name, std::string url) { return {"Web Media Block", {std::move(name), std::move(url)}}; }
// A line whose media folder makes the Needs Media command fetch that folder.
TLine NeedsMedia(std::string mediaFolder) { return {"Needs Media", {}, false, std::move(mediaFolder)}; }

// Wires the step to the script runner and the fakes. When threaded is true, jobs run on real
// worker threads.
struct TStepBed {
  explicit TStepBed(bool threaded = false) : workers(threaded) {
    RegisterWebMediaCommand(runner.commands, step);
    // Fetches the media folder of the line being run, or ends the run.
    runner.commands.Register("Needs Media", [this](TRunContext& run) {
      FetchMediaOrEndRun(run, step, run.Container().MediaFolder(run.CommandIndex()));
    });
    // The engine sits in C:\Setup, the folder where the first local-archive case expects
    // Disk1.7zip.
    runner.host.system.enginePath = "C:\\Setup\\setup.exe";
    // The library unpacks the block's folder into the temporary folder.
    library.duringCall = [this](TArchiveCallbacks&) {
      if (library.extractResult) files.Put("C:\\Temp\\Disk1\\app.exe", "app");
    };
  }

  // The media-on-demand layout is set on each run.
  void RunScript(std::vector<TLine> lines) {
    TContainerSections sections;
    sections.mediaLayout = kMediaOnDemandLayout;
    runner.Run(lines, sections);
  }
  // The lines given, then the block Disk1 and a line that needs it.
  std::vector<TLine> Script(std::vector<TLine> middle = {}) {
    std::vector<TLine> lines = std::move(middle);
    lines.push_back(WebMedia("Disk1", "http://$HOST$/media/Disk1.7zip"));
    lines.push_back(NeedsMedia("Disk1\\"));
    lines.push_back(test::Trace("after"));
    return lines;
  }

  test::TScriptRunner runner;
  test::TFakeFileSystem files;
  test::TFakeWorkers workers;
  test::TFakeLibrary library;
  TFakeDownloader downloader{files};
  TFakePrompts prompts;
  TFakePlaces places;
  // The step gets references to the fakes above, so they must be declared before it.
  TWebMediaStep step{{files, workers, library, downloader, prompts, places}};
};

class WebMediaStepTest : public ::testing::Test, public TStepBed {};

// HOST is substituted into the URL, and the first download asks to resume. The item lands below
// the data folder next to the marker, and the downloaded archive is removed. The busy flag is
// cleared again once the step ends.
TEST_F(WebMediaStepTest, DownloadsExtractsAndMarksTheBlockThenDropsTheArchive) {
  RunScript(Script({test::Set("HOST", "127.0.0.1:8080")}));
  EXPECT_EQ(runner.ErrorShown(), "");
  ASSERT_EQ(downloader.requests.size(), 1u);
  EXPECT_EQ(downloader.requests[0].url, "http://127.0.0.1:8080/media/Disk1.7zip");
  EXPECT_EQ(downloader.requests[0].destination, kArchive);
  EXPECT_TRUE(downloader.requests[0].settings.resume);
  EXPECT_TRUE(files.files.contains("C:\\Data\\Disk1\\app.exe"));
  EXPECT_TRUE(files.files.contains(std::string(kMarker)));
  EXPECT_FALSE(files.files.contains(std::string(kArchive)));
  EXPECT_EQ(runner.Trace(), "after");
  EXPECT_EQ(places.followed, 1);
  EXPECT_FALSE(runner.engine.flags.busy);
}

TEST_F(WebMediaStepTest, NothingIsFetchedForARemovalOrWhenTheMarkerIsThere) {
  RunScript(Script({test::Set("REMOVE", "TRUE")}));
  EXPECT_EQ(runner.Trace(), "after");
  files.Put(std::string(kMarker), "");
  files.Put("C:\\Data\\Disk1\\kept.txt", "");
  files.folders.insert("C:\\Data\\Disk1");
  RunScript(Script());
  EXPECT_EQ(runner.Trace(), "after");
  EXPECT_TRUE(downloader.requests.empty());
  EXPECT_EQ(library.extractCalls, 0);
  EXPECT_TRUE(files.files.contains("C:\\Data\\Disk1\\kept.txt"));
  EXPECT_TRUE(prompts.shown.empty());
}

// A media folder without the marker is deleted before the block is fetched again.
TEST_F(WebMediaStepTest, AnUnmarkedMediaFolderIsEmptiedBeforeTheFetch) {
  files.Put("C:\\Data\\Disk1\\stale.txt", "");
  files.folders.insert("C:\\Data\\Disk1");
  RunScript(Script());
  EXPECT_FALSE(files.files.contains("C:\\Data\\Disk1\\stale.txt"));
  EXPECT_TRUE(files.files.contains(std::string(kMarker)));
}

// An archive in SFXPATH, or in the setup's own folder when SFXPATH is not set, is extracted
// instead of being downloaded, and it is kept.
TEST_F(WebMediaStepTest, ALocalArchiveBesideTheSetupIsExtractedAndKept) {
  struct TCase {
    std::vector<TLine> setup;
    std::string archive;
  };
  const TCase cases[] = {
      {{}, "C:\\Setup\\Disk1.7zip"},
      {{test::Set("SFXPATH", "D:\\Unpacked\\")}, "D:\\Unpacked\\Disk1.7zip"},
  };
  for (const TCase& c : cases) {
    files.files.clear();
    files.folders.clear();
    files.Put(c.archive, "7z");
    RunScript(Script(c.setup));
    EXPECT_TRUE(downloader.requests.empty()) << c.archive;
    EXPECT_TRUE(files.files.contains(c.archive)) << c.archive;
    EXPECT_TRUE(files.files.contains(std::string(kMarker))) << c.archive;
  }
}

// In a silent run, a failed download or extraction shows its error and ends the run at once. No
// retry dialog appears and no media folder is left behind.
TEST_F(WebMediaStepTest, SilentRunsEndAtTheFirstFailureWithoutADialog) {
  struct TCase {
    bool downloads;
    bool extracts;
    std::string error;
  };
  for (const TCase& c : {TCase{false, true, kDownloadError}, TCase{true, false, kExtractError}}) {
    downloader.results = {c.downloads};
    library.extractResult = c.extracts;
    files.files.clear();
    RunScript(Script({test::Set("SILENT", "TRUE")}));
    EXPECT_EQ(runner.host.messageBox.boxes.back().text, c.error);
    EXPECT_EQ(runner.Trace(), "") << "the run ended";
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(files.folders.contains("C:\\Data\\Disk1"));
  }
}

// Two failures, each answered with Yes in the resume dialog with resume switched off. The first
// request still resumes, and the third fetches a new copy.
TEST_F(WebMediaStepTest, TheSystemDownloadersDialogChoosesResumeOrANewCopy) {
  downloader.results = {false, false, true};
  prompts.answers = {true, true};
  prompts.resumeChosen = false;
  RunScript(Script());
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{"resume", "resume"}));
  ASSERT_EQ(downloader.requests.size(), 3u);
  EXPECT_TRUE(downloader.requests[0].settings.resume);
  EXPECT_FALSE(downloader.requests[2].settings.resume);
  EXPECT_EQ(runner.Trace(), "after");

  // Cancel gives up.
  files.files.clear();
  // Answering No in the dialog ends the run with the download error.
  downloader.results = {false};
  prompts.answers = {false};
  RunScript(Script());
  EXPECT_EQ(runner.ErrorShown(), kDownloadError);
  EXPECT_EQ(runner.Trace(), "");
}

// Disk1 fails once: the proxy dialog opens with no server, the entered proxy is kept in the step's
// settings, and the retry succeeds. Disk2's first failure reopens the dialog with that proxy
// already filled in. Every request after the first carries it.
TEST_F(WebMediaStepTest, TheHttpClientsDialogKeepsTheProxyForLaterFetches) {
  downloader.systemOn = false;
  downloader.results = {false, true, false, true};
  prompts.answers = {true, true};
  prompts.proxyEntered = {"proxy.local", "3128", "me", "secret"};
  RunScript(Script({WebMedia("Disk2", "http://host/Disk2.7zip"), NeedsMedia("Disk2\\")}));
  ASSERT_EQ(downloader.requests.size(), 4u);
  EXPECT_EQ(downloader.requests[0].settings.proxy.server, "");
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{"proxy ", "proxy proxy.local"}));
  for (std::size_t i = 1; i < 4; ++i) {
    const TProxySettings& proxy = downloader.requests[i].settings.proxy;
    EXPECT_EQ(proxy.server + ":" + proxy.port + " " + proxy.user + "/" + proxy.password, "proxy.local:3128 me/secret");
  }
}

TEST_F(WebMediaStepTest, AFailedExtractionOffersAFreshDownloadOrAnotherExtraction) {
  // Extractions one and two fail and the third succeeds.
  library.duringCall = [&](TArchiveCallbacks&) {
    library.extractResult = library.extractCalls >= 3;
    if (library.extractResult) files.Put("C:\\Temp\\Disk1\\app.exe", "app");
  };
  // After the first failure the same archive is extracted again. After the second it is removed
  // and downloaded again, and then the third extraction succeeds.
  prompts.extractAnswers = {TExtractRetry::ExtractAgain, TExtractRetry::DownloadAgain};
  RunScript(Script());
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{"extract", "extract"}));
  EXPECT_EQ(downloader.requests.size(), 2u) << "downloaded again after the second failure only";
  EXPECT_TRUE(files.files.contains(std::string(kMarker)));
  EXPECT_EQ(runner.Trace(), "after");
}

// The damaged local archive fails its first extraction. Choosing a new download marks it as
// rejected, so the downloaded copy is extracted instead.
TEST_F(WebMediaStepTest, ARejectedLocalArchiveIsDownloadedInstead) {
  files.Put("C:\\Setup\\Disk1.7zip", "damaged");
  library.duringCall = [&](TArchiveCallbacks&) {
    library.extractResult = library.extractCalls > 1;
    if (library.extractResult) files.Put("C:\\Temp\\Disk1\\app.exe", "app");
  };
  prompts.extractAnswers = {TExtractRetry::DownloadAgain};
  RunScript(Script());
  EXPECT_EQ(downloader.requests.size(), 1u);
  EXPECT_TRUE(files.files.contains("C:\\Setup\\Disk1.7zip")) << "the local archive is never deleted";
  EXPECT_TRUE(files.files.contains(std::string(kMarker)));

  // With the marker gone the step fetches again, and the rejected local archive is skipped for the
  // rest of the step's life. Every extraction fails, and the empty answer queue cancels, which
  // gives the extraction error.
  prompts.extractAnswers = {};
  library.duringCall = [&](TArchiveCallbacks&) { library.extractResult = false; };
  files.Remove(std::string(kMarker));
  RunScript(Script());
  EXPECT_EQ(runner.ErrorShown(), kExtractError);
}

TEST_F(WebMediaStepTest, OfflineMediaIsMovedOrCopiedBelowTheDataFolder) {
  files.Put("C:\\Setup\\data\\offline\\app\\app.exe", "app");
  files.Put("C:\\Setup\\data\\offline\\readme.txt", "readme");
  files.Put("C:\\Setup\\data\\mergemod\\x\\module.msm", "msm");
  files.folders.insert("C:\\Setup\\data\\offline");
  files.failingMoves = {"C:\\Setup\\data\\offline\\readme.txt"};
  RunScript({NeedsMedia("OFFLINE\\"), test::Trace("after")});
  EXPECT_EQ(runner.ErrorShown(), "");
  EXPECT_EQ(files.files["C:\\Data\\offline\\app\\app.exe"], "app");
  EXPECT_EQ(files.files["C:\\Data\\offline\\readme.txt"], "readme");
  EXPECT_EQ(files.files["C:\\Data\\x\\module.msm"], "msm");
  EXPECT_FALSE(files.files.contains("C:\\Setup\\data\\offline\\app\\app.exe")) << "moved";
  EXPECT_TRUE(files.files.contains("C:\\Setup\\data\\offline\\readme.txt")) << "copied";
  EXPECT_TRUE(files.files.contains("C:\\Data\\OFFLINE\\{REV}"));
  EXPECT_TRUE(downloader.requests.empty());
}

TEST_F(WebMediaStepTest, OfflineMediaBesideTheDataFolderIsFoundInItsParent) {
  files.Put("C:\\Setup\\offline\\a.txt", "a");
  RunScript({NeedsMedia("OFFLINE\\"), test::Trace("after")});
  EXPECT_EQ(files.files["C:\\Data\\offline\\a.txt"], "a");
  EXPECT_EQ(runner.Trace(), "after");
}

// b.txt can be neither moved nor copied. The copy fails, the run ends, and the test expects a.txt,
// which was already placed, and the marker to be absent afterwards.
TEST_F(WebMediaStepTest, AnOfflineFileThatCannotBePlacedFailsTheCopyAndRemovesWhatWasPlaced) {
  files.Put("C:\\Setup\\data\\offline\\a.txt", "a");
  files.Put("C:\\Setup\\data\\offline\\b.txt", "b");
  files.folders.insert("C:\\Setup\\data\\offline");
  files.failingMoves = {"C:\\Setup\\data\\offline\\b.txt"};
  files.failingCopies = {"C:\\Setup\\data\\offline\\b.txt"};
  RunScript({NeedsMedia("OFFLINE\\"), test::Trace("after")});
  EXPECT_EQ(runner.ErrorShown(), kCopyError);
  EXPECT_EQ(runner.Trace(), "");
  EXPECT_FALSE(files.files.contains("C:\\Data\\offline\\a.txt"));
  EXPECT_FALSE(files.files.contains("C:\\Data\\OFFLINE\\{REV}"));
}

class ThreadedWebMediaStepTest : public ::testing::Test, public TStepBed {
protected:
  // Threaded workers, so progress is published from a different thread than the one showing it.
  ThreadedWebMediaStepTest() : TStepBed(true) {}
};

// The download thread publishes 51% and then waits up to about ten seconds for the shown progress
// to catch up. The text is the titled line: the step's title, the media folder without its
// backslash, a carriage return, then the job's line.
TEST_F(ThreadedWebMediaStepTest, ShowsTheDownloadUnderItsTitle) {
  std::string shown;
  downloader.during = [&](const TDownloadProgress& progress) {
    progress(51, "2,500 bytes received, 51% complete");
    for (int i = 0; i < 10000 && runner.engine.progress.Snapshot().position != 51; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    shown = runner.engine.progress.Snapshot().text;
  };
  RunScript(Script());
  EXPECT_EQ(shown, "Downloading Web Media: Disk1\r2,500 bytes received, 51% complete");
}

// Progress is published until it answers false, and then the download reports failure. The run
// ends with the download error and no retry dialog, because the cancel check comes before any
// prompt.
TEST_F(ThreadedWebMediaStepTest, CancelWhileDownloadingEndsTheRun) {
  downloader.during = [&](const TDownloadProgress& progress) {
    for (int i = 0; i < 10000 && progress(1, "x"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  downloader.results = {false};
  RunScript(Script({test::Set("ABORT", "TRUE")}));
  EXPECT_EQ(runner.ErrorShown(), kDownloadError);
  EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
}  // namespace corvane
