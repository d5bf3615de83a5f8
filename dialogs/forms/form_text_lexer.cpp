/*
 * Splits the designer's text form into tokens on demand. Each Next call skips whitespace, records
 * the token's start line and column, and dispatches on the first character to ReadSymbol,
 * ReadNumber, ReadString or ReadBinary, which advance the cursor and fill in the token. Peek
 * returns '\0' past the end, so the scanning loops stop there without a separate bounds test, and
 * Advance keeps the line and column current for Fail. A malformed token raises TFormError at the
 * point where scanning stopped, and at the end of the text Next returns an End token.
 */
#include "dialogs/forms/form_text_lexer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/text_rules.h"
#include "dialogs/forms/form_error.h"

namespace corvane::forms {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNamePart(char c) { return IsNameStart(c) || IsDigit(c); }

constexpr std::string_view kPunctuation = "=:[]()<>,+";
constexpr char32_t kLastCode = 0x10FFFF;

}  // namespace

void TFormTextLexer::Fail(const std::string& what) const {
  throw TFormError("Text form, line " + std::to_string(line_) + ", column " + std::to_string(column_) + ": " + what);
}

char TFormTextLexer::Peek(std::size_t ahead) const {
  return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
}

void TFormTextLexer::Advance() {
  // This indexes text_ directly, so callers check Peek or position_ before calling it; the column
  // counts bytes.
  if (text_[position_] == '\n') {
    ++line_;
    column_ = 1;
  } else {
    ++column_;
  }
  ++position_;
}

void TFormTextLexer::SkipSpace() {
  while (position_ < text_.size() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) {
    Advance();
  }
}

TToken TFormTextLexer::Next() {
  SkipSpace();
  TToken token;
  token.line = line_;
  token.column = column_;
  // The End token carries the line and column reached after trailing whitespace.
  if (position_ >= text_.size()) {
    return token;
  }
  const char c = Peek();
  if (IsNameStart(c)) {
    ReadSymbol(token);
  } else if (IsDigit(c) || c == '$' || (c == '-' && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
    ReadNumber(token);
  } else if (c == '\'' || c == '#') {
    ReadString(token);
  } else if (c == '{') {
    ReadBinary(token);
  } else if (kPunctuation.find(c) != std::string_view::npos) {
    token.kind = TTokenKind::Punctuation;
    token.text = std::string(1, c);
    Advance();
  } else {
    Fail("unexpected character '" + std::string(1, c) + "'");
  }
  return token;
}

void TFormTextLexer::ReadSymbol(TToken& token) {
  token.kind = TTokenKind::Symbol;
  const std::size_t start = position_;
  // A dot stays in the name only when a letter or underscore follows, so Font.Name is one symbol,
  // while in a.1 the symbol ends at a.
  while (IsNamePart(Peek()) || (Peek() == '.' && IsNameStart(Peek(1)))) {
    Advance();
  }
  token.text = std::string(text_.substr(start, position_ - start));
}

void TFormTextLexer::ReadNumber(TToken& token) {
  const std::size_t start = position_;
  const bool negative = Peek() == '-';
  if (negative) Advance();
  if (Peek() == '$') {
    Advance();
    const std::size_t digits = position_;
    while (IsHexDigit(Peek()))
      Advance();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text_.data() + digits, text_.data() + position_, value, 16);
    if (digits == position_ || error != std::errc()) {
      Fail("a hexadecimal number is malformed or too large");
    }
    token.kind = TTokenKind::Integer;
    // Negation happens in unsigned arithmetic before the cast, so -$1 gives -1, and
    // $FFFFFFFFFFFFFFFF also gives -1.
    token.integer = static_cast<std::int64_t>(negative ? 0 - value : value);
    return;
  }
  bool isFloat = false;
  while (IsDigit(Peek()))
    Advance();
  // A dot belongs to the number only before a digit, so 1. stops at the integer 1.
  if (Peek() == '.' && IsDigit(Peek(1))) {
    isFloat = true;
    Advance();
    while (IsDigit(Peek()))
      Advance();
  }
  // An e belongs to the number only when a digit or a signed digit follows it; otherwise 1e stops
  // before the e and then fails as a number running into a name.
  if ((Peek() == 'e' || Peek() == 'E') &&
      (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
    isFloat = true;
    // These two steps pass the e and either its sign or its first digit, both checked above.
    Advance();
    Advance();
    while (IsDigit(Peek()))
      Advance();
  }
  const char* first = text_.data() + start;
  const char* last = text_.data() + position_;
  if (isFloat) {
    token.kind = TTokenKind::Float;
    token.text = std::string(first, last);
    // strtold, not from_chars: MinGW's from_chars reads long doubles at
    // double precision. No code of ours changes the C locale.
    errno = 0;
    char* end = nullptr;
    token.real = std::strtold(token.text.c_str(), &end);
    // ERANGE alone is not enough to reject: only overflow to infinity or underflow to zero fails,
    // so a tiny value that stays nonzero is kept.
    const bool outOfRange = errno == ERANGE && (std::isinf(token.real) || token.real == 0);
    if (outOfRange || end != token.text.c_str() + token.text.size()) {
      Fail("the number " + token.text + " is out of range");
    }
    // OR with 0x20 folds an upper-case letter to lower case, so 1.5D and 1.5d both take type d,
    // while in 1.5dx the letter is left because a name character follows.
    const char type = static_cast<char>(Peek() | 0x20);
    if ((type == 's' || type == 'c' || type == 'd') && !IsNamePart(Peek(1))) {
      token.floatType = type;
      Advance();
    }
  } else {
    token.kind = TTokenKind::Integer;
    // Decimal integers parse into int64; from_chars accepts the leading minus and fails on
    // overflow, for example on 9223372036854775808.
    const auto [end, error] = std::from_chars(first, last, token.integer);
    if (error != std::errc() || end != last) {
      Fail("the number " + std::string(first, last) + " is out of range");
    }
  }
  // This rejects 12abc, and also type letters after integers such as 12d, which only floats
  // accept.
  if (IsNamePart(Peek())) {
    Fail("a number runs into a name");
  }
}

char32_t TFormTextLexer::ReadCharCode() {
  Advance();  // '#'
  const bool hex = Peek() == '$';
  if (hex) Advance();
  const std::size_t digits = position_;
  while (hex ? IsHexDigit(Peek()) : IsDigit(Peek()))
    Advance();
  std::uint32_t code = 0;
  const auto [end, error] = std::from_chars(text_.data() + digits, text_.data() + position_, code, hex ? 16 : 10);
  // A # with no digits fails because digits still equals position_; codes above 0x10FFFF fail too.
  if (digits == position_ || error != std::errc() || code > kLastCode) {
    Fail("a character code after # is missing or too large");
  }
  return code;
}

void TFormTextLexer::ReadString(TToken& token) {
  token.kind = TTokenKind::String;
  while (true) {
    // Runs and codes are joined while they touch, so 'ab'#13#10'cd' is one string; any other
    // character, a space included, ends it.
    if (Peek() == '#') {
      token.codes.push_back(ReadCharCode());
      token.wideCode = token.wideCode || token.codes.back() > 127;
    } else if (Peek() == '\'') {
      Advance();
      while (true) {
        if (position_ >= text_.size() || Peek() == '\n' || Peek() == '\r') {
          Fail("a string is not closed on its line");
        }
        if (Peek() == '\'') {
          Advance();
          // Two quotes in a row stand for one quote character; a single quote ends the run.
          if (Peek() != '\'') break;
        }
        // Each byte between quotes becomes one code, so a multi-byte UTF-8 character gives several
        // codes and never sets wideCode.
        token.codes.push_back(static_cast<std::uint8_t>(Peek()));
        Advance();
      }
    } else {
      return;
    }
  }
}

void TFormTextLexer::ReadBinary(TToken& token) {
  token.kind = TTokenKind::Binary;
  Advance();  // '{'
  int pending = -1;
  while (true) {
    // Whitespace is skipped before every digit, even inside a byte, so { 4 1 } gives the single
    // byte 0x41.
    SkipSpace();
    if (position_ >= text_.size()) {
      Fail("binary data is not closed with }");
    }
    const char c = Peek();
    if (c == '}') break;
    if (!IsHexDigit(c)) {
      Fail("binary data holds '" + std::string(1, c) + "', not a hexadecimal digit");
    }
    if (pending < 0) {
      pending = HexDigitValue(c);
    } else {
      // The first digit of a pair is the high nibble.
      token.text.push_back(static_cast<char>(pending * 16 + HexDigitValue(c)));
      pending = -1;
    }
    Advance();
  }
  if (pending >= 0) {
    Fail("binary data has an odd number of hexadecimal digits");
  }
  Advance();  // '}'
}

}  // namespace corvane::forms
