#include "core/latin_case_mapping.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Texts in Windows-1252, as the engine holds them.
TEST(LatinCaseMapping, MapsLettersOfTheCodePageAndLeavesTheRest) {
  struct Case {
    const char* lower;
    const char* upper;
  } cases[] = {
      {"abc xyz 09$_\\", "ABC XYZ 09$_\\"},
      {"\xE9t\xE9", "\xC9T\xC9"},                                        // été
      {"\xE0\xE7\xF0\xF1\xF6\xF8\xFE", "\xC0\xC7\xD0\xD1\xD6\xD8\xDE"},  // àçðñöøþ
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},  // šœžÿ: upper cases elsewhere in the code page
      {"", ""},
  };
  const TLatinCaseMapping letterCase;
  for (const Case& c : cases) {
    EXPECT_EQ(letterCase.Upper(c.lower), c.upper) << c.lower;
    EXPECT_EQ(letterCase.Lower(c.upper), c.lower) << c.upper;
  }
  // No case of their own: the sharp s, micro, the signs beside the letters.
  for (const char* unchanged : {"\xDF", "\xB5", "\xF7\xD7", "\xAA\xBA", "\x80\xA9"}) {
    EXPECT_EQ(letterCase.Upper(unchanged), unchanged) << unchanged;
    EXPECT_EQ(letterCase.Lower(unchanged), unchanged) << unchanged;
  }
}

}  // namespace
}  // namespace corvane
