/*
 * Tests the text helpers that script commands share: truth texts, "$NAME$" references, newline
 * markers, backslash collapsing, integer reading and hex digits. Mostly tables of inputs with
 * expected outputs, stressing edge cases such as signs, spacing, letter case and lone "$"
 * characters.
 */
#include "core/text_rules.h"

#include <gtest/gtest.h>

#include "core/script_error.h"

namespace corvane {
namespace {

TEST(TextRules, IsTrue) {
  for (const char* text : {"TRUE", "true", "tRuE", "-1"})
    EXPECT_TRUE(IsTrue(text)) << text;
  // No trimming is done, and "1" is not true: only "-1" is.
  for (const char* text : {"", "YES", "1", " TRUE", "TRUE ", "-1 ", "--1", "FALSE"})
    EXPECT_FALSE(IsTrue(text)) << text;
  EXPECT_EQ(BooleanText(true), "TRUE");
  EXPECT_EQ(BooleanText(false), "FALSE");
}

TEST(TextRules, ReferenceNameAndNamedVariable) {
  struct Case {
    const char* text;
    const char* reference;
    const char* named;
  } cases[] = {
      {"$TITLE$", "TITLE", "TITLE"},
      {"TITLE", "", "TITLE"},
      {"$A$B$", "", "$A$B$"},
      {"$A", "", "$A"},
      {"A$", "", "A$"},
      {"$$", "", "$$"},
      {"$", "", "$"},
      {"", "", ""},
      {"$a b$", "a b", "a b"},
      {"x$A$", "", "x$A$"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReferenceName(c.text), c.reference) << c.text;
    EXPECT_EQ(NamedVariable(c.text), c.named) << c.text;
  }
}

TEST(TextRules, NewlineEncodeAndDecode) {
  // Only CR LF pairs become markers; a lone LF or CR is kept.
  EXPECT_EQ(NewlineEncode("a\r\nb\r\n\nc\r"), "a$NEWLINE$b$NEWLINE$\nc\r");
  // The marker matches in any case, and "$NEWLINE" without its closing "$" stays text.
  EXPECT_EQ(NewlineDecode("a$NEWLINE$b$newline$$NewLine$c$NEWLINE"), "a\r\nb\r\n\r\nc$NEWLINE");
  EXPECT_EQ(NewlineDecode(NewlineEncode("one\r\ntwo\r\n")), "one\r\ntwo\r\n");
}

TEST(TextRules, CollapseDoubledBackslashes) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"C:\\Program Files\\\\App", "C:\\Program Files\\App"},
      {"\\\\server\\\\share", "\\\\server\\share"},
      {"\\\\\\\\server", "\\\\\\server"},  // four collapse to two, plus the one put back
      {"a\\\\\\b", "a\\\\b"},
      {"a\\\\\\\\b", "a\\\\b"},
      {"\\", "\\"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CollapseDoubledBackslashes(c.text), c.expected) << c.text;
}

TEST(TextRules, ReadIntegerAcceptsOnlyDecimalIntegers) {
  EXPECT_EQ(ReadInteger("42"), 42);
  EXPECT_EQ(ReadInteger("-7"), -7);
  EXPECT_EQ(ReadInteger("+7"), 7);
  EXPECT_EQ(ReadInteger64("9000000000"), 9000000000);
  EXPECT_EQ(ReadInteger64("-1"), -1);
  // "2147483648" is one past the int maximum, so ReadInteger rejects it though ReadInteger64 would
  // not.
  for (const char* text : {"", "abc", "1.5", " 1", "1 ", "0x10", "+-1", "-", "2147483648"}) {
    EXPECT_THROW(ReadInteger(text), TScriptError) << text;
  }
  for (const char* text : {"", "x", "+-1", "99999999999999999999"})
    EXPECT_THROW(ReadInteger64(text), TScriptError) << text;
  try {
    ReadInteger("ten");
    FAIL();
  } catch (const TScriptError& error) {
    EXPECT_STREQ(error.what(), "'ten' is not a valid integer value");
  }
}

TEST(TextRules, HexDigitValue) {
  const std::string digits = "0123456789abcdefABCDEF";
  const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (std::size_t i = 0; i < digits.size(); ++i)
    EXPECT_EQ(HexDigitValue(digits[i]), values[i]) << digits[i];
  // The explicit length 9 keeps the final byte. '/', ':', '@' and '`' sit just outside the digit
  // and letter ranges.
  for (char other : std::string("gG/:@`% \x80", 9))
    EXPECT_EQ(HexDigitValue(other), -1) << other;
}

}  // namespace
}  // namespace corvane
