/*
 * Evaluates one arithmetic, bitwise, character or random-number operation chosen by a decimal
 * code, on operands given as decimal texts. The result is returned as text, or as an empty text on
 * any failure. A TMathGenerator carries the generator's coefficients and state between calls, so
 * codes 13 and 14 change what later code 15 calls give.
 */
#include "actions/mathematics.h"

#include <optional>
#include <variant>

#include "core/text_rules.h"

namespace corvane {
namespace {

// Next keeps only the remainder by this modulus as the new state, so the state stays between
// -32766 and 32766.
constexpr std::int32_t kStateModulus = 32767;
constexpr std::int64_t kShiftWidth = 64;

enum TOperation : int {
  kAdd = 0,
  kSubtract,
  kMultiply,
  kDivide,
  kRemainder,
  kAnd,
  kOr,
  kXor,
  kShiftLeft,
  kShiftRight,
  kComplement,
  kCharacterCode,
  kCharacter,
  kSetCoefficients,
  kSetState,
  kRandom,
};

// A computed number, or the one-character text of code 12.
using TResult = std::variant<std::int64_t, char>;

std::int32_t Low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Codes 0 to 9 and 13 read a second operand. For the others, b is 0 and its text is never parsed,
// so an invalid b cannot fail them.
bool ReadsB(int code) { return (code >= kAdd && code <= kShiftRight) || code == kSetCoefficients; }

std::optional<std::int64_t> Shifted(std::int64_t a, std::int64_t count, bool left) {
  // A negative count fails, and 64 or more gives 0, since shifting a 64-bit value that far is
  // undefined in C++.
  if (count < 0) {
    return std::nullopt;
  }
  if (count >= kShiftWidth) {
    return 0;
  }
  // Shifting the unsigned bits fills a right shift with zeros: -1 shifted right by 60 gives 15.
  const auto bits = static_cast<std::uint64_t>(a);
  return static_cast<std::int64_t>(left ? bits << count : bits >> count);
}

std::optional<TResult> Compute(int code, std::int64_t a, std::int64_t b, TMathGenerator& generator) {
  switch (code) {
    case kAdd:
      return a + b;
    case kSubtract:
      return a - b;
    case kMultiply:
      return a * b;
    case kDivide:
      // Division by zero fails; both operands come from int parsing, so dividing in 64 bits cannot
      // overflow.
      return b == 0 ? std::nullopt : std::optional<TResult>(a / b);
    case kRemainder:
      return b == 0 ? std::nullopt : std::optional<TResult>(a % b);
    case kAnd:
      return a & b;
    case kOr:
      return a | b;
    case kXor:
      return a ^ b;
    case kShiftLeft:
      return Shifted(a, b, true);
    case kShiftRight:
      return Shifted(a, b, false);
    case kComplement:
      return ~a;
    case kCharacter:
      // Only the low byte of a is kept: 321 gives the character of code 65.
      return static_cast<char>(a & 0xFF);
    case kSetCoefficients:
      generator.SetCoefficients(Low32(a), Low32(b));
      return a + b;
    case kSetState:
      generator.SetState(Low32(a));
      return a;
    case kRandom: {
      // The generator steps even when a is 0, so a failed call still advances the state.
      const std::int64_t value = generator.Next();
      // The remainder keeps the sign of the draw, so a negative draw gives a negative result.
      return a == 0 ? std::nullopt : std::optional<TResult>(value % a);
    }
    default:
      return std::nullopt;
  }
}

std::optional<TResult> Evaluate(std::string_view aText, std::string_view bText, int code, TMathGenerator& generator) {
  if (code == kCharacterCode) {
    if (aText.empty()) {
      return std::nullopt;
    }
    // Code 11 gives the first byte of a as a number from 0 to 255 and ignores b; an empty a fails.
    return std::int64_t{static_cast<unsigned char>(aText.front())};
  }
  const std::optional<int> a = ParseDecimalInteger(aText);
  const std::optional<int> b = ReadsB(code) ? ParseDecimalInteger(bText) : std::optional<int>(0);
  if (!a || !b) {
    return std::nullopt;
  }
  return Compute(code, *a, *b, generator);
}

std::string ResultText(const TResult& result) {
  if (const char* character = std::get_if<char>(&result)) {
    return std::string(1, *character);
  }
  return std::to_string(std::get<std::int64_t>(result));
}

}  // namespace

void TMathGenerator::SetCoefficients(std::int32_t multiplier, std::int32_t increment) {
  multiplier_ = multiplier;
  increment_ = increment;
}

void TMathGenerator::SetState(std::int32_t state) { state_ = state; }

std::int32_t TMathGenerator::Next() {
  // Unsigned 32-bit arithmetic makes overflow wrap. Example: multiplier 3, increment 1 and state 5
  // give 16, and the new state is 16.
  const std::uint32_t wrapped = static_cast<std::uint32_t>(multiplier_) * static_cast<std::uint32_t>(state_) +
                                static_cast<std::uint32_t>(increment_);
  const auto value = static_cast<std::int32_t>(wrapped);
  state_ = value % kStateModulus;
  return value;
}

std::string Calculate(std::string_view a, std::string_view b, std::string_view code, TMathGenerator& generator) {
  const std::optional<int> operation = ParseDecimalInteger(code);
  if (!operation) {
    return {};
  }
  const std::optional<TResult> result = Evaluate(a, b, *operation, generator);
  return result ? ResultText(*result) : std::string();
}

}  // namespace corvane
