/*
 * Compares two texts in the designer's form format token by token through TFormTextLexer, and
 * reads test files whole. TextDisagreement takes one token from each lexer per step and stops at
 * the first pair that differs in kind or value. It describes that pair by line and value, so
 * spacing and line breaks between tokens are never compared.
 */
#include "dialogs/forms/tests/form_test_support.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "dialogs/forms/form_text_lexer.h"

namespace corvane::forms::test {
namespace {

std::string Describe(const TToken& token) {
  std::ostringstream out;
  out << "line " << token.line << " ";
  switch (token.kind) {
    case TTokenKind::Integer:
      out << token.integer;
      break;
    case TTokenKind::Float:
      out << token.text << token.floatType;
      break;
    case TTokenKind::String:
      out << "a string of " << token.codes.size() << " characters";
      break;
    case TTokenKind::Binary:
      out << "binary data of " << token.text.size() << " bytes";
      break;
    case TTokenKind::End:
      out << "the end of the text";
      break;
    default:
      out << token.text;
      break;
  }
  return out.str();
}

bool SameValue(const TToken& ours, const TToken& theirs) {
  if (ours.kind != theirs.kind) return false;
  switch (ours.kind) {
    case TTokenKind::Integer:
      return ours.integer == theirs.integer;
    case TTokenKind::Float:
      // Floats must have the same suffix type and differ by at most 1e-19 of theirs; when theirs
      // is 0, only an exact 0 matches.
      return ours.floatType == theirs.floatType &&
             std::fabs(ours.real - theirs.real) <= std::fabs(theirs.real) * 1e-19L;
    case TTokenKind::String:
      return ours.codes == theirs.codes;
    default:
      return ours.text == theirs.text;
  }
}

}  // namespace

std::string TextDisagreement(std::string_view ours, std::string_view theirs) {
  TFormTextLexer a(ours);
  TFormTextLexer b(theirs);
  while (true) {
    const TToken x = a.Next();
    const TToken y = b.Next();
    if (!SameValue(x, y)) return "ours " + Describe(x) + ", theirs " + Describe(y);
    // Both tokens are End here, because SameValue has already checked that the kinds agree.
    if (x.kind == TTokenKind::End) return "";
  }
}

std::string ReadTestFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace corvane::forms::test
