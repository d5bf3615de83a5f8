/*
 * Feeds text to TLineReader through a source that gives at most three bytes per read, so most
 * lines here span several reads. The tests check the lines it returns and when AtEnd turns true.
 */
#include "core/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace corvane {
namespace {

// Gives the content a few bytes per read, so that lines span reads.
class TSlowReader final : public TFileReader {
public:
  explicit TSlowReader(std::string content) : content_(std::move(content)) {}
  std::string Read(std::size_t most) override {
    // At the end of content_, substr gives an empty string and at_ stays at the size, so further
    // reads stay empty.
    std::string bytes = content_.substr(at_, std::min<std::size_t>(most, 3));
    at_ += bytes.size();
    return bytes;
  }

private:
  std::string content_;
  std::size_t at_ = 0;
};

std::vector<std::string> AllLines(const std::string& content, std::vector<bool>* atEnd = nullptr) {
  TLineReader reader(std::make_unique<TSlowReader>(content));
  std::vector<std::string> lines;
  while (std::optional<std::string> line = reader.NextLine()) {
    lines.push_back(*line);
    // Records AtEnd right after each line is returned, giving one flag per line.
    if (atEnd) atEnd->push_back(reader.AtEnd());
  }
  return lines;
}

// A lone CR, 0x1A, a NUL and high bytes all stay in the line. Only LF or CR LF ends one, and a
// final line ending adds no empty line.
TEST(LineReader, LineEndsAndWhatIsKept) {
  const std::string longLine(200000, 'x');
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"lone\rcr\r\nnext", {"lone\rcr", "next"}},
      {"end\x1a mark\n\xe9t\xe9\n", {"end\x1a mark", "\xe9t\xe9"}},
      {std::string("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
      {longLine + "\r\n" + longLine, {longLine, longLine}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AllLines(c.content), c.lines) << c.content.substr(0, 20);
}

TEST(LineReader, AtEndRightAfterTheLastLine) {
  std::vector<bool> atEnd;
  AllLines("one\r\ntwo\r\nthree\r\n", &atEnd);
  EXPECT_EQ(atEnd, (std::vector<bool>{false, false, true}));
  atEnd.clear();
  AllLines("one\r\ntwo", &atEnd);
  EXPECT_EQ(atEnd, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace corvane
