/*
 * Converts typed text and dialog-file values into the spelling each kind of property shows, and
 * raises TPropertyError when they do not fit. ConvertPropertyText dispatches on the property's
 * kind to the integer, boolean, enumeration, set and colour readers, and returns text, lines and
 * identifier properties unchanged. PropertyTextOfValue first turns a file value into text through
 * ScalarText, joining list items for Lines and passing binary data through for Picture. It then
 * sends that text through ConvertPropertyText, so a file value and typed text end in the same
 * spelling. Enumeration and set names are matched against the property's choices, ignoring case.
 */
#include "dialogs/controls/property_text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/text_rules.h"

namespace corvane::dialogs {

namespace {

using forms::TFormValue;
using forms::TValueType;

// The shared message for a value that fails but is not read as an integer; tests compare it
// exactly.
constexpr std::string_view kInvalidValue = "Invalid property value";

// Quotes the text as it was given, untrimmed, so a failing " 1.5 " keeps its spaces in the
// message.
[[noreturn]] void NotAnInteger(std::string_view text) {
  throw TPropertyError("'" + std::string(text) + "' is not a valid integer value");
}

// Only spaces are removed. A tab or line break stays, so integer text that carries one fails to
// parse.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// A decimal or $hex number that fits 32 bits, as the designer reads integers.
std::int32_t ToInteger(std::string_view written) {
  std::string_view text = Trim(written);
  // One sign may come first and '$' may follow it, so "-$10" gives -16. "$-10" fails because
  // from_chars reads into an unsigned type and does not accept '-'.
  const bool negative = !text.empty() && text.front() == '-';
  if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
  const bool hex = !text.empty() && text.front() == '$';
  if (hex) text.remove_prefix(1);
  std::uint64_t magnitude = 0;
  // Base 16 takes hex digits in either case but no "0x" prefix. A value beyond 64 bits sets an
  // error instead of wrapping.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, hex ? 16 : 10);
  // Empty text, characters left over (for "1.5" parsing stops at '.') or a range error all fail
  // with the same message.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) NotAnInteger(written);
  // Hexadecimal numbers are bit patterns: $FFFFFFFF is -1.
  const std::uint64_t limit = hex ? 0xFFFFFFFFULL : (negative ? 0x80000000ULL : 0x7FFFFFFFULL);
  // Decimal allows up to 2147483647 positive and 2147483648 negative, and hex allows up to
  // FFFFFFFF. For example, "2147483648" is one over and fails, while "-2147483648" passes.
  if (magnitude > limit) NotAnInteger(written);
  // Negating in 64 unsigned bits and keeping the low 32 gives the two's-complement pattern: "-5"
  // has magnitude 5, which becomes 0xFFFFFFFB and reads back as -5.
  const auto bits = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
  return static_cast<std::int32_t>(bits);
}

// Returns the choice as the table spells it, so "tacenter" comes back "taCenter". The whole name
// must match.
std::optional<std::string_view> Choice(const TPropertyInfo& property, std::string_view name) {
  for (std::string_view choice : property.choices) {
    if (EqualIgnoringCase(choice, name)) return choice;
  }
  return std::nullopt;
}

// Members come out in the order of the property's choices, not in the order written, and each
// choice at most once, because the inner loop breaks on its first match. A comma goes before every
// member but the first, since the text is then longer than "[".
std::string SetText(const TPropertyInfo& property, const std::vector<std::string_view>& members) {
  std::string text = "[";
  for (std::string_view choice : property.choices) {
    for (std::string_view member : members) {
      if (EqualIgnoringCase(choice, member)) {
        text += (text.size() > 1 ? "," : "") + std::string(choice);
        break;
      }
    }
  }
  return text + "]";
}

std::string ConvertSet(const TPropertyInfo& property, std::string_view written) {
  std::string_view text = Trim(written);
  // Only the brackets are required after trimming; a bare "fsBold" is rejected.
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') throw TPropertyError(std::string(kInvalidValue));
  text = text.substr(1, text.size() - 2);
  std::vector<std::string_view> members;
  // The loop stops when only blanks remain, so "[]", "[ ]" and a trailing comma add no member.
  while (!Trim(text).empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view member = Trim(text.substr(0, comma));
    if (!Choice(property, member)) throw TPropertyError(std::string(kInvalidValue));
    members.push_back(member);
    // For the last member, comma is npos and substr(0, npos) took the whole rest.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return SetText(property, members);
}

// OR-ing 0x20 folds ASCII upper-case letters into lower case, so one range check covers both
// cases.
bool IsLetter(char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_'; }

bool IsIdentifier(std::string_view text) {
  if (text.empty() || !IsLetter(text[0])) return false;
  for (char c : text) {
    if (!IsLetter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// A name longer than "cl" that starts with "cl" in any case and is an identifier is kept as
// written. Anything else must be an integer and is shown as '$' plus eight upper-case hex digits:
// "255" gives "$000000FF", and "red" fails with the integer message.
std::string ConvertColor(std::string_view written) {
  const std::string_view text = Trim(written);
  if (text.size() > 2 && EqualIgnoringCase(text.substr(0, 2), "cl") && IsIdentifier(text)) return std::string(text);
  const std::int32_t value = ToInteger(text);
  char hex[16];
  // The unsigned cast makes a negative value print its bit pattern, so -1 gives "$FFFFFFFF".
  std::snprintf(hex, sizeof hex, "$%08X", static_cast<std::uint32_t>(value));
  return hex;
}

// Wide characters that do not fit a byte of the dialog's code page read as '?'.
std::string Narrow(const std::u16string& wide) {
  std::string text;
  for (char16_t unit : wide)
    text.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
  return text;
}

// Integers come out in decimal and byte strings and identifiers as stored. Set members keep their
// file order here and are put in choice order later by ConvertPropertyText. Lists, binary data and
// other types throw.
std::string ScalarText(const TFormValue& value) {
  switch (value.type) {
    case TValueType::Int8:
    case TValueType::Int16:
    case TValueType::Int32:
    case TValueType::Int64:
      return std::to_string(value.integer);
    case TValueType::True:
      return "True";
    case TValueType::False:
      return "False";
    case TValueType::String:
    case TValueType::LString:
    case TValueType::Utf8String:
    case TValueType::Ident:
      return value.bytes;
    case TValueType::WString:
      return Narrow(value.wide);
    case TValueType::Set: {
      std::string text = "[";
      for (const std::string& member : value.set)
        text += (text.size() > 1 ? "," : "") + member;
      return text + "]";
    }
    default:
      throw TPropertyError(std::string(kInvalidValue));
  }
}

}  // namespace

std::string ConvertPropertyText(const TPropertyInfo& property, std::string_view text) {
  switch (property.kind) {
    case TPropertyKind::Integer:
      return std::to_string(ToInteger(text));
    case TPropertyKind::Boolean:
      // The words True and False are matched in any case after trimming.
      if (EqualIgnoringCase(Trim(text), "True")) return "True";
      if (EqualIgnoringCase(Trim(text), "False")) return "False";
      // Other text must be an integer, and any non-zero value is True: "-1" gives "True", while
      // "yes" fails with the integer message.
      return ToInteger(text) != 0 ? "True" : "False";
    case TPropertyKind::Enumeration: {
      const std::optional<std::string_view> choice = Choice(property, Trim(text));
      if (!choice) throw TPropertyError(std::string(kInvalidValue));
      return std::string(*choice);
    }
    case TPropertyKind::Set:
      return ConvertSet(property, text);
    case TPropertyKind::Color:
      return ConvertColor(text);
    case TPropertyKind::Picture:
      // A picture cannot be set from text; its data only comes from a file value through
      // PropertyTextOfValue.
      throw TPropertyError(std::string(kInvalidValue));
    case TPropertyKind::Text:
    case TPropertyKind::Lines:
    case TPropertyKind::Identifier:
      break;
  }
  // Text, Lines and Identifier keep the text exactly as given, spaces included.
  return std::string(text);
}

std::string PropertyTextOfValue(const TPropertyInfo& property, const TFormValue& value) {
  if (property.kind == TPropertyKind::Picture) {
    if (value.type != TValueType::Binary) throw TPropertyError(std::string(kInvalidValue));
    return value.bytes;
  }
  if (property.kind == TPropertyKind::Lines) {
    if (value.type != TValueType::List) throw TPropertyError(std::string(kInvalidValue));
    std::string text;
    for (std::size_t i = 0; i < value.list.size(); ++i) {
      // Items go through ScalarText only, not through a conversion. They are joined by CR LF with
      // none after the last, so an empty list gives empty text.
      text += (i == 0 ? "" : "\r\n") + ScalarText(value.list[i]);
    }
    return text;
  }
  // A scalar file value gets the same check as typed text: "Enabled = 'yes'" gives "yes", which
  // fails as an integer.
  return ConvertPropertyText(property, ScalarText(value));
}

}  // namespace corvane::dialogs
