// Values of late-bound automation calls between the engine's form and the
// system's VARIANT. Objects travel as dispatch interfaces; the caller says
// how an object and an interface stand for each other.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <optional>

#include "actions/automation.h"

namespace corvane {

struct TVariantObjects {
  // The object behind an interface (the interface is not kept by the call).
  std::function<TAutomationObjectPtr(IDispatch*)> wrap;
  // The interface of an object, with a reference for the caller; nullptr
  // when the object has none.
  std::function<IDispatch*(const TAutomationObjectPtr&)> unwrap;
};

// Cleared when it goes.
class TVariant {
public:
  TVariant() { VariantInit(&value_); }
  ~TVariant() { VariantClear(&value_); }
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
  VARIANT& Get() { return value_; }
  const VARIANT& Get() const { return value_; }

private:
  VARIANT value_;
};

// out is empty; false when the value cannot be carried (left cleared).
bool ToVariant(const TAutomationValue& value, VARIANT& out, const TVariantObjects& objects);
// None for a kind of value the engine does not read.
std::optional<TAutomationValue> FromVariant(const VARIANT& value, const TVariantObjects& objects);

}  // namespace corvane
