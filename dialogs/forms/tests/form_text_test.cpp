/*
 * Tests the designer's form text on four things: the value tag ParseFormText chooses for each
 * literal, its trees of objects, lists and collections, WriteFormText's output parsing back to an
 * equal tree, and the message of TFormError for broken input. The parameterised suites print each
 * case by its text or label through PrintTo.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "dialogs/forms/form_error.h"
#include "dialogs/forms/form_stream_reader.h"
#include "dialogs/forms/form_text_parser.h"
#include "dialogs/forms/form_text_writer.h"

namespace corvane::forms {
namespace {

using testing::HasSubstr;

// Wraps the literal as the only property P of object Dlg. If the parse yields another count, the
// expectation fails and at() throws instead of reading past the end.
TFormValue ParseValue(const std::string& text) {
  const TFormObject root = ParseFormText("object Dlg: TDlg\n  P = " + text + "\nend\n");
  EXPECT_EQ(root.properties.size(), 1u);
  return root.properties.at(0).value;
}

// Fields left out stay zero or empty, so each case lists only what its type fills; every field is
// still compared.
struct TValueCase {
  const char* text;
  TValueType type;
  std::int64_t integer = 0;
  long double real = 0;
  std::string bytes = {};
  std::u16string wide = {};
};

void PrintTo(const TValueCase& c, std::ostream* out) { *out << c.text; }

class ParseValueText : public testing::TestWithParam<TValueCase> {};

TEST_P(ParseValueText, ChoosesTheTagTheDesignerWrites) {
  const TFormValue value = ParseValue(GetParam().text);
  EXPECT_EQ(value.type, GetParam().type);
  EXPECT_EQ(value.integer, GetParam().integer);
  EXPECT_EQ(value.real, GetParam().real);
  EXPECT_EQ(value.bytes, GetParam().bytes);
  EXPECT_TRUE(value.wide == GetParam().wide);
}

// Integers take the smallest tag that holds them: -128 fits Int8, 300 needs Int16, -32769 needs
// Int32 and 2147483648 needs Int64. $FF is 255, past Int8's 127, so it is Int16, while -$10 is
// -16. A suffix picks the float tag: s Single, d Date, c Currency, none Extended. Currency keeps
// ten-thousandths, so -12.25c is -122500. Quoted bytes stay a String even when they are UTF-8. A #
// code above 127, as in #169 + the bytes C3 A9, makes a WString with one UTF-16 unit per byte, and
// #128512 becomes a surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    Scalars, ParseValueText,
    testing::Values(TValueCase{"-128", TValueType::Int8, -128}, TValueCase{"300", TValueType::Int16, 300},
                    TValueCase{"-32769", TValueType::Int32, -32769},
                    TValueCase{"2147483648", TValueType::Int64, 2147483648}, TValueCase{"$FF", TValueType::Int16, 255},
                    TValueCase{"-$10", TValueType::Int8, -16}, TValueCase{"1.5", TValueType::Extended, 0, 1.5L},
                    TValueCase{"-2.5E-3", TValueType::Extended, 0, -2.5e-3L},
                    TValueCase{" 1.00000000000000000000E+0002", TValueType::Extended, 0, 100.0L},
                    TValueCase{"1.5s", TValueType::Single, 0, 1.5L}, TValueCase{"2.5d", TValueType::Date, 0, 2.5L},
                    TValueCase{"-12.25c", TValueType::Currency, -122500},
                    TValueCase{"'it''s'", TValueType::String, 0, 0, "it's"},
                    TValueCase{"''", TValueType::String, 0, 0, ""},
                    TValueCase{"'a'#13#10'b' + 'c' + #$41", TValueType::String, 0, 0, "a\r\nbcA"},
                    TValueCase{"'\xC3\xA9'", TValueType::String, 0, 0, "\xC3\xA9"},
                    TValueCase{"#127", TValueType::String, 0, 0, "\x7F"},
                    TValueCase{"#169 + '\xC3\xA9'", TValueType::WString, 0, 0, "", u"\u00A9\u00C3\u00A9"},
                    TValueCase{"'x' + #1234", TValueType::WString, 0, 0, "", u"x\u04D2"},
                    TValueCase{"#128512", TValueType::WString, 0, 0, "", u"\U0001F600"},
                    TValueCase{"True", TValueType::True}, TValueCase{"false", TValueType::False},
                    TValueCase{"NIL", TValueType::Nil}, TValueCase{"taCenter", TValueType::Ident, 0, 0, "taCenter"},
                    TValueCase{"Panel1.Button1", TValueType::Ident, 0, 0, "Panel1.Button1"},
                    TValueCase{"{ 0102 0a\n  ff }", TValueType::Binary, 0, 0, std::string("\x01\x02\x0A\xFF", 4)},
                    TValueCase{"{}", TValueType::Binary}));

// A string of 255 bytes is still a String; 256 bytes, here joined from two parts with +, becomes
// an LString. Lists nest, as the inner (2.5) shows. A collection item's [n] gives its index, and
// the index is empty without the bracket.
TEST(ParseFormText, LongStringsSetsListsAndCollections) {
  EXPECT_EQ(ParseValue("'" + std::string(255, 'x') + "'").type, TValueType::String);
  EXPECT_EQ(ParseValue("'" + std::string(200, 'x') + "' + '" + std::string(56, 'x') + "'").type, TValueType::LString);
  EXPECT_EQ(ParseValue("[fsBold, fsItalic]").set, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(ParseValue("[]").set, std::vector<std::string>{});

  const TFormValue list = ParseValue("(\n  1\n  'x'\n  (2.5)\n)");
  ASSERT_EQ(list.list.size(), 3u);
  EXPECT_EQ(list.list[1].bytes, "x");
  EXPECT_EQ(list.list[2].list.at(0).real, 2.5L);

  const TFormValue collection =
      ParseValue("<\n  item [2]\n    Width = 1\n    Font.Style = [fsBold]\n  end\n  item\n  end>");
  ASSERT_EQ(collection.items.size(), 2u);
  EXPECT_EQ(collection.items[0].index, 2);
  EXPECT_EQ(collection.items[0].properties.at(1).name, "Font.Style");
  EXPECT_EQ(collection.items[1].index, std::nullopt);
  EXPECT_TRUE(collection.items[1].properties.empty());
}

// CRLF line ends, upper-case keywords, a [2] child position and an object with only a class name
// all parse; that object gets an empty name. The final end needs no line break.
TEST(ParseFormText, ObjectsTakeTheirKindNameAndChildPosition) {
  const TFormObject root = ParseFormText(
      "inherited WelcomeDlg: TWelcomeDlg\r\n"
      "  Caption = 'Welcome'\r\n"
      "  object Panel1: TPanel [2]\r\n"
      "    inline Frame: TFrame1\r\n"
      "    end\r\n"
      "  end\r\n"
      "  OBJECT TTimer\r\n"
      "  END\r\n"
      "end");
  EXPECT_EQ(root.kind, TObjectKind::Inherited);
  EXPECT_EQ(root.name, "WelcomeDlg");
  EXPECT_EQ(root.className, "TWelcomeDlg");
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].childPosition, 2);
  EXPECT_EQ(root.children[0].children.at(0).kind, TObjectKind::Inline);
  EXPECT_EQ(root.children[1].name, "");
  EXPECT_EQ(root.children[1].className, "TTimer");
}

// Everything the parser makes, the writer writes so that it parses back the same.
TEST(WriteFormText, ParsesBackToTheSameTree) {
  // The text reaches the limits of each value form: Int64's largest, an Extended exponent of
  // -4000, a Single of 1E38, and a Currency one above Int64's smallest in ten-thousandths. It also
  // covers a code that needs a surrogate pair, a 300-byte string, empty binary data, an empty list
  // and collection, and nested collections.
  const TFormObject root = ParseFormText(
      "object Dlg: TDlg\n"
      "  Ints = (0 -128 300 -70000 9000000000 $7FFFFFFFFFFFFFFF)\n"
      "  Floats = (1.5 -0.1 1E300 3.0E-4000 0.1s 1E38s 45000.75d 0.0001c -922337203685477.5807c 0.0)\n"
      "  Texts = ('' 'it''s' #0#9'x'#127 #255 #1234 #128512 'q'#65535)\n"
      "  Long = '" +
      std::string(300, 'y') +
      "'\n"
      "  Words = (True False nil taCenter Font.Name)\n"
      "  Sets = ([] [a] [a, b])\n"
      "  Data = {" +
      std::string(70, 'A') +
      "}\n"
      "  Empty = ({} () <>)\n"
      "  Items = <\n"
      "    item\n"
      "      Sub = <\n"
      "        item [5]\n"
      "          X = (1)\n"
      "        end>\n"
      "    end>\n"
      "  inherited A: TA [1]\n"
      "    inline B: TB\n"
      "    end\n"
      "  end\n"
      "end\n");
  const std::string text = WriteFormText(root);
  EXPECT_EQ(ParseFormText(text), root) << text;
  // Writing the parsed-back tree must give the same text byte for byte, so a second round through
  // the writer changes nothing.
  EXPECT_EQ(WriteFormText(ParseFormText(text)), text);
}

// String bytes are written as they are inside quotes, with each quote doubled. A Utf8String is
// decoded to code points: C2 A9 gives #169, the four bytes F0 9F 98 80 give #128512, and FF, which
// is not valid UTF-8, gives #255. WString units go out one by one, so the lone surrogate D83D
// becomes #55357.
TEST(WriteFormText, ShowsStoredStringsByTheirKindOfCharacter) {
  TFormObject root;
  root.className = "TDlg";
  const auto add = [&](TValueType type, std::string bytes, std::u16string wide = {}) {
    TFormValue value;
    value.type = type;
    value.bytes = std::move(bytes);
    value.wide = std::move(wide);
    root.properties.push_back({"P", value});
  };
  add(TValueType::String, "\xA9 'a'");
  add(TValueType::Utf8String, "\xC2\xA9\xF0\x9F\x98\x80\xFFz");
  add(TValueType::WString, "", u"\u00A9\xD83D");
  EXPECT_EQ(WriteFormText(root),
            "object TDlg\n"
            "  P = '\xA9 ''a'''\n"
            "  P = #169#128512#255'z'\n"
            "  P = #169#55357\n"
            "end\n");
}

struct TErrorCase {
  const char* label;
  std::string text;
  const char* message;
};

void PrintTo(const TErrorCase& c, std::ostream* out) { *out << c.label; }

class ParseFaultyText : public testing::TestWithParam<TErrorCase> {};

// Passes only when parsing throws a TFormError whose message contains the expected text; a parse
// that succeeds is reported as a failure.
TEST_P(ParseFaultyText, NamesLineColumnAndProperty) {
  try {
    ParseFormText(GetParam().text);
    ADD_FAILURE() << "parsed";
  } catch (const TFormError& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
  }
}

std::string DeepLists(int depth) {
  return "object A: T\n P = " + std::string(static_cast<std::size_t>(depth), '(') +
         std::string(static_cast<std::size_t>(depth), ')') + "\nend";
}

// Columns count from 1: in OpenString the line "  Caption = 'abc" ends at column 16, so the error
// points just past it, at 17. Paths index list elements from 0, so A.C[2] is the missing third
// value of an unclosed list. Deep expects kMaxFormNesting brackets inside the object to be
// refused.
INSTANTIATE_TEST_SUITE_P(
    Faults, ParseFaultyText,
    testing::Values(
        TErrorCase{"Empty", "", "line 1, column 1: 'object', 'inherited' or 'inline' expected"},
        TErrorCase{"OpenString", "object A: T\n  Caption = 'abc\nend",
                   "line 2, column 17: a string is not closed on its line"},
        TErrorCase{"NoEquals", "object A: T\n  Left 5\nend", "line 2, column 8: '=' expected (in A.Left)"},
        TErrorCase{"MissingEnd", "object A: T\n  Left = 5\n",
                   "line 3, column 1: a property name or 'end' expected (in A)"},
        TErrorCase{"OddHex", "object A: T\n  D = {ABC}\nend", "binary data has an odd number of hexadecimal digits"},
        TErrorCase{"NotHex", "object A: T\n  D = {AG}\nend", "binary data holds 'G'"},
        TErrorCase{"HugeNumber", "object A: T\n  L = 99999999999999999999\nend",
                   "the number 99999999999999999999 is out of range"},
        TErrorCase{"HugeSingle", "object A: T\n  L = 1E39s\nend", "a single value out of range (in A.L)"},
        TErrorCase{"StrayCharacter", "object A: T\n  L = ;\nend", "line 2, column 7: unexpected character ';'"},
        TErrorCase{"PlusWithoutString", "object A: T\n  L = 'a' + 5\nend", "a string expected after '+' (in A.L)"},
        TErrorCase{"BadSet", "object A: T\n  S = [a,]\nend", "a set element expected (in A.S)"},
        TErrorCase{"ItemExpected", "object A: T\n  C = <x>\nend", "'item' or '>' expected (in A.C[0])"},
        TErrorCase{"UnclosedList", "object A: T\n  C = (1 2\n", "a value expected (in A.C[2])"},
        TErrorCase{"TextAfterEnd", "object A: T\nend\nend", "line 3, column 1: text follows the end of the form"},
        TErrorCase{"Deep", DeepLists(kMaxFormNesting), "nesting deeper than 200 levels"}));

}  // namespace
}  // namespace corvane::forms
