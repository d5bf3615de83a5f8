#include "dialogs/forms/form_tree.h"

namespace corvane::forms {

bool TCollectionItem::operator==(const TCollectionItem&) const = default;
bool TFormValue::operator==(const TFormValue&) const = default;
bool TFormProperty::operator==(const TFormProperty&) const = default;
bool TFormObject::operator==(const TFormObject&) const = default;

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
