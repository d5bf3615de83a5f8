/*
 * Tests the binary form stream reader against hand-built byte streams. Each stream is a "TPF0"
 * signature, objects with short-string names, and tagged values. Value cases check that reading
 * gives the expected typed value and that WriteFormStream reproduces the same bytes. Further cases
 * cover filer flags and nesting, the resource header of dialog files, and error messages with
 * offset and path. They also check the nesting limit and special extended values.
 */
#include "dialogs/forms/form_stream_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "dialogs/forms/form_error.h"
#include "dialogs/forms/form_stream_writer.h"

namespace corvane::forms {
namespace {

using testing::HasSubstr;

// The length goes in one byte before the text, so only texts under 256 bytes are meant.
std::string Short(std::string_view text) { return static_cast<char>(text.size()) + std::string(text); }

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes)
    out.push_back(static_cast<char>(b));
  return out;
}

// A root TDlg named Dlg with one property P holding the given value bytes.
std::string OneProperty(const std::string& value) {
  // One zero ends the property list and the other ends the child list.
  return "TPF0" + Short("TDlg") + Short("Dlg") + Short("P") + value + Bytes({0, 0});
}

TFormValue Make(TValueType type) {
  TFormValue value;
  value.type = type;
  return value;
}

TFormValue Integer(TValueType type, std::int64_t n) {
  TFormValue value = Make(type);
  value.integer = n;
  return value;
}

TFormValue Real(TValueType type, long double r) {
  TFormValue value = Make(type);
  value.real = r;
  return value;
}

TFormValue Text(TValueType type, std::string bytes) {
  TFormValue value = Make(type);
  value.bytes = std::move(bytes);
  return value;
}

// One value case: the bytes after the property name and the value they must read as.
struct TValueCase {
  const char* label;
  std::string bytes;
  TFormValue expected;
};

// Names each case by its label in test output.
void PrintTo(const TValueCase& c, std::ostream* out) { *out << c.label; }

class ReadValue : public testing::TestWithParam<TValueCase> {};

// Writing the read tree back must reproduce the stream byte for byte, so every case also tests
// WriteFormStream.
TEST_P(ReadValue, GivesTheTypedValueAndWritesTheSameBytesBack) {
  const std::string stream = OneProperty(GetParam().bytes);
  const TFormObject root = ReadFormStream(stream);
  ASSERT_EQ(root.properties.size(), 1u);
  EXPECT_EQ(root.properties[0].name, "P");
  EXPECT_EQ(root.properties[0].value, GetParam().expected);
  EXPECT_EQ(WriteFormStream(root), stream);
}

// In the bytes, 1 opens the outer list and 1 the inner one. Then 2 1 is Int8 1, 6 1 'x' is the
// string, 0 ends the inner list, 1 0 is the empty list, and the last 0 ends the outer list.
TFormValue NestedList() {
  TFormValue list = Make(TValueType::List);
  list.list = {Integer(TValueType::Int8, 1), Text(TValueType::String, "x")};
  TFormValue outer = Make(TValueType::List);
  outer.list = {list, Make(TValueType::List)};
  return outer;
}

TFormValue Collection(bool withIndex) {
  TFormValue value = Make(TValueType::Collection);
  TCollectionItem first;
  // Stored as Int16 although 120 fits Int8. Reading keeps the tag it finds, so the write-back
  // matches.
  first.properties = {{"Width", Integer(TValueType::Int16, 120)}};
  TCollectionItem second;
  if (withIndex) {
    first.index = 3;
    second.index = 300;
  }
  value.items = {first, second};
  return value;
}

TFormValue SetOf(std::vector<std::string> names) {
  TFormValue value = Make(TValueType::Set);
  value.set = std::move(names);
  return value;
}

TFormValue Wide(std::u16string units) {
  TFormValue value = Make(TValueType::WString);
  value.wide = std::move(units);
  return value;
}

// Each case is a tag number in TValueType order, then a little-endian payload. For Int16, tag 3
// and bytes 30 01 give 0x0130 = 304. For Currency, 84 DE 01 is 122500 ten-thousandths, or 12.25.
// String takes a one-byte length; LString, WString and Binary take four bytes. A set ends with an
// empty name. A collection item is an optional integer index, as in 3 2C 01 for 300, then 1,
// properties and 0.
INSTANTIATE_TEST_SUITE_P(
    EveryType, ReadValue,
    testing::Values(
        TValueCase{"Int8", Bytes({2, 0xF5}), Integer(TValueType::Int8, -11)},
        TValueCase{"Int16", Bytes({3, 0x30, 0x01}), Integer(TValueType::Int16, 304)},
        TValueCase{"Int32", Bytes({4, 0x4E, 0x40, 0x00, 0x80}), Integer(TValueType::Int32, -2147467186)},
        TValueCase{"Int64", Bytes({19, 0x35, 0x1C, 0xDC, 0xDF, 0x02, 0, 0, 0}),
                   Integer(TValueType::Int64, 12345678901)},
        TValueCase{"Extended", Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}), Real(TValueType::Extended, 1.5L)},
        TValueCase{"NegativeExtended", Bytes({5, 0, 0, 0, 0, 0, 0xCD, 0xCC, 0xCC, 0xFE, 0xBF}),
                   Real(TValueType::Extended, -0.800000011920928955078125L)},
        TValueCase{"Single", Bytes({15, 0, 0, 0xC0, 0x3F}), Real(TValueType::Single, 1.5L)},
        TValueCase{"Currency", Bytes({16, 0x84, 0xDE, 1, 0, 0, 0, 0, 0}), Integer(TValueType::Currency, 122500)},
        TValueCase{"Date", Bytes({17, 0, 0, 0, 0, 0, 0, 4, 0x40}), Real(TValueType::Date, 2.5L)},
        TValueCase{"String", Bytes({6, 3}) + "a'b", Text(TValueType::String, "a'b")},
        TValueCase{"EmptyString", Bytes({6, 0}), Text(TValueType::String, "")},
        TValueCase{"LString", Bytes({12, 2, 0, 0, 0}) + "\xA9z", Text(TValueType::LString, "\xA9z")},
        TValueCase{"Utf8String", Bytes({20, 2, 0, 0, 0, 0xC2, 0xA9}), Text(TValueType::Utf8String, "\xC2\xA9")},
        TValueCase{"WString", Bytes({18, 2, 0, 0, 0, 0x61, 0, 0xD2, 0x04}), Wide(u"a\u04D2")},
        TValueCase{"Ident", Bytes({7, 8}) + "bsDialog", Text(TValueType::Ident, "bsDialog")},
        TValueCase{"False", Bytes({8}), Make(TValueType::False)},
        TValueCase{"True", Bytes({9}), Make(TValueType::True)}, TValueCase{"Nil", Bytes({13}), Make(TValueType::Nil)},
        TValueCase{"Binary", Bytes({10, 3, 0, 0, 0, 0, 0x0D, 0x0A}), Text(TValueType::Binary, Bytes({0, 0x0D, 0x0A}))},
        TValueCase{"Set", Bytes({11, 6}) + "fsBold" + Bytes({8}) + "fsItalic" + Bytes({0}),
                   SetOf({"fsBold", "fsItalic"})},
        TValueCase{"EmptySet", Bytes({11, 0}), SetOf({})},
        TValueCase{"NestedLists", Bytes({1, 1, 2, 1, 6, 1, 'x', 0, 1, 0, 0}), NestedList()},
        TValueCase{"Collection", Bytes({14, 1, 5}) + "Width" + Bytes({3, 120, 0, 0, 1, 0, 0}), Collection(false)},
        TValueCase{"CollectionWithIndexes",
                   Bytes({14, 2, 3, 1, 5}) + "Width" + Bytes({3, 120, 0, 0, 3, 0x2C, 1, 1, 0, 0}), Collection(true)},
        TValueCase{"EmptyCollection", Bytes({14, 0}), Make(TValueType::Collection)}));

// The flag byte F1 marks inherited, F2 a child position, F3 both and F4 inline. The position is a
// tagged integer: 2 2 is Int8 2, and 3 2C 01 is Int16 300.
TEST(ReadFormStream, ObjectsCarryTheirFilerFlagsAndNest) {
  const std::string stream = "TPF0" + Short("TDlg") + Short("Dlg") + Bytes({0}) +              // root
                             Bytes({0xF1}) + Short("TPanel") + Short("Panel1") + Bytes({0}) +  // inherited
                             Bytes({0xF2, 2, 2}) + Short("TEdit") + Short("Edit1") + Bytes({0, 0}) +
                             Bytes({0}) +                                                    // end of Panel1
                             Bytes({0xF4}) + Short("TFrame1") + Short("") + Bytes({0, 0}) +  // inline, no name
                             Bytes({0xF3, 3, 0x2C, 1}) + Short("TButton") + Short("B") + Bytes({0, 0}) + Bytes({0});
  const TFormObject root = ReadFormStream(stream);
  ASSERT_EQ(root.children.size(), 3u);
  const TFormObject& panel = root.children[0];
  EXPECT_EQ(panel.kind, TObjectKind::Inherited);
  EXPECT_EQ(panel.className, "TPanel");
  ASSERT_EQ(panel.children.size(), 1u);
  EXPECT_EQ(panel.children[0].kind, TObjectKind::Object);
  EXPECT_EQ(panel.children[0].childPosition, 2);
  EXPECT_EQ(root.children[1].kind, TObjectKind::Inline);
  EXPECT_EQ(root.children[1].name, "");
  EXPECT_EQ(root.children[2].kind, TObjectKind::Inherited);
  EXPECT_EQ(root.children[2].childPosition, 300);
  EXPECT_EQ(WriteFormStream(root), stream);
}

// Its length byte would read as filer flags without the empty flags byte.
TEST(WriteFormStream, AClassNameOf240BytesOrMoreReadsBack) {
  TFormObject root;
  root.className = std::string(240, 'T');
  const std::string stream = WriteFormStream(root);
  // Offset 4 is just past TPF0. 0xF0 is the flags byte with no flag bits, and the length 240
  // follows it.
  EXPECT_EQ(stream.substr(4, 2), Bytes({0xF0, 240}));
  EXPECT_EQ(ReadFormStream(stream), root);
}

TEST(ReadDialogFile, SkipsTheResourceHeaderByItsNameLength) {
  const std::string stream = "TPF0" + Short("TDlg") + Short("Dlg") + Bytes({0, 0});
  // Memory flags and size are not examined.
  const std::string file = Bytes({0xFF, 10, 0}) + "ANYNAME" + Bytes({0, 0x99, 0x99, 1, 2, 3, 4}) + stream;
  EXPECT_EQ(ReadDialogFile(file).className, "TDlg");
  // 17 = 3 bytes for 0xFF and type 10, plus 8 for ANYNAME and its terminator, plus 2 flag bytes,
  // plus 4 size bytes.
  EXPECT_EQ(FormStreamOffset(file), 17u);
  // Writing builds a new header: the class name in capitals, the flag bytes 30 10, and the size
  // 15, which is the length of the stream.
  EXPECT_EQ(WriteDialogFile(ReadDialogFile(file)),
            Bytes({0xFF, 10, 0}) + "TDLG" + Bytes({0, 0x30, 0x10, 15, 0, 0, 0}) + stream);
}

TEST(ReadDialogFile, AHeaderNotStartingWithTheResourceTypeIsAnInvalidStreamFormat) {
  // A resource type other than 10, a bare stream with no header, a header cut short, and an empty
  // input.
  for (const std::string& file : {Bytes({0xFF, 11, 0}) + "X" + Bytes({0, 0, 0, 0, 0, 0, 0}), std::string("TPF0"),
                                  Bytes({0xFF, 10}), std::string()}) {
    try {
      ReadDialogFile(file);
      ADD_FAILURE() << "read";
    } catch (const TFormError& error) {
      EXPECT_STREQ(error.what(), "Invalid stream format");
    }
  }
}

struct TErrorCase {
  const char* label;
  std::string stream;
  const char* message;
};

void PrintTo(const TErrorCase& c, std::ostream* out) { *out << c.label; }

class ReadFaultyStream : public testing::TestWithParam<TErrorCase> {};

TEST_P(ReadFaultyStream, NamesWhatAndWhere) {
  try {
    // The base offset 100 is added to every reported position. UnknownTag reports 115 = 100 + 4
    // for the signature, 5 for TDlg, 4 for Dlg and 2 for P.
    ReadFormStream(GetParam().stream, 100);
    ADD_FAILURE() << "read";
  } catch (const TFormError& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
  }
}

// Builds depth objects, each a child of the one before.
std::string Nested(int depth) {
  std::string stream = "TPF0";
  for (int i = 0; i < depth; ++i)
    stream += Short("T") + Short("o") + Bytes({0});
  return stream + std::string(static_cast<std::size_t>(depth) * 2, '\0');
}

// Places depth list tags inside property P, followed by as many end markers.
std::string NestedLists(int depth) {
  return OneProperty(std::string(static_cast<std::size_t>(depth), '\x01') +
                     std::string(static_cast<std::size_t>(depth), '\0'));
}

// DeepObjects fails at kMaxFormNesting+1 objects, but DeepLists at kMaxFormNesting lists, because
// the root object and property P take levels too.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFaultyStream,
    testing::Values(
        TErrorCase{"NoSignature", "TPF1" + Short("T") + Short("o") + Bytes({0, 0}),
                   "the form signature \"TPF0\" is missing at offset 100"},
        TErrorCase{"Empty", "", "the stream ends inside the form signature at offset 100"},
        TErrorCase{"UnknownTag", OneProperty(Bytes({21, 0})), "unknown value type 21 at offset 115 (in Dlg.P)"},
        TErrorCase{"NullAsValue", OneProperty(Bytes({0})), "unknown value type 0 at offset 115 (in Dlg.P)"},
        TErrorCase{"TruncatedInteger", ("TPF0" + Short("TDlg") + Short("Dlg") + Short("Left") + Bytes({3, 1})),
                   "the stream ends inside a 16-bit integer at offset 119 (in Dlg.Left)"},
        TErrorCase{"AbsurdBinaryLength", OneProperty(Bytes({10, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2})),
                   "the length 2147483647 of binary data runs past the end of the stream at offset 116 (in Dlg.P)"},
        TErrorCase{"AbsurdWideLength", OneProperty(Bytes({18, 0xFF, 0xFF, 0xFF, 0xFF})),
                   "the length 4294967295 of a wide string runs past the end"},
        TErrorCase{"ShortStringPastTheEnd", "TPF0" + Bytes({200}) + "TDlg", "the stream ends inside a class name"},
        TErrorCase{"MissingEndOfProperties", "TPF0" + Short("TDlg") + Short("Dlg"),
                   "the stream ends before the end of the properties at offset 113 (in Dlg)"},
        TErrorCase{"UnterminatedList", OneProperty(Bytes({1, 2, 5})).substr(0, 17),
                   "the stream ends inside an 8-bit integer at offset 117 (in Dlg.P[0])"},
        TErrorCase{"ItemWithoutList", OneProperty(Bytes({14, 2, 1, 6, 0})),
                   "a collection item does not start with a list at offset 118 (in Dlg.P[0])"},
        TErrorCase{"ItemIndexNotInteger", OneProperty(Bytes({14, 6, 0, 1, 0, 0})),
                   "an integer is expected for a collection item index at offset 116"},
        TErrorCase{"ChildPositionNotInteger", "TPF0" + Bytes({0xF2, 6, 0}) + Short("T") + Short("o") + Bytes({0, 0}),
                   "an integer is expected for the child position at offset 105"},
        TErrorCase{"ObjectWithoutClassName", "TPF0" + Bytes({0xF0, 0}) + Short("o") + Bytes({0, 0}),
                   "an object has no class name at offset 105"},
        TErrorCase{"DeepObjects", Nested(kMaxFormNesting + 1), "nesting deeper than 200 levels"},
        TErrorCase{"DeepLists", NestedLists(kMaxFormNesting), "nesting deeper than 200 levels"}));

TEST(ReadFormStream, NestingUpToTheLimitIsRead) {
  EXPECT_NO_THROW(ReadFormStream(Nested(kMaxFormNesting)));
  // Lists two under the limit still read, leaving room for the root object and property P.
  EXPECT_NO_THROW(ReadFormStream(NestedLists(kMaxFormNesting - 2)));
}

TEST(ReadFormStream, ExtendedSpecialValuesDecode) {
  // The ten bytes after tag 5 are eight mantissa bytes, then sign and exponent in the last two,
  // all little-endian.
  const auto read = [](std::initializer_list<int> bytes) {
    return ReadFormStream(OneProperty(Bytes({5}) + Bytes(bytes))).properties[0].value.real;
  };
  EXPECT_EQ(read({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0L);
  // Only the sign bit is set, which gives negative zero.
  EXPECT_TRUE(std::signbit(read({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})));
  // An all-ones exponent with just the top mantissa bit is infinity, and setting the next bit as
  // well gives NaN.
  EXPECT_EQ(read({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}), std::numeric_limits<long double>::infinity());
  EXPECT_TRUE(std::isnan(read({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F})));
  // Exponent 0 and mantissa 1 give the smallest denormal.
  EXPECT_EQ(read({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), std::numeric_limits<long double>::denorm_min());
}

}  // namespace
}  // namespace corvane::forms
