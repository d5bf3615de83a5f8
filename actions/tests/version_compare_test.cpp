/*
 * Tests the version helpers. A file without a version reads as zeros. ParseVersionText is lenient
 * about the last part it reads and strict about every part before a dot. IsNewerVersion compares
 * the four unsigned parts in order, from the first.
 */
#include "actions/version_compare.h"

#include <gtest/gtest.h>

#include "core/script_error.h"

namespace corvane {
namespace {

TEST(VersionTextTest, FileWithoutVersionReadsAsZeros) {
  EXPECT_EQ(VersionText(std::nullopt), "0.0.0.0");
  EXPECT_EQ(VersionText(TFileVersion{1, 2, 3, 65535}), "1.2.3.65535");
  EXPECT_EQ(VersionNumbers(std::nullopt), (TVersionNumbers{0, 0, 0, 0}));
  EXPECT_EQ(VersionNumbers(TFileVersion{6, 1, 7601, 17514}), (TVersionNumbers{6, 1, 7601, 17514}));
}

struct TParseCase {
  std::string text;
  TVersionNumbers expected;
};

class ParseVersionTextTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseVersionTextTest, ReadsFourNumbers) {
  EXPECT_EQ(ParseVersionText(GetParam().text), GetParam().expected) << GetParam().text;
}

// The later cases show the last-part rule. In "1.2.x", the "x" reads as 0. "1.2.3.4.5" stops after
// its fourth part. In "-1.0", the -1 before the dot becomes 4294967295 when cast to unsigned.
INSTANTIATE_TEST_SUITE_P(Texts, ParseVersionTextTest,
                         ::testing::Values(TParseCase{"1.2.3.4", {1, 2, 3, 4}}, TParseCase{"1.2", {1, 2, 0, 0}},
                                           TParseCase{"7", {7, 0, 0, 0}}, TParseCase{"", {0, 0, 0, 0}},
                                           TParseCase{"1.", {1, 0, 0, 0}}, TParseCase{"1.2.x", {1, 2, 0, 0}},
                                           TParseCase{"1.2.3.4.5", {1, 2, 3, 4}}, TParseCase{"1.2.3.4.x", {1, 2, 3, 4}},
                                           TParseCase{"-1.0", {4294967295u, 0, 0, 0}}));

TEST(ParseVersionTextTest, PartBeforeADotMustBeANumber) {
  // Each text has a bad part before a dot. These are the empty part in "1..2" and ".1", the "x" in
  // the fourth slot of "1.2.3.x.5", and an eleven-digit first part.
  for (const char* text : {"1..2", "x.1", ".1", "1.2.3.x.5", "99999999999.1"}) {
    EXPECT_THROW(ParseVersionText(text), TScriptError) << text;
  }
  try {
    ParseVersionText("1..2");
    FAIL();
  } catch (const TScriptError& error) {
    // The empty part is named in the message as ''.
    EXPECT_STREQ(error.what(), "'' is not a valid integer value");
  }
}

struct TCompareCase {
  TVersionNumbers version;
  TVersionNumbers reference;
  bool newer;
};

class IsNewerVersionTest : public ::testing::TestWithParam<TCompareCase> {};

TEST_P(IsNewerVersionTest, ComparesPartsInOrder) {
  EXPECT_EQ(IsNewerVersion(GetParam().version, GetParam().reference), GetParam().newer);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, IsNewerVersionTest,
    ::testing::Values(TCompareCase{{1, 2, 3, 4}, {1, 2, 3, 4}, false}, TCompareCase{{1, 2, 3, 4}, {1, 2, 3, 0}, true},
                      TCompareCase{{1, 2, 3, 4}, {1, 2, 3, 5}, false}, TCompareCase{{2, 0, 0, 0}, {1, 9, 9, 9}, true},
                      TCompareCase{{1, 9, 9, 9}, {2, 0, 0, 0}, false}, TCompareCase{{0, 0, 0, 0}, {0, 0, 0, 0}, false},
                      // Unsigned: a reference part of -1 is above every file's part.
                      TCompareCase{{65535, 0, 0, 0}, {4294967295u, 0, 0, 0}, false},
                      TCompareCase{{1, 10, 0, 0}, {1, 9, 0, 0}, true}));

}  // namespace
}  // namespace corvane
