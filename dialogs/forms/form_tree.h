// A form as plain data: the object tree of a binary form stream with its
// typed property values, as read from a dialog file or compiled from the
// designer's text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::forms {

// The value tags of the binary form stream, numbered as stored.
enum class TValueType : std::uint8_t {
  Null,
  List,
  Int8,
  Int16,
  Int32,
  Extended,
  String,
  Ident,
  False,
  True,
  Binary,
  Set,
  LString,
  Nil,
  Collection,
  Single,
  Currency,
  Date,
  WString,
  Int64,
  Utf8String,
};

struct TFormProperty;

struct TCollectionItem {
  std::optional<std::int64_t> index;
  std::vector<TFormProperty> properties;

  bool operator==(const TCollectionItem&) const;
};

struct TFormValue {
  TValueType type = TValueType::Null;
  std::int64_t integer = 0;  // Int8 to Int64; Currency in ten-thousandths
  long double real = 0;      // Extended, Single, Date
  std::string bytes;         // String, LString, Ident, Utf8String (as stored), Binary
  std::u16string wide;       // WString
  std::vector<std::string> set;
  std::vector<TFormValue> list;
  std::vector<TCollectionItem> items;

  bool operator==(const TFormValue&) const;
};

struct TFormProperty {
  std::string name;  // may be dotted: Font.Name
  TFormValue value;

  bool operator==(const TFormProperty&) const;
};

// How an object entered its form: the filer flags of the stream.
enum class TObjectKind : std::uint8_t { Object, Inherited, Inline };

struct TFormObject {
  TObjectKind kind = TObjectKind::Object;
  std::optional<std::int64_t> childPosition;
  std::string className;
  std::string name;
  std::vector<TFormProperty> properties;
  std::vector<TFormObject> children;

  bool operator==(const TFormObject&) const;
};

// The smallest integer tag that holds the value, as the writers choose it.
TFormValue IntegerValue(std::int64_t value);

}  // namespace corvane::forms
