/*
 * Checks that TRegistryValue factories give the type tag and the raw bytes the registry stores,
 * and that values read back from such bytes, including sloppily written ones.
 */
#include "core/registry.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace std::string_literals;

TEST(RegistryValue, MadeAsTheRegistryStoresIt) {
  struct TCase {
    TRegistryValue value;
    TRegistryType type;
    std::string data;
  } cases[] = {
      {TRegistryValue::String("ab"), TRegistryType::String, "ab\0"s},
      {TRegistryValue::ExpandString("%X%"), TRegistryType::ExpandString, "%X%\0"s},
      {TRegistryValue::MultiString({"a", "bc"}), TRegistryType::MultiString, "a\0bc\0\0"s},
      {TRegistryValue::MultiString({}), TRegistryType::MultiString, "\0"s},
      {TRegistryValue::Number32(0x01020304), TRegistryType::Number32, "\x04\x03\x02\x01"s},
      {TRegistryValue::Number64(0x0102030405060708), TRegistryType::Number64, "\x08\x07\x06\x05\x04\x03\x02\x01"s},
      {TRegistryValue::Binary("\0\xFF"s), TRegistryType::Binary, "\0\xFF"s},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.value.Type(), c.type);
    EXPECT_EQ(c.value.Data(), c.data);
  }
}

TEST(RegistryValue, ReadsBackTextsAndNumbers) {
  EXPECT_EQ(TRegistryValue::String("C:\\x").Text(), "C:\\x");
  // Stored without its zero, or with garbage after it, as other programs may.
  EXPECT_EQ(TRegistryValue(TRegistryType::String, "abc").Text(), "abc");
  EXPECT_EQ(TRegistryValue(TRegistryType::String, "ab\0zz"s).Text(), "ab");
  EXPECT_EQ(TRegistryValue::MultiString({"one", "two"}).Texts(), (std::vector<std::string>{"one", "two"}));
  // Texts splits on zeros without needing the final double zero.
  EXPECT_EQ(TRegistryValue(TRegistryType::MultiString, "one\0two"s).Texts(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(TRegistryValue::Number32(0xFFFFFFFF).Number(), 0xFFFFFFFFu);
  EXPECT_EQ(TRegistryValue::Number64(0x8000000000000001).Number(), 0x8000000000000001u);
  // A Number32 whose data is one byte still reads, as 1.
  EXPECT_EQ(TRegistryValue(TRegistryType::Number32, "\x01"s).Number(), 1u);
}

}  // namespace
}  // namespace corvane
