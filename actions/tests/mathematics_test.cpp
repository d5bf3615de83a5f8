/*
 * Tests Calculate, which takes two operand texts and an operation code and returns the result as
 * text, or empty on any failure. Operands must be plain 32-bit integers, while results are
 * computed in 64 bits. Codes 13 to 15 drive a TMathGenerator that the caller passes in and that
 * keeps its state across calls. Code 13 sets the coefficients a and c, 14 sets V, and each draw
 * sets V to a * V + c wrapped to 32 bits and gives V modulo A.
 */
#include "actions/mathematics.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct TMathCase {
  std::string a;
  std::string b;
  std::string code;
  std::string expected;
};

class CalculateTest : public ::testing::TestWithParam<TMathCase> {};

TEST_P(CalculateTest, GivesResultText) {
  const TMathCase& c = GetParam();
  // A fresh generator per case keeps draws from leaking between cases.
  TMathGenerator generator;
  EXPECT_EQ(Calculate(c.a, c.b, c.code, generator), c.expected) << c.a << " [" << c.code << "] " << c.b;
}

// Codes 0 to 4 are add, subtract, multiply, divide and remainder; -2^31 / -1 gives 2^31 with no
// overflow.
INSTANTIATE_TEST_SUITE_P(Arithmetic, CalculateTest,
                         ::testing::Values(TMathCase{"2", "3", "0", "5"}, TMathCase{"-2", "3", "1", "-5"},
                                           TMathCase{"+4", "-3", "2", "-12"},
                                           // 64-bit results of 32-bit operands do not wrap.
                                           TMathCase{"2147483647", "1", "0", "2147483648"},
                                           TMathCase{"-2147483648", "1", "1", "-2147483649"},
                                           TMathCase{"2147483647", "2147483647", "2", "4611686014132420609"},
                                           TMathCase{"-2147483648", "-2147483648", "2", "4611686018427387904"},
                                           TMathCase{"-2147483648", "-1", "3", "2147483648"},
                                           // Division truncates toward zero, the remainder has the sign of A.
                                           TMathCase{"7", "-2", "3", "-3"}, TMathCase{"-7", "2", "3", "-3"},
                                           TMathCase{"-7", "2", "4", "-1"}, TMathCase{"7", "-2", "4", "1"}));

// Codes 5 to 7 are and, or and xor. Code 10 is not and ignores B, even "x". Code 8 shifts left and
// 9 shifts right filling with zeros, e.g. -8 >> 1 = 9223372036854775804; a count of 64 or more
// gives 0.
INSTANTIATE_TEST_SUITE_P(Bits, CalculateTest,
                         ::testing::Values(TMathCase{"12", "10", "5", "8"}, TMathCase{"12", "10", "6", "14"},
                                           TMathCase{"12", "10", "7", "6"}, TMathCase{"-1", "255", "5", "255"},
                                           TMathCase{"0", "", "10", "-1"}, TMathCase{"5", "x", "10", "-6"},
                                           TMathCase{"1", "62", "8", "4611686018427387904"},
                                           TMathCase{"1", "63", "8", "-9223372036854775808"},
                                           TMathCase{"1", "64", "8", "0"}, TMathCase{"-1", "127", "8", "0"},
                                           TMathCase{"-1", "1", "9", "9223372036854775807"},
                                           TMathCase{"-1", "63", "9", "1"},
                                           TMathCase{"-8", "1", "9", "9223372036854775804"},
                                           TMathCase{"-1", "64", "9", "0"}, TMathCase{"-1", "0", "9", "-1"}));

// Code 11 gives the code of the first character, a high byte counting as unsigned (233). Code 12
// turns a number into a character modulo 256, so 322 and -191 give 66 and 65.
INSTANTIATE_TEST_SUITE_P(Characters, CalculateTest,
                         ::testing::Values(TMathCase{"A", "", "11", "65"}, TMathCase{"Bcd", "", "11", "66"},
                                           TMathCase{"\xe9", "", "11", "233"}, TMathCase{"66", "", "12", "B"},
                                           TMathCase{"322", "", "12", "B"}, TMathCase{"-191", "", "12", "A"}));

// Failures: division by zero, empty or non-integer text, a value past 32 bits, a leading blank,
// code 13 without B, a negative shift count, an unknown or empty code, and a draw modulo 0.
INSTANTIATE_TEST_SUITE_P(Failures, CalculateTest,
                         ::testing::Values(TMathCase{"5", "0", "3", ""}, TMathCase{"5", "0", "4", ""},
                                           TMathCase{"", "", "11", ""}, TMathCase{"x", "1", "0", ""},
                                           TMathCase{"1", "x", "0", ""}, TMathCase{"1", "", "13", ""},
                                           TMathCase{"2147483648", "1", "0", ""}, TMathCase{"1.5", "1", "0", ""},
                                           TMathCase{" 1", "1", "0", ""}, TMathCase{"1", "-1", "8", ""},
                                           TMathCase{"1", "-1", "9", ""}, TMathCase{"1", "1", "x", ""},
                                           TMathCase{"1", "1", "", ""}, TMathCase{"1", "1", "16", ""},
                                           TMathCase{"1", "1", "-1", ""}, TMathCase{"0", "", "15", ""}));

TEST(MathGeneratorTest, YieldsZeroUntilSeeded) {
  TMathGenerator generator;
  EXPECT_EQ(Calculate("10", "", "15", generator), "0");
  EXPECT_EQ(Calculate("10", "", "15", generator), "0");
}

TEST(MathGeneratorTest, FollowsItsSequenceAcrossCalls) {
  TMathGenerator generator;
  // Code 13 sets a = 5 and c = 3 and returns their sum; code 14 sets V = 7 and returns it.
  EXPECT_EQ(Calculate("5", "3", "13", generator), "8");
  EXPECT_EQ(Calculate("7", "", "14", generator), "7");
  EXPECT_EQ(Calculate("10", "", "15", generator), "8");      // V = 38
  // 5 * 38 + 3 = 193, and 193 mod 10 = 3.
  EXPECT_EQ(Calculate("10", "", "15", generator), "3");      // V = 193
  EXPECT_EQ(Calculate("1000", "", "15", generator), "968");  // V = 968
  // A failing draw still moves the state on: V = 4843, then 5 * 4843 + 3.
  EXPECT_EQ(Calculate("0", "", "15", generator), "");
  // 5 * 4843 + 3 = 24218, which is below 100000, so it comes back whole.
  EXPECT_EQ(Calculate("100000", "", "15", generator), "24218");
}

TEST(MathGeneratorTest, WrapsAroundIn32BitsAndKeepsTheSignOfV) {
  TMathGenerator generator;
  generator.SetCoefficients(1103515245, 12345);
  generator.SetState(32766);
  EXPECT_EQ(generator.Next(), -1549135009);  // the state becomes -9550
  EXPECT_EQ(generator.Next(), 1279166979);
  generator.SetState(32766);
  // The draw -1549135009 mod 1000 keeps the sign of V and gives -9; the next, 1279166979 mod
  // -1000, gives 979, so the sign of A plays no part.
  EXPECT_EQ(Calculate("1000", "", "15", generator), "-9");
  EXPECT_EQ(Calculate("-1000", "", "15", generator), "979");
}

TEST(MathGeneratorTest, SeedsWithTheLow32BitsAndGivesTheOperands) {
  TMathGenerator generator;
  // The sum is computed in 64 bits, so -2^31 + -2^31 gives -4294967296 rather than wrapping.
  EXPECT_EQ(Calculate("-2147483648", "-2147483648", "13", generator), "-4294967296");
  EXPECT_EQ(Calculate("-2147483648", "", "14", generator), "-2147483648");
  // -2^31 * -2^31 - 2^31 wraps to -2^31.
  EXPECT_EQ(generator.Next(), -2147483647 - 1);
}

}  // namespace
}  // namespace corvane
