/*
 * Parameterised tests of ParseString and ReplaceString, both run against fake case mapping,
 * together with direct checks of TrimBlanks. Each parameterised case prints its inputs when it
 * fails, so a broken row can be found in the table.
 */
#include "actions/string_text.h"

#include <gtest/gtest.h>

#include "tests/support/fake_case_mapping.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_system_facts.h"

namespace corvane {
namespace {

// For modes 0 and 1 the pattern is a separator; for modes 2 and 3 it is the text of a count.
struct TParseCase {
  std::string source;
  std::string pattern;
  int mode;
  bool ignoreCase;
  TStringParts expected;
};

class ParseStringTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseStringTest, SplitsIntoTwoParts) {
  const TParseCase& c = GetParam();
  const test::TFakeCaseMapping caseMapping;
  EXPECT_EQ(ParseString(c.source, c.pattern, c.mode, c.ignoreCase, caseMapping), c.expected)
      << "'" << c.source << "' '" << c.pattern << "' mode " << c.mode;
}

// Mode 2 counts characters from the start and mode 3 from the end, so "2" gives "ab|cdef" and
// "abcd|ef". Counts past either end clamp: mode 2 with "9" keeps everything first, with "-1"
// everything second. In mode 3 a count reaching the very start ("6", or "+6", which also parses)
// gives two empty parts. "99999999999" does not fit an int and splits nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, ParseStringTest,
    ::testing::Values(
        // Around the first and the last separator.
        TParseCase{"a=b=c", "=", 0, false, {"a", "b=c"}}, TParseCase{"a=b=c", "=", 1, false, {"a=b", "c"}},
        TParseCase{"key::value::x", "::", 0, false, {"key", "value::x"}},
        TParseCase{"key::value::x", "::", 1, false, {"key::value", "x"}},
        // No separator: mode 0 keeps all in the first part, mode 1 in the second.
        TParseCase{"abc", ";", 0, false, {"abc", ""}}, TParseCase{"abc", ";", 1, false, {"", "abc"}},
        TParseCase{"abc", "", 0, false, {"abc", ""}}, TParseCase{"abc", "", 1, false, {"", "abc"}},
        TParseCase{"ab", "abc", 0, false, {"ab", ""}}, TParseCase{"", "=", 0, false, {"", ""}},
        TParseCase{"=x=", "=", 0, false, {"", "x="}}, TParseCase{"=x=", "=", 1, false, {"=x", ""}},
        // The search is case-sensitive unless asked otherwise; the parts keep the source's letters.
        TParseCase{"AXB", "x", 0, false, {"AXB", ""}}, TParseCase{"AXB", "x", 0, true, {"A", "B"}},
        TParseCase{"aXbxC", "X", 1, true, {"aXb", "C"}},
        // Counts from the start and from the end.
        TParseCase{"abcdef", "2", 2, false, {"ab", "cdef"}}, TParseCase{"abcdef", "0", 2, false, {"", "abcdef"}},
        TParseCase{"abcdef", "9", 2, false, {"abcdef", ""}}, TParseCase{"abcdef", "-1", 2, false, {"", "abcdef"}},
        TParseCase{"abcdef", "2", 3, false, {"abcd", "ef"}}, TParseCase{"abcdef", "0", 3, false, {"abcdef", ""}},
        TParseCase{"abcdef", "9", 3, false, {"", "abcdef"}}, TParseCase{"abcdef", "-1", 3, false, {"abcdef", ""}},
        // Counting back to the very start splits nothing.
        TParseCase{"abcdef", "6", 3, false, {"", ""}}, TParseCase{"abcdef", "+6", 3, false, {"", ""}},
        TParseCase{"", "0", 3, false, {"", ""}}, TParseCase{"a", "1", 3, true, {"", ""}},
        // A count that is not a whole number, and modes without a meaning, split nothing.
        TParseCase{"abcdef", "x", 2, false, {"", ""}}, TParseCase{"abcdef", "", 3, false, {"", ""}},
        TParseCase{"abcdef", "99999999999", 2, false, {"", ""}}, TParseCase{"a=b", "=", 4, false, {"", ""}},
        TParseCase{"a=b", "=", -1, false, {"", ""}}));

// Bytes up to and including the space, NUL among them, are stripped only at the ends; inner blanks
// stay, and a byte such as 0xE9 is kept.
TEST(TrimBlanksTest, RemovesBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(TrimBlanks(" \t\r\n a b \x01\x1f "), "a b");
  // The explicit length of 3 keeps the embedded NULs, which a plain literal would cut off.
  EXPECT_EQ(TrimBlanks(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks("\xe9t\xe9"), "\xe9t\xe9");
}

struct TReplaceCase {
  std::string value;
  std::string find;
  std::string replacement;
  bool ignoreCase;
  bool replaceAll;
  std::string expected;
};

class ReplaceStringTest : public ::testing::TestWithParam<TReplaceCase> {};

TEST_P(ReplaceStringTest, ReplacesOccurrences) {
  const TReplaceCase& c = GetParam();
  const test::TFakeCaseMapping caseMapping;
  EXPECT_EQ(ReplaceString(c.value, c.find, c.replacement, c.ignoreCase, c.replaceAll, caseMapping), c.expected)
      << "'" << c.value << "' '" << c.find << "' -> '" << c.replacement << "'";
}

// Ignore case alone still replaces only the first match; both options give "bbb". "C:\old\old"
// ends as "C:\\", so ReplaceString itself does not collapse doubled backslashes. An empty find
// text leaves the value unchanged.
INSTANTIATE_TEST_SUITE_P(Options, ReplaceStringTest,
                         ::testing::Values(TReplaceCase{"aAa", "a", "b", false, false, "bAa"},
                                           TReplaceCase{"aAa", "a", "b", false, true, "bAb"},
                                           TReplaceCase{"aAa", "a", "b", true, false, "bAa"},
                                           TReplaceCase{"aAa", "a", "b", true, true, "bbb"},
                                           TReplaceCase{"xAbCx", "abc", "-", true, false, "x-x"},
                                           // Left to right without overlaps, the inserted text not searched again.
                                           TReplaceCase{"aaaa", "aa", "b", false, true, "bb"},
                                           TReplaceCase{"aaa", "aa", "b", false, true, "ba"},
                                           TReplaceCase{"ab", "a", "aa", false, true, "aab"},
                                           TReplaceCase{"C:\\old\\old", "old", "", false, true, "C:\\\\"},
                                           // Nothing to do: the value stays as it was.
                                           TReplaceCase{"abc", "x", "y", false, true, "abc"},
                                           TReplaceCase{"", "a", "b", false, true, ""},
                                           TReplaceCase{"abc", "", "b", false, true, "abc"},
                                           TReplaceCase{"ab", "abc", "x", false, true, "ab"}));

}  // namespace
}  // namespace corvane
