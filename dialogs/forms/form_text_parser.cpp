/*
 * Builds a TFormObject tree from the designer's text form by recursive descent. The lexer is read
 * one token ahead into token_, and each parse method starts on its first token and leaves the one
 * after it current. Object, Property and Value call each other down the tree. TNested scopes keep
 * depth_ and path_ in step, so Fail can report the line, column and property path. Strings and
 * currency values are turned into stream values by the free helpers above the class.
 */
#include "dialogs/forms/form_text_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <limits>
#include <string>
#include <utility>

#include "dialogs/forms/form_error.h"
#include "dialogs/forms/form_stream_reader.h"
#include "dialogs/forms/form_text_lexer.h"
#include "core/text_rules.h"

namespace corvane::forms {
namespace {

// A short string holds at most this many bytes, so a longer narrow string is tagged LString.
constexpr std::size_t kShortStringLimit = 255;

// Codes above the BMP are split into a surrogate pair. For 0x1F600, subtracting 0x10000 gives
// 0xF600, so the units are 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
void AppendUtf16(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

// Quoted bytes stay bytes; a #N code above 127 anywhere makes the whole
// string wide, as the designer's converter has it.
TFormValue StringValue(const std::u32string& codes, bool wideCode) {
  TFormValue value;
  if (!wideCode) {
    // Exactly 255 codes stay String, and 256 become LString.
    value.type = codes.size() > kShortStringLimit ? TValueType::LString : TValueType::String;
    value.bytes.reserve(codes.size());
    // Each code is truncated to one char.
    for (char32_t code : codes)
      value.bytes.push_back(static_cast<char>(code));
  } else {
    value.type = TValueType::WString;
    for (char32_t code : codes)
      AppendUtf16(value.wide, code);
  }
  return value;
}

// Currency is held in ten-thousandths. Plain decimals are scaled digit by
// digit, so no binary rounding creeps in; the fifth decimal rounds half up.
std::optional<std::int64_t> CurrencyUnits(std::string_view written, long double value) {
  // Text with an exponent cannot be scaled digit by digit, so the parsed value is scaled and
  // rounded instead. A NaN fails both comparisons and yields nullopt.
  if (written.find_first_of("eE") != std::string_view::npos) {
    const long double scaled = std::round(value * 10000);
    if (!(scaled > -9223372036854775808.0L && scaled < 9223372036854775807.0L)) return std::nullopt;
    return static_cast<std::int64_t>(scaled);
  }
  // The magnitude is built unsigned and rounded apart from the sign, so -0.00005 becomes -1 unit.
  // The text is taken as an optional '-', then digits with at most one point.
  const bool negative = written.front() == '-';
  std::uint64_t units = 0;
  // Stays -1 until the point is seen, then counts the digits after it.
  int decimals = -1;
  bool roundUp = false;
  for (char c : written.substr(negative ? 1 : 0)) {
    if (c == '.') {
      decimals = 0;
      continue;
    }
    // Digits past the fourth decimal are dropped, and only the fifth decides rounding. For
    // 12.345678, units reaches 123456, the 7 sets roundUp, and the result is 123457.
    if (decimals >= 4) {
      roundUp = roundUp || (decimals == 4 && c >= '5');
      ++decimals;
      continue;
    }
    // Stops before units*10+9 could pass UINT64_MAX.
    if (units > (UINT64_MAX - 9) / 10) return std::nullopt;
    units = units * 10 + static_cast<std::uint64_t>(c - '0');
    if (decimals >= 0) ++decimals;
  }
  // Pads the value to four decimals. 1.5 gives 15 and then 15000, and 7 with no point gives 70000.
  for (int i = std::max(decimals, 0); i < 4; ++i) {
    if (units > UINT64_MAX / 10) return std::nullopt;
    units *= 10;
  }
  units += roundUp ? 1 : 0;
  // The negative bound is one larger, so -922337203685477.5808 still fits.
  const std::uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
  if (units > limit) return std::nullopt;
  // Negating in unsigned arithmetic lets the magnitude 2^63 come out as INT64_MIN.
  return negative ? static_cast<std::int64_t>(0 - units) : static_cast<std::int64_t>(units);
}

// Each instance serves one parse. The constructor loads the first token, and Root consumes the
// rest.
class TTextParser {
public:
  explicit TTextParser(std::string_view text) : lexer_(text) { Advance(); }

  // The input must hold exactly one top-level object and nothing after its end.
  TFormObject Root() {
    TFormObject root = Object();
    if (token_.kind != TTokenKind::End) {
      Fail("text follows the end of the form");
    }
    return root;
  }

private:
  // Reports the position of the current token, so callers fail before advancing past the token at
  // fault.
  [[noreturn]] void Fail(const std::string& what) const {
    std::string message =
        "Text form, line " + std::to_string(token_.line) + ", column " + std::to_string(token_.column) + ": " + what;
    if (!path_.empty()) message += " (in " + path_ + ")";
    throw TFormError(message);
  }

  void Advance() { token_ = lexer_.Next(); }

  // Only the first character of the token's text is compared.
  bool IsPunctuation(char c) const { return token_.kind == TTokenKind::Punctuation && token_.text[0] == c; }
  // Keywords match in any letter case, so END closes an object just as end does.
  bool IsWord(std::string_view word) const {
    return token_.kind == TTokenKind::Symbol && EqualIgnoringCase(token_.text, word);
  }
  bool AtObject() const { return IsWord("object") || IsWord("inherited") || IsWord("inline"); }

  void Expect(char c) {
    if (!IsPunctuation(c)) Fail(std::string("'") + c + "' expected");
    Advance();
  }

  // The token text is moved out, and the Advance that follows replaces token_ before anything
  // reads it again.
  std::string Symbol(const char* what) {
    if (token_.kind != TTokenKind::Symbol) Fail(std::string(what) + " expected");
    std::string text = std::move(token_.text);
    Advance();
    return text;
  }

  // Child positions and item indexes: the stream holds them in 32 bits.
  std::int64_t SmallInteger(const char* what) {
    if (token_.kind != TTokenKind::Integer) Fail(std::string(what) + " expected");
    const std::int64_t value = token_.integer;
    // Values outside 32 bits are refused, but the result stays int64 to match the
    // optional<int64_t> fields.
    if (value < INT32_MIN || value > INT32_MAX) Fail(std::string(what) + " out of range");
    Advance();
    return value;
  }

  // Scoped guard for depth_ and path_. The destructor restores both on a normal return and during
  // unwinding.
  class TNested {
  public:
    TNested(TTextParser& parser, std::string_view segment) : parser_(parser), pathLength_(parser.path_.size()) {
      // The check runs before the segment is appended, so the error names the enclosing path.
      if (++parser_.depth_ > kMaxFormNesting) {
        parser_.Fail("nesting deeper than " + std::to_string(kMaxFormNesting) + " levels");
      }
      // Index segments attach directly and other segments join with '.'. For example, Dlg, Items
      // and [2] give Dlg.Items[2].
      if (!segment.empty() && segment.front() != '[' && !parser_.path_.empty()) parser_.path_ += '.';
      parser_.path_ += segment;
    }
    ~TNested() {
      --parser_.depth_;
      parser_.path_.resize(pathLength_);
    }
    TNested(const TNested&) = delete;
    TNested& operator=(const TNested&) = delete;

  private:
    TTextParser& parser_;
    std::size_t pathLength_;
  };

  TFormObject Object() {
    TFormObject object;
    if (IsWord("inherited")) {
      object.kind = TObjectKind::Inherited;
    } else if (IsWord("inline")) {
      object.kind = TObjectKind::Inline;
    } else if (!IsWord("object")) {
      Fail("'object', 'inherited' or 'inline' expected");
    }
    Advance();
    object.className = Symbol("a class name");
    // In "Name: TClass" the name comes first, so the symbol already read moves from className into
    // name.
    if (IsPunctuation(':')) {
      Advance();
      // Symbol runs as an argument before exchange, so className gets the second symbol and the
      // old value goes to name.
      object.name = std::exchange(object.className, Symbol("a class name"));
    }
    if (IsPunctuation('[')) {
      Advance();
      object.childPosition = SmallInteger("a child position");
      Expect(']');
    }
    // An unnamed object uses its class name in the path.
    const TNested nested(*this, object.name.empty() ? object.className : object.name);
    // All properties come before any child. Once an object keyword appears, a later property fails
    // inside Object with the keyword message.
    while (!IsWord("end") && !AtObject()) {
      object.properties.push_back(Property());
    }
    while (!IsWord("end")) {
      object.children.push_back(Object());
    }
    // Consumes the closing end.
    Advance();
    return object;
  }

  TFormProperty Property() {
    TFormProperty property;
    property.name = Symbol("a property name or 'end'");
    // The name joins the path before '=', so errors in the value name the property.
    const TNested nested(*this, property.name);
    Expect('=');
    property.value = Value();
    return property;
  }

  TFormValue Value() {
    switch (token_.kind) {
      case TTokenKind::Integer: {
        // IntegerValue picks the smallest tag that holds the value, so 300 is stored as Int16.
        TFormValue value = IntegerValue(token_.integer);
        Advance();
        return value;
      }
      case TTokenKind::Float:
        return Float();
      case TTokenKind::String:
        return String();
      case TTokenKind::Binary: {
        TFormValue value;
        value.type = TValueType::Binary;
        value.bytes = std::move(token_.text);
        Advance();
        return value;
      }
      case TTokenKind::Symbol: {
        TFormValue value;
        // True, False and nil match in any case. Any other symbol is kept as an identifier,
        // spelled as written.
        value.type = IsWord("True")    ? TValueType::True
                     : IsWord("False") ? TValueType::False
                     : IsWord("nil")   ? TValueType::Nil
                                       : TValueType::Ident;
        if (value.type == TValueType::Ident) value.bytes = token_.text;
        Advance();
        return value;
      }
      default:
        break;
    }
    if (IsPunctuation('[')) return Set();
    if (IsPunctuation('(')) return List();
    if (IsPunctuation('<')) return Collection();
    // Fail never returns, so control does not reach the end without a value.
    Fail("a value expected");
  }

  TFormValue Float() {
    TFormValue value;
    switch (token_.floatType) {
      // Held at the precision they are stored with.
      case 's':
        // Magnitudes beyond float are refused rather than turned into infinity. Values in range
        // are rounded to float precision and then kept in the long double field.
        if (std::fabs(token_.real) > std::numeric_limits<float>::max()) Fail("a single value out of range");
        value.type = TValueType::Single;
        value.real = static_cast<float>(token_.real);
        break;
      case 'd':
        if (std::fabs(token_.real) > std::numeric_limits<double>::max()) Fail("a date value out of range");
        value.type = TValueType::Date;
        value.real = static_cast<double>(token_.real);
        break;
      case 'c': {
        // Currency is scaled from the written text rather than from the parsed real, so 0.1c is
        // exactly 1000 units.
        const std::optional<std::int64_t> scaled = CurrencyUnits(token_.text, token_.real);
        if (!scaled) Fail("a currency value out of range");
        value.type = TValueType::Currency;
        value.integer = *scaled;
        break;
      }
      default:
        value.type = TValueType::Extended;
        value.real = token_.real;
        break;
    }
    Advance();
    return value;
  }

  TFormValue String() {
    // Literals joined by '+' form one string, and one wide piece makes the whole result wide, as
    // in 'ab' + #300.
    std::u32string codes = std::move(token_.codes);
    bool wideCode = token_.wideCode;
    Advance();
    while (IsPunctuation('+')) {
      Advance();
      if (token_.kind != TTokenKind::String) Fail("a string expected after '+'");
      codes += token_.codes;
      wideCode = wideCode || token_.wideCode;
      Advance();
    }
    return StringValue(codes, wideCode);
  }

  TFormValue Set() {
    TFormValue value;
    value.type = TValueType::Set;
    Advance();
    // An empty [] is accepted. After each ',' another symbol must follow, so a trailing comma
    // fails.
    if (IsPunctuation(']')) {
      Advance();
      return value;
    }
    while (true) {
      value.set.push_back(Symbol("a set element"));
      if (IsPunctuation(']')) break;
      Expect(',');
    }
    Advance();
    return value;
  }

  TFormValue List() {
    TFormValue value;
    value.type = TValueType::List;
    Advance();
    while (!IsPunctuation(')')) {
      // Each element adds its index to the path and counts one level toward the nesting limit.
      const TNested nested(*this, "[" + std::to_string(value.list.size()) + "]");
      value.list.push_back(Value());
    }
    Advance();
    return value;
  }

  TFormValue Collection() {
    TFormValue value;
    value.type = TValueType::Collection;
    Advance();
    while (!IsPunctuation('>')) {
      const TNested nested(*this, "[" + std::to_string(value.items.size()) + "]");
      if (!IsWord("item")) Fail("'item' or '>' expected");
      Advance();
      TCollectionItem item;
      // An optional [N] after item sets the item's index.
      if (IsPunctuation('[')) {
        Advance();
        item.index = SmallInteger("an item index");
        Expect(']');
      }
      // An item holds only properties, up to its end.
      while (!IsWord("end")) {
        item.properties.push_back(Property());
      }
      Advance();
      value.items.push_back(std::move(item));
    }
    Advance();
    return value;
  }

  TFormTextLexer lexer_;
  // The single lookahead token, current on entry to every parse method.
  TToken token_;
  // Counts the open TNested scopes, which are objects, properties, list elements and collection
  // items.
  int depth_ = 0;
  std::string path_;
};

}  // namespace

// A temporary parser serves each call, so depth and path start empty every time.
TFormObject ParseFormText(std::string_view text) { return TTextParser(text).Root(); }

}  // namespace corvane::forms
