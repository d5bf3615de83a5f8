/*
 * Serializes a TFormObject tree into the binary form stream that ReadFormStream parses, and wraps
 * it in a resource header to make a dialog file. TStreamWriter appends to one string: Object
 * writes the flags, names, properties and children, while Properties and Value write each tagged
 * value. Every list-like run ends with a zero byte, which matches the reader's end-of-list checks.
 * Multi-byte numbers are little-endian, and ShortString raises TFormError for text over 255 bytes.
 * Finish moves the buffer out, so each writer is used once.
 */
#include "dialogs/forms/form_stream_writer.h"

#include <cstdint>
#include <cstring>

#include "dialogs/forms/extended_float.h"
#include "dialogs/forms/form_error.h"
#include "dialogs/forms/form_stream_format.h"

namespace corvane::forms {
namespace {

std::size_t IntegerSize(TValueType type) {
  switch (type) {
    case TValueType::Int8:
      return 1;
    case TValueType::Int16:
      return 2;
    case TValueType::Int32:
      return 4;
    default:
      // Int64 takes eight bytes.
      return 8;
  }
}

class TStreamWriter {
public:
  std::string Finish(const TFormObject& root) {
    out_ += kFormSignature;
    Object(root);
    return std::move(out_);
  }

private:
  void Byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void Tag(TValueType type) { Byte(static_cast<std::uint8_t>(type)); }

  void Unsigned(std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  }

  void ShortString(const std::string& text) {
    if (text.size() > 255) {
      throw TFormError("Form stream: \"" + text.substr(0, 40) + "...\" is longer than 255 bytes");
    }
    Byte(static_cast<std::uint8_t>(text.size()));
    out_ += text;
  }

  void Counted(const std::string& bytes) {
    Unsigned(bytes.size(), 4);
    out_ += bytes;
  }

  void Integer(const TFormValue& value) {
    Tag(value.type);
    // Casting to unsigned and keeping the low bytes gives two's complement, so -1 as Int16 is
    // written as FF FF.
    Unsigned(static_cast<std::uint64_t>(value.integer), IntegerSize(value.type));
  }

  void Object(const TFormObject& object) {
    std::uint8_t flags = 0;
    if (object.kind == TObjectKind::Inherited) flags |= kInheritedFlag;
    if (object.kind == TObjectKind::Inline) flags |= kInlineFlag;
    if (object.childPosition) flags |= kChildPositionFlag;
    // A class name of 240 bytes or more starts with a length byte that reads
    // as filer flags, so it gets an empty flags byte in front.
    if (flags != 0 || object.className.size() >= kFilerFlagsMark) {
      // With no flags this writes the bare 0xF0 mark, which the reader takes as an empty flags
      // byte before the class name.
      Byte(kFilerFlagsMark | flags);
      if (object.childPosition) {
        // The child position comes after the flags byte and before the class name, which is the
        // order the reader expects.
        Integer(IntegerValue(*object.childPosition));
      }
    }
    ShortString(object.className);
    ShortString(object.name);
    Properties(object.properties);
    for (const TFormObject& child : object.children) {
      Object(child);
    }
    // This ends the children; Properties has already written the zero that ends the properties.
    Byte(0);
  }

  void Properties(const std::vector<TFormProperty>& properties) {
    for (const TFormProperty& property : properties) {
      ShortString(property.name);
      Value(property.value);
    }
    Byte(0);
  }

  void Value(const TFormValue& value) {
    switch (value.type) {
      case TValueType::Int8:
      case TValueType::Int16:
      case TValueType::Int32:
      case TValueType::Int64:
        // Integer writes its own tag, so these types return before the shared Tag call below.
        Integer(value);
        return;
      default:
        break;
    }
    Tag(value.type);
    switch (value.type) {
      case TValueType::Currency:
        Unsigned(static_cast<std::uint64_t>(value.integer), 8);
        break;
      case TValueType::Extended:
        for (std::uint8_t b : EncodeExtended(value.real))
          Byte(b);
        break;
      case TValueType::Single: {
        // The long double is narrowed to float, so precision beyond float is lost.
        const float single = static_cast<float>(value.real);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        Unsigned(bits, 4);
        break;
      }
      case TValueType::Date: {
        const double date = static_cast<double>(value.real);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &date, sizeof bits);
        Unsigned(bits, 8);
        break;
      }
      case TValueType::String:
      case TValueType::Ident:
        ShortString(value.bytes);
        break;
      case TValueType::LString:
      case TValueType::Utf8String:
      case TValueType::Binary:
        Counted(value.bytes);
        break;
      case TValueType::WString:
        // The count is in 16-bit units, not bytes, which matches the reader's unit size of 2.
        Unsigned(value.wide.size(), 4);
        for (char16_t unit : value.wide)
          Unsigned(unit, 2);
        break;
      case TValueType::Set:
        for (const std::string& name : value.set)
          ShortString(name);
        Byte(0);
        break;
      case TValueType::List:
        for (const TFormValue& item : value.list)
          Value(item);
        Byte(0);
        break;
      case TValueType::Collection:
        for (const TCollectionItem& item : value.items) {
          // The index is optional, but the List tag is always written because the reader requires
          // it on every item.
          if (item.index) Integer(IntegerValue(*item.index));
          Tag(TValueType::List);
          Properties(item.properties);
        }
        Byte(0);
        break;
      default:
        break;  // False, True, Nil: the tag is the value
    }
  }

  std::string out_;
};

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

std::string WriteFormStream(const TFormObject& root) { return TStreamWriter().Finish(root); }

std::string WriteDialogFile(const TFormObject& root) {
  const std::string stream = WriteFormStream(root);
  std::string file = "\xFF\x0A";
  file.push_back('\0');
  // Only a to z are upper-cased; all other bytes pass through unchanged.
  file += UpperAscii(root.className);
  file.push_back('\0');
  file += "\x30\x10";
  for (int i = 0; i < 4; ++i) {
    // The stream size is written as four little-endian bytes, the field that FormStreamOffset
    // skips.
    file.push_back(static_cast<char>(static_cast<std::uint32_t>(stream.size()) >> (8 * i)));
  }
  return file + stream;
}

}  // namespace corvane::forms
