/*
 * Converts engine automation values to and from VARIANTs. ToVariant picks its branch by the
 * alternative the value holds, and FromVariant by the VARIANT's type. Lists go to the two helpers
 * here, which call back into ToVariant or FromVariant for each element, so nested lists recurse.
 * Objects cross only through the caller's wrap and unwrap functions. Every temporary element lives
 * in a TVariant, so it is cleared on each way out, failure included.
 */
#include "platform/actions/automation_variant.h"

#include <oleauto.h>

#include <string>

#include "platform/ansi_text.h"

namespace corvane {
namespace {

// Builds a zero-based, one-dimensional VARIANT array with one slot per list item.
// SafeArrayPutElement stores its own copy, which is why the TVariant can clear the item at the end
// of each turn. If any item fails, the whole array is destroyed.
bool ListToVariant(const TAutomationValue::TList& list, VARIANT& out, const TVariantObjects& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(list.size()));
  if (array == nullptr) return false;
  for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
    TVariant item;
    if (!ToVariant(list[static_cast<std::size_t>(i)], item.Get(), objects) ||
        FAILED(SafeArrayPutElement(array, &i, &item.Get()))) {
      SafeArrayDestroy(array);
      return false;
    }
  }
  // out is written only after every element is stored, so a failed list leaves out as the caller
  // passed it.
  out.vt = VT_ARRAY | VT_VARIANT;
  out.parray = array;
  return true;
}

// Arrays of values and of texts: the two kinds lists come in.
std::optional<TAutomationValue> ListFromVariant(const VARIANT& value, const TVariantObjects& objects) {
  // VT_TYPEMASK strips the VT_ARRAY and VT_BYREF bits and leaves the element type.
  const VARTYPE items = value.vt & VT_TYPEMASK;
  SAFEARRAY* array = (value.vt & VT_BYREF) != 0 ? *value.pparray : value.parray;
  LONG lower = 0;
  // An empty array reports an upper bound below its lower one, for example 0 and -1. The loop then
  // runs zero times and an empty list comes back.
  LONG upper = -1;
  if ((items != VT_VARIANT && items != VT_BSTR) || array == nullptr || SafeArrayGetDim(array) != 1 ||
      FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) {
    return std::nullopt;
  }
  TAutomationValue::TList list;
  for (LONG i = lower; i <= upper; ++i) {
    TVariant item;
    HRESULT got = S_OK;
    if (items == VT_VARIANT) {
      got = SafeArrayGetElement(array, &i, &item.Get());
    } else {
      // A BSTR element is copied straight into bstrVal. Setting vt first makes the TVariant free
      // that copy.
      item.Get().vt = VT_BSTR;
      got = SafeArrayGetElement(array, &i, &item.Get().bstrVal);
    }
    if (FAILED(got)) return std::nullopt;
    std::optional<TAutomationValue> converted = FromVariant(item.Get(), objects);
    // One element that cannot be read makes the whole list none, not a shorter list.
    if (!converted) return std::nullopt;
    list.push_back(std::move(*converted));
  }
  return TAutomationValue{std::move(list)};
}

}  // namespace

bool ToVariant(const TAutomationValue& value, VARIANT& out, const TVariantObjects& objects) {
  if (const auto* flag = std::get_if<bool>(&value.value)) {
    out.vt = VT_BOOL;
    out.boolVal = *flag ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (const auto* number = std::get_if<std::int32_t>(&value.value)) {
    out.vt = VT_I4;
    out.lVal = *number;
  } else if (const auto* text = std::get_if<std::string>(&value.value)) {
    // The text is widened from the ANSI code page. vt is set only after the allocation succeeds,
    // so a failed allocation leaves out empty.
    out.bstrVal = SysAllocString(WideFromAnsi(*text).c_str());
    if (out.bstrVal == nullptr) return false;
    out.vt = VT_BSTR;
  } else if (const auto* object = std::get_if<TAutomationObjectPtr>(&value.value)) {
    // A null object pointer and an object with no interface both end in false. The reference that
    // unwrap returns becomes owned by out.
    out.pdispVal = *object ? objects.unwrap(*object) : nullptr;
    if (out.pdispVal == nullptr) return false;
    out.vt = VT_DISPATCH;
  } else if (const auto* list = std::get_if<TAutomationValue::TList>(&value.value)) {
    return ListToVariant(*list, out, objects);
  } else {
    out.vt = VT_EMPTY;
  }
  return true;
}

std::optional<TAutomationValue> FromVariant(const VARIANT& value, const TVariantObjects& objects) {
  // The array bit is tested first. An array's vt also carries an element type, which would
  // otherwise fall through to the number conversion.
  if ((value.vt & VT_ARRAY) != 0) return ListFromVariant(value, objects);
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return TAutomationValue{};
    case VT_BOOL:
      // Any nonzero boolVal counts as true, not only VARIANT_TRUE.
      return TAutomationValue{value.boolVal != VARIANT_FALSE};
    case VT_BSTR:
      return TAutomationValue{AnsiFromWide(value.bstrVal == nullptr ? std::wstring() : std::wstring(value.bstrVal))};
    case VT_DISPATCH:
      if (value.pdispVal == nullptr) return std::nullopt;
      return TAutomationValue{objects.wrap(value.pdispVal)};
    default:
      break;
  }
  // Whole numbers of every width the system has.
  TVariant number;
  // Every other type is converted to VT_I4, so VT_I2 7 gives 7, while values outside the signed
  // 32-bit range fail and give none. const_cast is needed because the API's source parameter is
  // not declared const.
  if (FAILED(VariantChangeType(&number.Get(), const_cast<VARIANT*>(&value), 0, VT_I4))) return std::nullopt;
  return TAutomationValue{static_cast<std::int32_t>(number.Get().lVal)};
}

}  // namespace corvane
