/*
 * Parses a dialog file or a bare form stream into a TFormObject tree by recursive descent.
 * ReadObject reads the flags, class and name, then properties up to a zero byte, then children up
 * to another; ReadProperty and ReadValue decode each typed value, and ReadItem decodes collection
 * entries. Every read goes through Take, Peek and Byte, which check against the remaining input
 * and report through Fail. The reader keeps a cursor, a nesting depth and a dotted property path,
 * and TNested pushes a depth level and a path segment for one scope, so each error names where it
 * happened. Each ReadFormStream call uses a fresh reader.
 */
#include "dialogs/forms/form_stream_reader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "dialogs/forms/extended_float.h"
#include "dialogs/forms/form_error.h"
#include "dialogs/forms/form_stream_format.h"

namespace corvane::forms {
namespace {

constexpr std::string_view kInvalidStreamFormat = "Invalid stream format";

class TStreamReader {
public:
  TStreamReader(std::string_view stream, std::size_t baseOffset) : stream_(stream), base_(baseOffset) {}

  TFormObject ReadRoot() {
    if (Take(kFormSignature.size(), "the form signature") != kFormSignature) {
      Fail(0, "the form signature \"TPF0\" is missing");
    }
    return ReadObject();
  }

private:
  // Offsets are relative to stream_, so base_ is added to report positions in the whole file.
  [[noreturn]] void Fail(std::size_t at, const std::string& what) const {
    std::string message = "Form stream: " + what + " at offset " + std::to_string(base_ + at);
    if (!path_.empty()) {
      message += " (in " + path_ + ")";
    }
    throw TFormError(message);
  }

  std::string_view Take(std::size_t count, const char* what) {
    // The test subtracts from the remaining size, which cannot underflow because position_ never
    // passes stream_.size(), instead of adding to position_, which could overflow.
    if (count > stream_.size() - position_) {
      Fail(position_, std::string("the stream ends inside ") + what);
    }
    const std::string_view taken = stream_.substr(position_, count);
    position_ += count;
    return taken;
  }

  std::uint8_t Peek(const char* what) {
    if (position_ >= stream_.size()) {
      Fail(position_, std::string("the stream ends before ") + what);
    }
    return static_cast<std::uint8_t>(stream_[position_]);
  }

  std::uint8_t Byte(const char* what) {
    const std::uint8_t value = Peek(what);
    ++position_;
    return value;
  }

  std::uint64_t Unsigned(std::size_t size, const char* what) {
    const std::string_view bytes = Take(size, what);
    std::uint64_t value = 0;
    // Little-endian: the last byte is shifted in first, so the bytes 01 02 read as 0x0201.
    for (std::size_t i = size; i-- > 0;) {
      value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
    }
    return value;
  }

  std::string ShortString(const char* what) {
    const std::uint8_t length = Byte(what);
    return std::string(Take(length, what));
  }

  // A 32-bit count of units of unitSize bytes; checked against what is
  // left before anything is allocated.
  std::string_view Counted(std::size_t unitSize, const char* what) {
    const std::size_t at = position_;
    const std::uint64_t count = Unsigned(4, what);
    // Dividing the remaining size avoids multiplying a 32-bit count, which could overflow; a wide
    // string claiming 0xFFFFFFFF units with 10 bytes left fails here, at the offset of the count.
    if (count > (stream_.size() - position_) / unitSize) {
      Fail(at, std::string("the length ") + std::to_string(count) + " of " + what + " runs past the end of the stream");
    }
    return Take(static_cast<std::size_t>(count) * unitSize, what);
  }

  // A scope guard: construction adds a depth level and a path segment, and destruction removes
  // both, so the path is restored on every return and while an error unwinds.
  class TNested {
  public:
    TNested(TStreamReader& reader, std::string_view segment) : reader_(reader), pathLength_(reader.path_.size()) {
      if (++reader_.depth_ > kMaxFormNesting) {
        reader_.Fail(reader_.position_, "nesting deeper than " + std::to_string(kMaxFormNesting) + " levels");
      }
      // Names are joined with dots and item indexes are appended directly, giving paths such as
      // Form1.List.Items[2].Caption.
      if (!segment.empty() && segment.front() != '[' && !reader_.path_.empty()) {
        reader_.path_ += '.';
      }
      reader_.path_ += segment;
    }
    ~TNested() {
      --reader_.depth_;
      reader_.path_.resize(pathLength_);
    }
    TNested(const TNested&) = delete;
    TNested& operator=(const TNested&) = delete;

  private:
    TStreamReader& reader_;
    std::size_t pathLength_;
  };

  bool AtEndOfList(const char* what) {
    if (Peek(what) == 0) {
      ++position_;
      return true;
    }
    return false;
  }

  // Only the three narrow integer tags are accepted; this is used for child positions and
  // collection indexes, not for general values.
  std::int64_t SmallInteger(const char* what) {
    const std::size_t at = position_;
    switch (static_cast<TValueType>(Byte(what))) {
      case TValueType::Int8:
        return static_cast<std::int8_t>(Unsigned(1, what));
      case TValueType::Int16:
        return static_cast<std::int16_t>(Unsigned(2, what));
      case TValueType::Int32:
        return static_cast<std::int32_t>(Unsigned(4, what));
      default:
        Fail(at, std::string("an integer is expected for ") + what);
    }
  }

  TFormObject ReadObject() {
    TFormObject object;
    const std::uint8_t prefix = Peek("an object");
    // Inherited wins when both the inherited and inline bits are set; a mark byte with no bits
    // leaves the default kind.
    if ((prefix & kFilerFlagsMark) == kFilerFlagsMark) {
      ++position_;
      if (prefix & kInheritedFlag) {
        object.kind = TObjectKind::Inherited;
      } else if (prefix & kInlineFlag) {
        object.kind = TObjectKind::Inline;
      }
      if (prefix & kChildPositionFlag) {
        object.childPosition = SmallInteger("the child position");
      }
    }
    const std::size_t classAt = position_;
    object.className = ShortString("a class name");
    if (object.className.empty()) {
      Fail(classAt, "an object has no class name");
    }
    object.name = ShortString("an object name");
    // The guard is made only after the names are read, so errors in them name the parent path; an
    // unnamed object is labeled by its class.
    const TNested nested(*this, object.name.empty() ? object.className : object.name);
    // A property name cannot be empty, because a zero length byte here is read as the end of the
    // properties.
    while (!AtEndOfList("the end of the properties")) {
      object.properties.push_back(ReadProperty());
    }
    while (!AtEndOfList("the end of the children")) {
      object.children.push_back(ReadObject());
    }
    return object;
  }

  TFormProperty ReadProperty() {
    TFormProperty property;
    property.name = ShortString("a property name");
    const TNested nested(*this, property.name);
    property.value = ReadValue();
    return property;
  }

  std::string ItemSegment(std::size_t index) { return "[" + std::to_string(index) + "]"; }

  TFormValue ReadValue() {
    const std::size_t at = position_;
    TFormValue value;
    value.type = static_cast<TValueType>(Byte("a value"));
    switch (value.type) {
      case TValueType::Int8:
        value.integer = static_cast<std::int8_t>(Unsigned(1, "an 8-bit integer"));
        break;
      case TValueType::Int16:
        value.integer = static_cast<std::int16_t>(Unsigned(2, "a 16-bit integer"));
        break;
      case TValueType::Int32:
        value.integer = static_cast<std::int32_t>(Unsigned(4, "a 32-bit integer"));
        break;
      case TValueType::Int64:
        value.integer = static_cast<std::int64_t>(Unsigned(8, "a 64-bit integer"));
        break;
      // Currency keeps its raw eight bytes as an integer, with no scaling.
      case TValueType::Currency:
        value.integer = static_cast<std::int64_t>(Unsigned(8, "a currency value"));
        break;
      case TValueType::Extended: {
        TExtendedBytes bytes;
        // Take has already checked that the ten bytes exist, so the copy reads only inside the
        // stream.
        std::memcpy(bytes.data(), Take(bytes.size(), "an extended float").data(), bytes.size());
        value.real = DecodeExtended(bytes);
        break;
      }
      case TValueType::Single: {
        // Single and Date reinterpret the stored bits as the host's float or double and then widen
        // the result.
        const auto bits = static_cast<std::uint32_t>(Unsigned(4, "a single float"));
        float single = 0;
        std::memcpy(&single, &bits, sizeof single);
        value.real = single;
        break;
      }
      case TValueType::Date: {
        const std::uint64_t bits = Unsigned(8, "a date");
        double date = 0;
        std::memcpy(&date, &bits, sizeof date);
        value.real = date;
        break;
      }
      case TValueType::String:
      case TValueType::Ident:
        value.bytes = ShortString("a string");
        break;
      case TValueType::LString:
      case TValueType::Utf8String:
        value.bytes = std::string(Counted(1, "a long string"));
        break;
      case TValueType::Binary:
        value.bytes = std::string(Counted(1, "binary data"));
        break;
      case TValueType::WString: {
        // A unit size of 2 guarantees an even byte count, so units[i + 1] always exists; each pair
        // is a little-endian 16-bit unit.
        const std::string_view units = Counted(2, "a wide string");
        value.wide.reserve(units.size() / 2);
        for (std::size_t i = 0; i < units.size(); i += 2) {
          value.wide.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(units[i]) |
                                                     (static_cast<std::uint8_t>(units[i + 1]) << 8)));
        }
        break;
      }
      case TValueType::False:
      case TValueType::True:
      case TValueType::Nil:
        break;
      case TValueType::Set:
        // Set names run until an empty name, so an empty member cannot be stored.
        for (std::string name = ShortString("a set"); !name.empty(); name = ShortString("a set")) {
          value.set.push_back(std::move(name));
        }
        break;
      case TValueType::List:
        while (!AtEndOfList("the end of a list")) {
          // Each list element adds its index to the path and one nesting level, so deep lists are
          // bounded by kMaxFormNesting too.
          const TNested nested(*this, ItemSegment(value.list.size()));
          value.list.push_back(ReadValue());
        }
        break;
      case TValueType::Collection:
        while (!AtEndOfList("the end of a collection")) {
          const TNested nested(*this, ItemSegment(value.items.size()));
          value.items.push_back(ReadItem());
        }
        break;
      default:
        Fail(at, "unknown value type " + std::to_string(static_cast<int>(value.type)));
    }
    return value;
  }

  TCollectionItem ReadItem() {
    TCollectionItem item;
    const std::uint8_t tag = Peek("a collection item");
    // An item may start with an integer index; otherwise its first byte is already the List tag
    // that every item needs.
    if (tag != static_cast<std::uint8_t>(TValueType::List)) {
      item.index = SmallInteger("a collection item index");
    }
    const std::size_t at = position_;
    if (Byte("a collection item") != static_cast<std::uint8_t>(TValueType::List)) {
      Fail(at, "a collection item does not start with a list");
    }
    while (!AtEndOfList("the end of a collection item")) {
      item.properties.push_back(ReadProperty());
    }
    return item;
  }

  std::string_view stream_;
  std::size_t base_;
  std::size_t position_ = 0;
  int depth_ = 0;
  std::string path_;
};

}  // namespace

std::size_t FormStreamOffset(std::string_view file) {
  // The header starts with 0xFF, 10 and 0, followed by a zero-terminated name, two flag bytes and
  // a four-byte size.
  if (file.size() < 3 || static_cast<std::uint8_t>(file[0]) != 0xFF || file[1] != 10 || file[2] != 0) {
    throw TFormError(std::string(kInvalidStreamFormat));
  }
  const std::size_t nameEnd = file.find('\0', 3);
  // (nameEnd - 3) + 10 is nameEnd + 7, which passes the terminator, the flags and the size; with
  // the name FORM1 at bytes 3 to 7 and its zero at byte 8, the stream starts at 15. With no
  // terminator, the stream is empty and then fails on its missing signature.
  const std::size_t offset = nameEnd == std::string_view::npos ? file.size() : (nameEnd - 3) + 10;
  // This catches a name that ends less than seven bytes before the end of the file.
  if (offset > file.size()) {
    throw TFormError("Dialog file: the resource header ends early (" + std::to_string(file.size()) + " bytes)");
  }
  return offset;
}

TFormObject ReadDialogFile(std::string_view file) {
  const std::size_t offset = FormStreamOffset(file);
  // The offset is passed as the base, so errors name positions in the whole file.
  return ReadFormStream(file.substr(offset), offset);
}

TFormObject ReadFormStream(std::string_view stream, std::size_t baseOffset) {
  return TStreamReader(stream, baseOffset).ReadRoot();
}

}  // namespace corvane::forms
