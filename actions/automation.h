// Late-bound automation: objects made from a program identifier, their
// methods and properties called by name. The web server's administration
// objects are reached this way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

class TAutomationObject;
using TAutomationObjectPtr = std::shared_ptr<TAutomationObject>;

// What a call takes and gives: nothing, a boolean, a whole number, a text,
// an object, or a list of values.
struct TAutomationValue {
  using TList = std::vector<TAutomationValue>;
  std::variant<std::monostate, bool, std::int32_t, std::string, TAutomationObjectPtr, TList> value;
};

class TAutomationObject {
public:
  virtual ~TAutomationObject() = default;
  // Each gives none (or false) when the object has no member of the name or
  // the member fails; a method without a result gives the empty value.
  virtual std::optional<TAutomationValue> Call(std::string_view method, const TAutomationValue::TList& arguments) = 0;
  virtual std::optional<TAutomationValue> Read(std::string_view property) = 0;
  virtual bool Write(std::string_view property, const TAutomationValue& value) = 0;
  // A collection's items, in its own order.
  virtual std::optional<TAutomationValue::TList> Items() = 0;
};

class TAutomation {
public:
  virtual ~TAutomation() = default;
  // nullptr when nothing is registered under the identifier or it cannot
  // be made.
  virtual TAutomationObjectPtr Create(std::string_view programId) = 0;
};

}  // namespace corvane
