/*
 * Gives the form tree types field-by-field equality, where vectors compare through their elements'
 * ==. Also picks the smallest integer tag for a value.
 */
#include "dialogs/forms/form_tree.h"

namespace corvane::forms {

// Written out: clang 14 cannot default these out of their classes.
bool TCollectionItem::operator==(const TCollectionItem& other) const {
  return index == other.index && properties == other.properties;
}

// Every field is compared whatever the type, so fields the type does not use take part too.
bool TFormValue::operator==(const TFormValue& other) const {
  return type == other.type && integer == other.integer && real == other.real && bytes == other.bytes &&
         wide == other.wide && set == other.set && list == other.list && items == other.items;
}

bool TFormProperty::operator==(const TFormProperty& other) const { return name == other.name && value == other.value; }

bool TFormObject::operator==(const TFormObject& other) const {
  return kind == other.kind && childPosition == other.childPosition && className == other.className &&
         name == other.name && properties == other.properties && children == other.children;
}

// Ranges are tried smallest first, so -128 is Int8, 128 is Int16 and 2147483648 is Int64.
TFormValue IntegerValue(std::int64_t value) {
  TFormValue result;
  result.integer = value;
  if (value >= INT8_MIN && value <= INT8_MAX) {
    result.type = TValueType::Int8;
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    result.type = TValueType::Int16;
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    result.type = TValueType::Int32;
  } else {
    result.type = TValueType::Int64;
  }
  return result;
}

}  // namespace corvane::forms
