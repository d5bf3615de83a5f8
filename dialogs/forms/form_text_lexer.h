// The tokens of the designer's text form of a dialog: dotted names, decimal
// and $hex integers, floats (with an optional s, c or d type letter),
// strings made of quoted runs and #N character codes, { hex } binary data
// and the punctuation = : [ ] ( ) < > , +.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::forms {

enum class TTokenKind { End, Symbol, Integer, Float, String, Binary, Punctuation };

struct TToken {
  TTokenKind kind = TTokenKind::End;
  std::string text;  // Symbol, Punctuation, Float as written; the bytes of Binary
  std::int64_t integer = 0;
  long double real = 0;
  char floatType = 0;     // 's', 'c', 'd' or 0 for an extended float
  std::u32string codes;   // String: one code per quoted byte or #N
  bool wideCode = false;  // String: some #N is above 127
  int line = 1;
  int column = 1;
};

class TFormTextLexer {
public:
  explicit TFormTextLexer(std::string_view text) : text_(text) {}

  // Raises TFormError naming the line and column of a malformed token.
  TToken Next();

private:
  [[noreturn]] void Fail(const std::string& what) const;
  char Peek(std::size_t ahead = 0) const;
  void Advance();
  void SkipSpace();
  void ReadSymbol(TToken& token);
  void ReadNumber(TToken& token);
  void ReadString(TToken& token);
  void ReadBinary(TToken& token);
  char32_t ReadCharCode();

  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace corvane::forms
