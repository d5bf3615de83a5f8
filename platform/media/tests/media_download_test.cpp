// Web media downloads through WinINet and the system's URL download
// service, against the real web server and proxy of tests/support/media-server.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/media/windows_media_downloader.h"
#include "tests/support/media_server.h"

namespace corvane {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Reads the whole file as bytes; a missing file reads as an empty string, which the tests compare
// against.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Each test gets a destination file named after itself in the temporary folder, removed before and
// after the test so no run sees another's partial archive.
class MediaDownloadTest : public ::testing::Test {
protected:
  MediaDownloadTest() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    destination = std::string(folder) + "corvane-download-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".7zip";
    DeleteFileA(destination.c_str());
  }
  ~MediaDownloadTest() override { DeleteFileA(destination.c_str()); }

  // lines is cleared on every call, so it holds only this download's reports, while percents keeps
  // gathering across calls; the callback's return value is keepGoing, so setting it false asks the
  // downloader to stop.
  bool Download(TMediaDownloader& downloader, const std::string& url, TFetchSettings settings = {}) {
    lines.clear();
    return downloader.Download({url, destination, settings}, messages, [this](int32_t percent, std::string line) {
      lines.push_back(std::move(line));
      percents.push_back(percent);
      return keepGoing;
    });
  }

  test::TMediaServer server;
  TMessageTable messages;
  std::string destination;
  std::vector<std::string> lines;
  std::vector<int32_t> percents;
  bool keepGoing = true;
  // false makes this downloader start with the HTTP client instead of the system's URL download
  // service.
  TWindowsMediaDownloader httpClient{false};
};

TEST_F(MediaDownloadTest, TheHttpClientFetchesAWholeArchiveWithProgress) {
  // Serve returns the content it will answer with, so the downloaded file can be compared byte for
  // byte.
  const std::string content = server.Serve("fresh.7zip", 3'000'000);
  ASSERT_TRUE(Download(httpClient, server.Url("fresh.7zip")));
  EXPECT_EQ(ReadFile(destination), content);
  EXPECT_THAT(server.RequestsFor("fresh.7zip"),
              ElementsAre("HEAD /fresh.7zip - 200 0", "GET /fresh.7zip - 200 3000000"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "3,000,000 bytes received, 100% complete");
  EXPECT_EQ(percents.back(), 100);
  EXPECT_FALSE(httpClient.SystemDownloaderOn());
}

TEST_F(MediaDownloadTest, ADroppedConnectionFailsAndTheNextRunResumesTwoKilobytesBeforeTheEnd) {
  const std::string content = server.Serve("broken.7zip", 2'000'000);
  // The drop-once path makes the server cut the first GET after 700000 bytes and answer later
  // requests in full.
  const std::string path = "drop-once/700000/broken.7zip";
  EXPECT_FALSE(Download(httpClient, server.Url(path)));
  EXPECT_EQ(ReadFile(destination), content.substr(0, 700000)) << "the partial archive stays";
  ASSERT_TRUE(Download(httpClient, server.Url(path)));
  EXPECT_EQ(ReadFile(destination), content);
  // The retry resumes 2048 bytes before the end of the partial file: 700000 - 2048 = 697952, so
  // the server answers 206 with 2000000 - 697952 = 1302048 bytes.
  EXPECT_THAT(server.RequestsFor(path),
              ElementsAre("HEAD /" + path + " - 200 0", "GET /" + path + " - 200 700000", "HEAD /" + path + " - 200 0",
                          "GET /" + path + " bytes=697952- 206 1302048"));
  EXPECT_EQ(lines.back(), "2,000,000 bytes received, 100% complete");
}

TEST_F(MediaDownloadTest, ASmallPartialFileOrANewCopyIsFetchedFromTheStart) {
  const std::string content = server.Serve("small.7zip", 100'000);
  // A partial file of exactly 2048 bytes leaves nothing before the resume margin, so the whole
  // archive is fetched with a plain 200.
  WriteFile(destination, std::string(2048, 'x'));
  ASSERT_TRUE(Download(httpClient, server.Url("small.7zip")));
  EXPECT_EQ(ReadFile(destination), content);
  WriteFile(destination, std::string(50'000, 'x'));
  // With resume off in the settings, even a 50000-byte partial file is ignored and replaced by a
  // fresh copy.
  ASSERT_TRUE(Download(httpClient, server.Url("small.7zip"), TFetchSettings{false, {}}));
  EXPECT_EQ(ReadFile(destination), content);
  EXPECT_THAT(server.RequestsFor("small.7zip"),
              ElementsAre("HEAD /small.7zip - 200 0", "GET /small.7zip - 200 100000", "HEAD /small.7zip - 200 0",
                          "GET /small.7zip - 200 100000"));
}

TEST_F(MediaDownloadTest, AServerIgnoringTheRangeDoesNotCorruptThePartialArchive) {
  const std::string content = server.Serve("whole.7zip", 300'000);
  WriteFile(destination, content.substr(0, 100'000));
  // The server ignores the range asked for at 100000 - 2048 = 97952 and sends all 300000 bytes
  // with 200; the file must then hold the whole archive, not bytes appended after the partial
  // data.
  ASSERT_TRUE(Download(httpClient, server.Url("whole/whole.7zip")));
  EXPECT_EQ(ReadFile(destination), content);
  EXPECT_THAT(server.RequestsFor("whole/whole.7zip").back(), HasSubstr("bytes=97952- 200 300000"));
}

TEST_F(MediaDownloadTest, ErrorAnswersAndUnreachableServersFailBothDownloaders) {
  TWindowsMediaDownloader system;
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::TMediaServer::ClosedPort()) + "/x.7zip";
  // Runs the same three failures, a 404, a 500 and a port nothing listens on, through both
  // downloaders via their common interface.
  for (TMediaDownloader* downloader :
       {static_cast<TMediaDownloader*>(&httpClient), static_cast<TMediaDownloader*>(&system)}) {
    const bool systemOn = downloader->SystemDownloaderOn();
    // Streaming systemOn labels each failure with the downloader that produced it.
    EXPECT_FALSE(Download(*downloader, server.Url("missing.7zip"))) << systemOn;
    EXPECT_FALSE(Download(*downloader, server.Url("status/500/x.7zip"))) << systemOn;
    EXPECT_FALSE(Download(*downloader, closed)) << systemOn;
  }
  // A failed system download does not switch the downloader over to the HTTP client.
  EXPECT_TRUE(system.SystemDownloaderOn()) << "a failed download leaves the service in use";
}

TEST_F(MediaDownloadTest, TheHttpClientFollowsRedirectsAndUsesTheProxyWithItsCredentials) {
  const std::string content = server.Serve("proxied.7zip", 200'000);
  ASSERT_TRUE(Download(httpClient, server.Url("redirect/proxied.7zip")));
  EXPECT_EQ(ReadFile(destination), content);

  TFetchSettings settings;
  // The proxy needs the user and the password; an empty password is refused.
  settings.proxy = {server.ProxyHost(), server.ProxyPort(), test::kProxyUser, ""};
  DeleteFileA(destination.c_str());
  EXPECT_FALSE(Download(httpClient, server.Url("proxied.7zip"), settings)) << "the proxy wants the password";
  settings.proxy.password = test::kProxyPassword;
  ASSERT_TRUE(Download(httpClient, server.Url("proxied.7zip"), settings));
  EXPECT_EQ(ReadFile(destination), content);
  // Through a proxy the request line carries the full URL, which the proxy log records.
  EXPECT_THAT(server.ProxyLog(), HasSubstr("GET " + server.Url("proxied.7zip")));
}

TEST_F(MediaDownloadTest, TheSystemDownloaderReportsItsStatusAndCopiesTheCacheFile) {
  TWindowsMediaDownloader system;
  const std::string content = server.Serve("cached.7zip", 1'500'000);
  ASSERT_TRUE(Download(system, server.Url("cached.7zip")));
  EXPECT_EQ(ReadFile(destination), content);
  EXPECT_TRUE(system.SystemDownloaderOn());
  // Wine's service reports no "Transferring data" with positions; the
  // status lines it does report read like this.
  EXPECT_THAT(lines, Contains("Connecting to 127.0.0.1"));
  // Status lines are matched whole, so the host and the URL are part of the text.
  EXPECT_THAT(lines, Contains("Finishing data transfer " + server.Url("cached.7zip")));
}

TEST_F(MediaDownloadTest, AFalseAnswerFromTheProgressCallbackStopsEitherDownloader) {
  // The slow path stretches the transfer so a progress report arrives while data is still coming.
  server.Serve("stopped.7zip", 2'000'000);
  TWindowsMediaDownloader system;
  // The first progress report then returns false to each downloader.
  keepGoing = false;
  EXPECT_FALSE(Download(httpClient, server.Url("slow/20/stopped.7zip")));
  EXPECT_FALSE(Download(system, server.Url("slow/20/stopped.7zip")));
}

}  // namespace
}  // namespace corvane

// Wine's URL moniker leaves a thread behind that runs into its unloaded
// library while the process unloads, and the crash debugger then hangs the
// run; the results are in by then, so the program ends without unloading.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Terminating the process skips the normal flushing of stdio, so buffered test output is written
  // out first.
  std::fflush(nullptr);
  // The exit code is the test result, as returning it from main would give.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
  return result;
}
