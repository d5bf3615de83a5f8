/*
 * Table-driven checks of ConvertPropertyText for each property kind, giving either the spelling
 * the designer shows or the exact conversion error message. The cases cover integer ranges and hex
 * bit patterns, boolean words and numbers, enumeration and set names in any case, colour names and
 * numbers, text kept as written, and pictures rejected. A second test feeds PropertyTextOfValue
 * file values: a string list, an unsorted set, a wide string and values of the wrong type.
 */
#include "dialogs/controls/property_text.h"

#include <gtest/gtest.h>

namespace corvane::dialogs {
namespace {

// Both lookups are dereferenced unchecked, so every class and property in the cases must exist.
const TPropertyInfo& Property(const char* controlClass, const char* name) {
  return *FindProperty(*FindControlClass(controlClass), name);
}

// error defaults to empty and is compared only when expected is nullptr.
struct TCase {
  const char* controlClass;
  const char* property;
  const char* text;
  const char* expected;  // nullptr: the conversion error
  const char* error = "";
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.controlClass << "." << c.property << " := " << c.text; }

class ConvertText : public testing::TestWithParam<TCase> {};

// Either the converted text must match, or a TPropertyError with exactly the expected message must
// come; a conversion that succeeds where an error was expected is a failure.
TEST_P(ConvertText, AsTheDesignerShowsItOrItsConversionError) {
  const TCase& c = GetParam();
  if (c.expected != nullptr) {
    EXPECT_EQ(ConvertPropertyText(Property(c.controlClass, c.property), c.text), c.expected);
    return;
  }
  try {
    ConvertPropertyText(Property(c.controlClass, c.property), c.text);
    ADD_FAILURE() << "converted";
  } catch (const TPropertyError& error) {
    EXPECT_STREQ(error.what(), c.error);
  }
}

// " -5 " is trimmed, "$FFFFFFFF" is the bit pattern of -1, and "2147483648" is one past the
// largest integer. An enumeration needs its full name in any case, a set comes out in choice
// order, and a colour number comes out as eight hex digits. A caption keeps its spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertText,
    testing::Values(TCase{"TEdit", "MaxLength", "12", "12"}, TCase{"TEdit", "MaxLength", " -5 ", "-5"},
                    TCase{"TEdit", "MaxLength", "$10", "16"}, TCase{"TEdit", "MaxLength", "$FFFFFFFF", "-1"},
                    TCase{"TEdit", "MaxLength", "2147483648", nullptr, "'2147483648' is not a valid integer value"},
                    TCase{"TEdit", "MaxLength", "1.5", nullptr, "'1.5' is not a valid integer value"},
                    TCase{"TEdit", "MaxLength", "", nullptr, "'' is not a valid integer value"},
                    TCase{"TButton", "Enabled", "true", "True"}, TCase{"TButton", "Enabled", "FALSE", "False"},
                    TCase{"TButton", "Enabled", "-1", "True"}, TCase{"TButton", "Enabled", "0", "False"},
                    TCase{"TButton", "Enabled", "yes", nullptr, "'yes' is not a valid integer value"},
                    TCase{"TLabel", "Alignment", "tacenter", "taCenter"},
                    TCase{"TLabel", "Alignment", "center", nullptr, "Invalid property value"},
                    TCase{"TLabel", "Font.Style", "[fsItalic, FSBOLD]", "[fsBold,fsItalic]"},
                    TCase{"TLabel", "Font.Style", "[]", "[]"},
                    TCase{"TLabel", "Font.Style", "[fsHeavy]", nullptr, "Invalid property value"},
                    TCase{"TLabel", "Font.Style", "fsBold", nullptr, "Invalid property value"},
                    TCase{"TLabel", "Color", "clRed", "clRed"}, TCase{"TLabel", "Color", "255", "$000000FF"},
                    TCase{"TLabel", "Color", "red", nullptr, "'red' is not a valid integer value"},
                    TCase{"TLabel", "Caption", " as written, 'quotes' too ", " as written, 'quotes' too "},
                    TCase{"TImage", "Picture", "(None)", nullptr, "Invalid property value"}));

TEST(PropertyTextOfValue, FileValuesTakeTheirPropertysSpelling) {
  forms::TFormValue list;
  list.type = forms::TValueType::List;
  for (const char* item : {"Typical", "Custom"}) {
    forms::TFormValue line;
    line.type = forms::TValueType::String;
    line.bytes = item;
    list.list.push_back(line);
  }
  EXPECT_EQ(PropertyTextOfValue(Property("TComboBox", "Items"), list), "Typical\r\nCustom");

  forms::TFormValue set;
  set.type = forms::TValueType::Set;
  set.set = {"fsItalic", "fsBold"};
  EXPECT_EQ(PropertyTextOfValue(Property("TLabel", "Font.Style"), set), "[fsBold,fsItalic]");

  forms::TFormValue wide;
  wide.type = forms::TValueType::WString;
  // U+00FC fits a byte and stays as 0xFC; the euro sign does not fit and becomes '?'.
  wide.wide = u"Gr\u00FCn \u20AC";
  EXPECT_EQ(PropertyTextOfValue(Property("TLabel", "Caption"), wide), "Gr\xFCn ?");

  // A set is not a list, so Items rejects it; for Enabled its text "[fsItalic,fsBold]" fails as an
  // integer.
  EXPECT_THROW(PropertyTextOfValue(Property("TComboBox", "Items"), set), TPropertyError);
  EXPECT_THROW(PropertyTextOfValue(Property("TButton", "Enabled"), set), TPropertyError);
}

}  // namespace
}  // namespace corvane::dialogs
