/*
 * Renders a form object tree as indented text that the text parser reads back to the same values.
 * Finish starts Object at level 0. Object writes its header, its properties through Properties,
 * its children and then end. Value dispatches on the tag to helpers for numbers, currency, binary
 * data and quoted strings. All of them append to the single buffer out_, which Finish moves out at
 * the end.
 */
#include "dialogs/forms/form_text_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace corvane::forms {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// 32 bytes make 64 hex digits on a line.
constexpr std::size_t kBinaryBytesPerLine = 32;

// Decodes one UTF-8 sequence at text[i]; a malformed byte stands for itself.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
  const std::uint8_t lead = byte(i);
  // The length comes from the high bits of the lead byte. Continuation bytes (10xxxxxx) and bytes
  // from 0xF8 up give 0 and stand for themselves.
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length <= 1 || i + length > text.size()) {
    ++i;
    return lead;
  }
  // 0x7F >> length keeps the payload bits of the lead, 0x1F for two bytes. For C2 A9, that gives
  // 0x02, then (0x02<<6)|0x29 = 0xA9.
  char32_t code = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return lead;
    }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms, code points past U+10FFFF and surrogates are refused. For example, C0 80
  // yields 0xC0 and advances one byte.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return lead;
  }
  i += length;
  return code;
}

class TTextWriter {
public:
  // out_ is moved away, so each writer yields one result.
  std::string Finish(const TFormObject& root) {
    Object(root, 0);
    return std::move(out_);
  }

private:
  void Indent(int level) { out_.append(static_cast<std::size_t>(level) * 2, ' '); }

  // Properties come before children, in the order the parser requires.
  void Object(const TFormObject& object, int level) {
    Indent(level);
    out_ += object.kind == TObjectKind::Inherited ? "inherited "
            : object.kind == TObjectKind::Inline  ? "inline "
                                                  : "object ";
    if (!object.name.empty()) {
      out_ += object.name + ": ";
    }
    out_ += object.className;
    if (object.childPosition) {
      out_ += " [" + std::to_string(*object.childPosition) + "]";
    }
    out_ += '\n';
    Properties(object.properties, level + 1);
    for (const TFormObject& child : object.children) {
      Object(child, level + 1);
    }
    Indent(level);
    out_ += "end\n";
  }

  void Properties(const std::vector<TFormProperty>& properties, int level) {
    for (const TFormProperty& property : properties) {
      Indent(level);
      out_ += property.name + " = ";
      // The value gets the property's level, so a multi-line value indents its contents one
      // deeper.
      Value(property.value, level);
      out_ += '\n';
    }
  }

  // Quoted runs for printable ASCII, #N for every other code.
  class TQuoter {
  public:
    explicit TQuoter(std::string& out) : out_(out) {}
    // An empty string still writes '', so the value is never blank.
    ~TQuoter() {
      if (empty_) out_ += "''";
      Close();
    }
    TQuoter(const TQuoter&) = delete;
    TQuoter& operator=(const TQuoter&) = delete;

    // rawHigh: codes 128 to 255 are bytes of a short or long string, kept
    // as they are so the text compiles back to the same kind of string.
    void Add(char32_t code, bool rawHigh = false) {
      empty_ = false;
      // Printable ASCII, and bytes 128 to 255 when rawHigh is set, go inside quotes. A quote is
      // doubled, so a'b becomes 'a''b'.
      if ((code >= 32 && code < 127) || (rawHigh && code >= 128 && code <= 255)) {
        if (!open_) out_ += '\'';
        open_ = true;
        out_ += static_cast<char>(code);
        if (code == '\'') out_ += '\'';
      } else {
        // Any other code closes the open run first, so a, b, 10, c gives 'ab'#10'c'.
        Close();
        out_ += '#' + std::to_string(static_cast<std::uint32_t>(code));
      }
    }

  private:
    void Close() {
      if (open_) out_ += '\'';
      open_ = false;
    }
    std::string& out_;
    bool open_ = false;
    bool empty_ = true;
  };

  template <typename T>
  void Number(T value, std::string_view suffix) {
    // to_chars without a format gives the shortest text that reads back to the same value.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ptr);
    // A float always shows a point, so it reads back as a float.
    const std::size_t exponent = text.find('e');
    const std::string_view digits = std::string_view(text).substr(0, exponent);
    // 1 becomes 1.0, and 1e+20 becomes 1.0e+20 and then 1.0E+20. inf and nan contain no digit and
    // are left as they are.
    if (digits.find('.') == std::string_view::npos && digits.find_first_of("0123456789") != std::string_view::npos) {
      text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    }
    for (char& c : text) {
      if (c == 'e') c = 'E';
    }
    out_ += text;
    out_ += suffix;
  }

  void Currency(std::int64_t scaled) {
    const bool negative = scaled < 0;
    // The magnitude is taken in unsigned arithmetic, so INT64_MIN negates without overflow.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    // The fraction is padded to four digits, then trailing zeros are trimmed down to one digit.
    // 122500 gives 12.25c, 10000 gives 1.0c, and 5 gives 0.0005c.
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 1 && fraction.back() == '0')
      fraction.pop_back();
    out_ += (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction + "c";
  }

  void Binary(const std::string& bytes, int level) {
    out_ += '{';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i % kBinaryBytesPerLine == 0) {
        out_ += '\n';
        Indent(level + 1);
      }
      const auto b = static_cast<std::uint8_t>(bytes[i]);
      out_ += kHexDigits[b >> 4];
      out_ += kHexDigits[b & 0xF];
    }
    // Empty data stays {}.
    if (!bytes.empty()) {
      out_ += '\n';
      Indent(level);
    }
    out_ += '}';
  }

  void Value(const TFormValue& value, int level) {
    switch (value.type) {
      case TValueType::Int8:
      case TValueType::Int16:
      case TValueType::Int32:
      case TValueType::Int64:
        out_ += std::to_string(value.integer);
        break;
      case TValueType::Extended:
        Number(value.real, "");
        break;
      case TValueType::Single:
        // The value is cast back to float, so to_chars chooses the digits of the float, such as
        // 0.1s, rather than those of its widened value.
        Number(static_cast<float>(value.real), "s");
        break;
      case TValueType::Date:
        Number(static_cast<double>(value.real), "d");
        break;
      case TValueType::Currency:
        Currency(value.integer);
        break;
      case TValueType::String:
      case TValueType::LString: {
        TQuoter quoter(out_);
        for (char c : value.bytes)
          quoter.Add(static_cast<std::uint8_t>(c), true);
        break;
      }
      case TValueType::Utf8String: {
        TQuoter quoter(out_);
        for (std::size_t i = 0; i < value.bytes.size();)
          quoter.Add(NextUtf8(value.bytes, i));
        break;
      }
      case TValueType::WString: {
        TQuoter quoter(out_);
        // A surrogate pair is written as two #N units.
        for (char16_t unit : value.wide)
          quoter.Add(unit);
        break;
      }
      case TValueType::Ident:
        out_ += value.bytes;
        break;
      case TValueType::False:
        out_ += "False";
        break;
      case TValueType::True:
        out_ += "True";
        break;
      case TValueType::Nil:
        out_ += "nil";
        break;
      case TValueType::Binary:
        Binary(value.bytes, level);
        break;
      case TValueType::Set:
        out_ += '[';
        for (std::size_t i = 0; i < value.set.size(); ++i) {
          out_ += (i == 0 ? "" : ", ") + value.set[i];
        }
        out_ += ']';
        break;
      case TValueType::List:
        out_ += '(';
        for (const TFormValue& item : value.list) {
          out_ += '\n';
          Indent(level + 1);
          Value(item, level + 1);
        }
        // An empty list is written as ().
        if (!value.list.empty()) {
          out_ += '\n';
          Indent(level);
        }
        out_ += ')';
        break;
      case TValueType::Collection:
        out_ += '<';
        for (const TCollectionItem& item : value.items) {
          out_ += '\n';
          Indent(level + 1);
          out_ += "item";
          if (item.index) out_ += " [" + std::to_string(*item.index) + "]";
          out_ += '\n';
          Properties(item.properties, level + 2);
          Indent(level + 1);
          out_ += "end";
        }
        // The '>' follows the last end directly, and an empty collection is written as <>.
        out_ += '>';
        break;
      // Null writes nothing after the '='.
      case TValueType::Null:
        break;
    }
  }

  std::string out_;
};

}  // namespace

std::string WriteFormText(const TFormObject& root) { return TTextWriter().Finish(root); }

}  // namespace corvane::forms
