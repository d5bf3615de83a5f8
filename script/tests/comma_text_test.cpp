/*
 * Tests the comma-separated form that variables are written to and read from. ExportCommaText
 * writes names and values alternately, quoting only items that could not otherwise be read back.
 * JoinDelimited applies the same quoting for any separator. SplitCommaText reads items back, and
 * VariablesFromCommaText pairs them into name and value. The round-trip test ties export and
 * reading together.
 */
#include "script/comma_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using Items = std::vector<std::string>;

// A blank, a quote, a comma, a line break or a NUL forces quotes, and an inner quote is doubled. A
// DEL, high bytes, "$", "%", ";" and "'" stay bare, and an empty name and value give just ",".
TEST(CommaText, ExportQuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<TVariable> variables;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{{"TITLE", "App"}}, "TITLE,App"},
      {{{"A", ""}, {"B", "x"}}, "A,,B,x"},
      {{{"A", "a b"}}, "A,\"a b\""},
      {{{"A", "say \"hi\""}}, "A,\"say \"\"hi\"\"\""},
      {{{"A", "1,2"}}, "A,\"1,2\""},
      {{{"A", "l1\r\nl2"}}, "A,\"l1\r\nl2\""},
      {{{"A", std::string("n\0l", 3)}}, "A,\"" + std::string("n\0l", 3) + "\""},
      {{{"A", "\x7f\xe9$%;'"}}, "A,\x7f\xe9$%;'"},
      {{{"", ""}}, ","},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExportCommaText(c.variables), c.expected) << c.expected;
}

// With "|" as the separator a comma no longer forces quotes but "|" does. A single empty item is
// written as two quotes, so it does not read back as no items at all.
TEST(CommaText, JoinDelimitedQuotesBySeparator) {
  struct Case {
    Items items;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, "|"},
      {{"C:\\a.txt", "C:\\b,c.txt"}, "C:\\a.txt|C:\\b,c.txt"},
      {{"C:\\My Files\\a", "x|y", "say \"hi\"", "t\tab"}, "\"C:\\My Files\\a\"|\"x|y\"|\"say \"\"hi\"\"\"|\"t\tab\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinDelimited(c.items, '|'), c.expected) << c.expected;
}

// Items are separated by commas or blanks, and blanks around them are dropped. A trailing comma
// adds an empty item only when nothing follows it, even blanks.
TEST(CommaText, SplitReadsQuotedPlainAndEmptyItems) {
  struct Case {
    std::string text;
    Items expected;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a,b", {"a", "b"}},
      {"  a ,\t b  ", {"a", "b"}},
      {"a b", {"a", "b"}},  // a blank ends an unquoted item
      {"a,", {"a", ""}},    // a comma that ends the text adds an empty item
      {"a, ", {"a"}},       // ...only when it is the very end
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
      {",", {"", ""}},
      {"\"a b\",c", {"a b", "c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"\"", {""}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}},  // a quoted item ends at its closing quote
      {"\"unclosed, still", {"unclosed, still"}},
      {"\"a\"\"", {"a\""}},
      {"a\"b", {"a\"b"}},  // a quote inside a plain item is plain
      {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitCommaText(c.text), c.expected) << c.text;
}

// "A,1,B" splits into three items, so the unpaired B is defined with an empty value.
TEST(CommaText, OddItemCountGivesTheLastNameAnEmptyValue) {
  EXPECT_EQ(VariablesFromCommaText("A,1,B"), (std::vector<TVariable>{{"A", "1"}, {"B", ""}}));
}

// Each value here needs quoting, or is an edge case: an empty name or value, surrounding blanks, a
// NUL or high bytes. Reading the export back must give the list unchanged.
TEST(CommaText, AwkwardValuesSurviveARoundTrip) {
  const std::vector<TVariable> variables = {
      {"TARGETDIR", "C:\\Program Files\\Acme, Inc"},
      {"QUOTE", "\"quoted\" and \"\""},
      {"SPACES", "  lead and trail  "},
      {"LINES", "one\r\ntwo\r\n"},
      {"EMPTY", ""},
      {"", "nameless"},
      {"COMMA", ","},
      {"TAB", "\t"},
      {"NUL", std::string(1, '\0')},
      {"HIGH", "\xff\x80 \xa0"},
  };
  EXPECT_EQ(VariablesFromCommaText(ExportCommaText(variables)), variables);
}

}  // namespace
}  // namespace corvane
