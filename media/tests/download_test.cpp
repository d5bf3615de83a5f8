// The download's progress lines and the engine's own HTTP download over a
// scripted transport: resume offsets, ranges, restarts and failures.
#include "media/download.h"

#include <gtest/gtest.h>

#include <deque>

namespace corvane {
namespace {

TEST(DownloadTextsTest, GroupsDigitsInThrees) {
  // The largest uint64_t is grouped like any other value.
  const std::pair<uint64_t, std::string> cases[] = {{0, "0"},
                                                    {999, "999"},
                                                    {1000, "1,000"},
                                                    {123456, "123,456"},
                                                    {1234567, "1,234,567"},
                                                    {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(GroupedDecimal(value), text) << value;
}

TEST(DownloadTextsTest, ReceivedLineShowsThePercentOnlyWithAKnownTotal) {
  const TMessageTable messages;
  EXPECT_EQ(ReceivedLine(messages, 1234567, 0), "1,234,567 bytes received");
  // The percent is bytes * 100 / total + 1, capped at 100: 0 of 5000 gives 1, 2500 gives 51, and
  // 5000 gives 101, shown as 100.
  EXPECT_EQ(ReceivedLine(messages, 0, 5000), "0 bytes received, 1% complete");
  EXPECT_EQ(ReceivedLine(messages, 2500, 5000), "2,500 bytes received, 51% complete");
  EXPECT_EQ(ReceivedLine(messages, 5000, 5000), "5,000 bytes received, 100% complete");
  // A total of 0 gives 0 rather than dividing by zero.
  EXPECT_EQ(DownloadPercent(10, 0), 0);
}

TEST(CacheDownloadReportsTest, BuildsLinesFromStatusAndExtraTextAndRemembersTheCacheFile) {
  const TMessageTable messages;
  TCacheDownloadReports reports(messages);
  // Status 2 formats a connecting line, 0 and unknown codes pass the text through, 33 appends it
  // to a fixed line, and 5 gives the bytes line.
  EXPECT_EQ(reports.Line(2, 0, 0, "127.0.0.1"), "Connecting to 127.0.0.1");
  EXPECT_EQ(reports.Line(0, 0, 0, "plain"), "plain");
  EXPECT_EQ(reports.Line(99, 0, 0, "unknown"), "unknown");
  EXPECT_EQ(reports.Line(33, 0, 0, ""), "Accept ranges ");
  EXPECT_EQ(reports.Line(5, 2048, 0, "http://x/"), "2,048 bytes received");
  EXPECT_EQ(reports.Line(5, 1024, 4096, "http://x/"), "1,024 bytes received, 26% complete");
  EXPECT_EQ(reports.CacheFile(), "");
  // Status 14 also remembers its text as the cache file.
  EXPECT_EQ(reports.Line(14, 0, 0, "C:\\cache\\Disk1[1].7zip"), "Saving download information C:\\cache\\Disk1[1].7zip");
  EXPECT_EQ(reports.CacheFile(), "C:\\cache\\Disk1[1].7zip");
  EXPECT_TRUE(TCacheDownloadReports::EndOfData(6));
  EXPECT_FALSE(TCacheDownloadReports::EndOfData(5));
}

TEST(ContentLengthTest, AcceptsOnlyPlainDecimalNumbers) {
  // Surrounding spaces are trimmed, while signs, letters and inner spaces fail, and 2^64 overflows
  // to nullopt.
  const std::pair<std::string, std::optional<uint64_t>> cases[] = {{"5000", 5000},
                                                                   {" 42 ", 42},
                                                                   {"0", 0},
                                                                   {"", std::nullopt},
                                                                   {"-1", std::nullopt},
                                                                   {"12a", std::nullopt},
                                                                   {"1 2", std::nullopt},
                                                                   {"18446744073709551615", 18446744073709551615u},
                                                                   {"18446744073709551616", std::nullopt}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(ParseContentLength(text), value) << text;
}

TEST(ResumeOffsetTest, BacksUpTwoKilobytesOfALargerPartialFile) {
  // The offset is the size minus 2048: 5000 gives 2952, 2049 gives 1, and sizes up to 2048, or no
  // resume, give 0.
  EXPECT_EQ(ResumeOffset(5000, true), 2952u);
  EXPECT_EQ(ResumeOffset(2049, true), 1u);
  EXPECT_EQ(ResumeOffset(2048, true), 0u);
  EXPECT_EQ(ResumeOffset(0, true), 0u);
  EXPECT_EQ(ResumeOffset(5000, false), 0u);
}

// A server holding one body, answering as a test sets it up.
class TScriptedTransport final : public THttpTransport {
public:
  std::string body;
  // By default the HEAD succeeds but gives no length.
  std::optional<THead> head = THead{200, std::nullopt};
  int getStatus = 0;                     // 0: 206 for a range, else 200
  bool ignoresRanges = false;            // answers a range with the whole body
  std::optional<std::size_t> dropAfter;  // connection lost after that many bytes
  std::size_t chunk = 1000;
  std::vector<std::optional<uint64_t>> ranges;  // asked for, per GET

  std::optional<THead> Head(const std::string&) override { return head; }
  bool Get(const std::string&, std::optional<uint64_t> rangeStart, TSink& sink) override {
    ranges.push_back(rangeStart);
    const bool ranged = rangeStart && !ignoresRanges;
    const int status = getStatus != 0 ? getStatus : ranged ? 206 : 200;
    if (!sink.Begin(status)) return false;
    // Error answers send no body, but the transfer itself counts as completed.
    if (status >= 400) return true;
    const std::string sent = ranged ? body.substr(*rangeStart) : body;
    for (std::size_t at = 0; at < sent.size(); at += chunk) {
      // Checked at each chunk's start, so with 1000-byte chunks and dropAfter 2000 exactly two
      // chunks arrive.
      if (dropAfter && at >= *dropAfter) return false;
      if (!sink.Data(std::string_view(sent).substr(at, chunk))) return false;
    }
    return true;
  }
};

class TMemoryFile final : public TDownloadFile {
public:
  std::string content;
  std::vector<uint64_t> starts;

  uint64_t Size() override { return content.size(); }
  // Truncates to the offset, so later data is appended from there.
  bool StartAt(uint64_t offset) override {
    starts.push_back(offset);
    content.resize(offset);
    return true;
  }
  bool Append(std::string_view data) override {
    content += data;
    return true;
  }
};

std::string Body(std::size_t size) {
  std::string body;
  for (std::size_t i = 0; i < size; ++i)
    body += static_cast<char>('a' + i % 23);
  return body;
}

class HttpDownloadTest : public ::testing::Test {
protected:
  bool Download(bool resume = true) {
    lines.clear();
    return HttpDownload(transport, file, "http://127.0.0.1/Disk1.7zip", resume, messages,
                        [this](int32_t percent, std::string line) {
                          // Each line is recorded as percent|text, and keepGoing decides whether
                          // the transfer continues.
                          lines.push_back(std::to_string(percent) + "|" + line);
                          return keepGoing;
                        });
  }

  TMessageTable messages;
  TScriptedTransport transport;
  TMemoryFile file;
  std::vector<std::string> lines;
  bool keepGoing = true;
};

TEST_F(HttpDownloadTest, AFreshDownloadWritesTheWholeBodyWithProgressAgainstTheHeadLength) {
  transport.body = Body(2500);
  transport.head = THttpTransport::THead{200, "2500"};
  ASSERT_TRUE(Download());
  EXPECT_EQ(file.content, transport.body);
  EXPECT_EQ(transport.ranges, std::vector<std::optional<uint64_t>>{std::nullopt});
  // Against the HEAD length of 2500: 1000 gives 40 + 1 = 41, 2000 gives 81, and 2500 gives 100
  // after the cap.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"41|1,000 bytes received, 41% complete", "81|2,000 bytes received, 81% complete",
                                      "100|2,500 bytes received, 100% complete"}));
}

TEST_F(HttpDownloadTest, ResumesTwoKilobytesBeforeTheEndOfAPartialFile) {
  transport.body = Body(8000);
  transport.head = THttpTransport::THead{200, "8000"};
  // What an earlier, broken download left, its tail damaged.
  file.content = transport.body.substr(0, 5000);
  // The damage lies within the last 2048 bytes, so resuming at 2952 writes over it.
  file.content.replace(4990, 10, "XXXXXXXXXX");
  ASSERT_TRUE(Download());
  EXPECT_EQ(transport.ranges, std::vector<std::optional<uint64_t>>{2952});
  EXPECT_EQ(file.content, transport.body);
  // The first line counts the kept 2952 bytes plus a 1000-byte chunk: 3952 of 8000 gives 49 + 1 =
  // 50.
  EXPECT_EQ(lines.front(), "50|3,952 bytes received, 50% complete");
}

TEST_F(HttpDownloadTest, FetchesSmallPartialFilesAndFreshCopiesFromTheStart) {
  struct TCase {
    std::size_t partial;
    bool resume;
  };
  // A partial file of 2048 or 100 bytes resumes at 0, and resume false ignores the file, so each
  // asks for no range.
  for (const TCase& c : {TCase{2048, true}, TCase{100, true}, TCase{5000, false}}) {
    transport = {};
    transport.body = Body(6000);
    file.content = std::string(c.partial, '#');
    ASSERT_TRUE(Download(c.resume)) << c.partial;
    EXPECT_EQ(transport.ranges, std::vector<std::optional<uint64_t>>{std::nullopt}) << c.partial;
    EXPECT_EQ(file.content, transport.body) << c.partial;
    // Without a length the line has no percent, and the percent passed is 0.
    EXPECT_EQ(lines.back(), "0|6,000 bytes received") << "no length, no percent";
  }
}

TEST_F(HttpDownloadTest, AServerIgnoringTheRangeHasTheFileStartedOver) {
  transport.body = Body(6000);
  transport.ignoresRanges = true;
  file.content = transport.body.substr(0, 4000);
  ASSERT_TRUE(Download());
  EXPECT_EQ(transport.ranges, std::vector<std::optional<uint64_t>>{1952});
  EXPECT_EQ(file.content, transport.body) << "not appended after the kept part";
  // The file is first cut to 4000 - 2048 = 1952, then started over at 0 when the whole body comes
  // back.
  EXPECT_EQ(file.starts, (std::vector<uint64_t>{1952, 0}));
}

TEST_F(HttpDownloadTest, FailuresLeaveThePartialFileForALaterResume) {
  struct TCase {
    const char* what;
    std::function<void(TScriptedTransport&)> arrange;
    std::size_t left;  // bytes in the file after
  };
  const TCase cases[] = {
      {"unreachable", [](TScriptedTransport& t) { t.head.reset(); }, 3000},
      {"HEAD 404",
       [](TScriptedTransport& t) {
         t.head = THttpTransport::THead{404, "10"};
       },
       3000},
      {"GET 500", [](TScriptedTransport& t) { t.getStatus = 500; }, 952},
      {"dropped", [](TScriptedTransport& t) { t.dropAfter = 2000; }, 952 + 2000},
  };
  for (const TCase& c : cases) {
    transport = {};
    transport.body = Body(9000);
    c.arrange(transport);
    file.content = transport.body.substr(0, 3000);
    EXPECT_FALSE(Download()) << c.what;
    EXPECT_EQ(file.content, transport.body.substr(0, c.left)) << c.what;
  }
}

TEST_F(HttpDownloadTest, AFalseAnswerFromTheCallbackStopsTheTransfer) {
  transport.body = Body(5000);
  keepGoing = false;
  EXPECT_FALSE(Download());
  // The first chunk is written, then the false answer to its line ends the transfer.
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(file.content.size(), 1000u);
}

}  // namespace
}  // namespace corvane
