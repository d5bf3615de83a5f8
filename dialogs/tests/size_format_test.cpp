/*
 * Checks FormatSize, which groups digits by threes with commas and picks its unit by size: below
 * 1048576 the count stays in bytes, below 1073741824 it is divided by 1024 into KB, and above that
 * by 1048576 into MB, truncating each time, while negative counts stay in bytes. The unit words
 * come from the message table.
 */
#include "dialogs/size_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace corvane {
namespace {

struct TSizeCase {
  std::int64_t bytes;
  const char* text;
};

// Lets gtest name a failing case by its byte count.
void PrintTo(const TSizeCase& c, std::ostream* out) { *out << c.bytes; }

class SizeFormat : public testing::TestWithParam<TSizeCase> {};

TEST_P(SizeFormat, ScalesGroupsAndNamesTheUnit) {
  TMessageTable messages;
  EXPECT_EQ(FormatSize(GetParam().bytes, messages), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SizeFormat,
    testing::Values(TSizeCase{0, "0 bytes"}, TSizeCase{500, "500 bytes"}, TSizeCase{1000, "1,000 bytes"},
                    TSizeCase{1048575, "1,048,575 bytes"}, TSizeCase{1048576, "1,024 KB"},
                    TSizeCase{1984470, "1,937 KB"}, TSizeCase{1073741823, "1,048,575 KB"},
                    TSizeCase{1073741824, "1,024 MB"}, TSizeCase{5368709120, "5,120 MB"}, TSizeCase{-1, "-1 bytes"},
                    TSizeCase{-5368709120, "-5,368,709,120 bytes"},
                    TSizeCase{std::numeric_limits<std::int64_t>::max(), "8,796,093,022,207 MB"},
                    TSizeCase{std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808 bytes"}));

TEST(SizeFormatUnits, ComeFromTheMessageTable) {
  std::string file;
  // Builds a message file whose line n is the text of message n, blank except for the three units,
  // so loading it changes only the unit words.
  for (int line = 1; line <= TMessageTable::kCount; ++line) {
    const auto message = static_cast<TMessage>(line);
    file += message == TMessage::Bytes       ? "octets"
            : message == TMessage::Kilobytes ? "Ko"
            : message == TMessage::Megabytes ? "Mo"
                                             : "";
    file += "\r\n";
  }
  TMessageTable messages;
  messages.LoadMessageFile(file);
  EXPECT_EQ(FormatSize(12, messages), "12 octets");
  EXPECT_EQ(FormatSize(2 * 1048576, messages), "2,048 Ko");
  EXPECT_EQ(FormatSize(3LL * 1073741824, messages), "3,072 Mo");
}

}  // namespace
}  // namespace corvane
