/*
 * Implements late-bound COM automation: Create resolves a program identifier to a class, creates
 * the object through IDispatch and wraps it. Every wrapper holds a shared reference to one COM
 * apartment, and wrappers made for objects returned by calls reuse that same apartment, so COM
 * stays initialised until the last wrapper is gone. Each call looks up the member's dispatch id by
 * name, converts the arguments to VARIANTs, invokes, and converts the result back; Items walks the
 * object's enumerator.
 */
#include "platform/actions/windows_automation.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/actions/automation_variant.h"
#include "platform/ansi_text.h"
#include "platform/com_apartment.h"

namespace corvane {
namespace {

using TApartment = std::shared_ptr<const TComApartment>;

// What a failed call may leave in the exception record.
struct TExceptionRecord {
  TExceptionRecord() = default;
  // Invoke may fill these strings on failure; they are freed either way, and the record starts
  // zeroed so fields left unset are null.
  ~TExceptionRecord() {
    SysFreeString(record.bstrSource);
    SysFreeString(record.bstrDescription);
    SysFreeString(record.bstrHelpFile);
  }
  TExceptionRecord(const TExceptionRecord&) = delete;
  TExceptionRecord& operator=(const TExceptionRecord&) = delete;
  EXCEPINFO record{};
};

class TDispatchObject final : public TAutomationObject {
public:
  // Takes over the caller's reference to dispatch.
  TDispatchObject(TApartment apartment, IDispatch* dispatch) : apartment_(std::move(apartment)), dispatch_(dispatch) {}
  // Released in the destructor body, before the apartment member is destroyed, so COM is still
  // initialised here.
  ~TDispatchObject() override { dispatch_->Release(); }
  TDispatchObject(const TDispatchObject&) = delete;
  TDispatchObject& operator=(const TDispatchObject&) = delete;

  std::optional<TAutomationValue> Call(std::string_view method, const TAutomationValue::TList& arguments) override {
    const std::optional<DISPID> id = Id(method);
    if (!id) return std::nullopt;
    return Invoke(*id, DISPATCH_METHOD, arguments);
  }
  std::optional<TAutomationValue> Read(std::string_view property) override {
    const std::optional<DISPID> id = Id(property);
    if (!id) return std::nullopt;
    return Invoke(*id, DISPATCH_PROPERTYGET, {});
  }
  bool Write(std::string_view property, const TAutomationValue& value) override {
    const std::optional<DISPID> id = Id(property);
    return id && Invoke(*id, DISPATCH_PROPERTYPUT, {value});
  }
  std::optional<TAutomationValue::TList> Items() override;

  // With a reference for the caller.
  IDispatch* Dispatch() const {
    // The extra reference belongs to the caller, who must release it.
    dispatch_->AddRef();
    return dispatch_;
  }

private:
  // One name is looked up in the user's default locale; an unknown name gives nullopt, which Call,
  // Read and Write pass on as failure.
  std::optional<DISPID> Id(std::string_view name) const {
    std::wstring wide = WideFromAnsi(std::string(name));
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
    return id;
  }
  std::optional<TAutomationValue> Invoke(DISPID id, WORD flags, const TAutomationValue::TList& arguments);
  TVariantObjects Objects() const;

  TApartment apartment_;  // kept until the interface is released
  IDispatch* dispatch_;
};

// The first converter wraps a dispatch pointer found in a result and takes its own reference for
// the new wrapper; the second turns one of these wrappers back into a referenced IDispatch for an
// argument and gives null for any other kind of object. Both share this object's apartment.
TVariantObjects TDispatchObject::Objects() const {
  const TApartment apartment = apartment_;
  return {[apartment](IDispatch* dispatch) -> TAutomationObjectPtr {
            dispatch->AddRef();
            return std::make_shared<TDispatchObject>(apartment, dispatch);
          },
          [](const TAutomationObjectPtr& object) -> IDispatch* {
            const auto* own = dynamic_cast<const TDispatchObject*>(object.get());
            return own != nullptr ? own->Dispatch() : nullptr;
          }};
}

std::optional<TAutomationValue> TDispatchObject::Invoke(DISPID id, WORD flags,
                                                        const TAutomationValue::TList& arguments) {
  const TVariantObjects objects = Objects();
  // The call takes its arguments last first.
  std::vector<TVariant> values(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (!ToVariant(arguments[i], values[arguments.size() - 1 - i].Get(), objects)) return std::nullopt;
  }
  // Shallow copies of each VARIANT: values keeps owning their contents and lives until after the
  // call.
  std::vector<VARIANT> raw;
  for (const TVariant& value : values)
    raw.push_back(value.Get());
  // A property put must name its single argument DISPID_PROPERTYPUT, or the object refuses the
  // call.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{raw.data(), nullptr, static_cast<UINT>(raw.size()), 0};
  if (flags == DISPATCH_PROPERTYPUT) {
    parameters.rgdispidNamedArgs = &named;
    parameters.cNamedArgs = 1;
  }
  TVariant result;
  TExceptionRecord exception;
  UINT badArgument = 0;
  // Any failure, including an exception raised by the object, gives nullopt; the exception text is
  // only freed.
  if (FAILED(dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, &result.Get(), &exception.record,
                               &badArgument))) {
    return std::nullopt;
  }
  // A returned object becomes a new wrapper sharing this apartment; a result that won't convert
  // also gives nullopt.
  return FromVariant(result.Get(), objects);
}

std::optional<TAutomationValue::TList> TDispatchObject::Items() {
  TVariant enumerator;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  TExceptionRecord exception;
  // DISPID_NEWENUM is asked for as both method and property, so either way of exposing the
  // enumerator is accepted.
  if (FAILED(dispatch_->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                               &none, &enumerator.Get(), &exception.record, nullptr))) {
    return std::nullopt;
  }
  // The enumerator may arrive as either interface; any other type ends with nullopt.
  IUnknown* source = enumerator.Get().vt == VT_UNKNOWN    ? enumerator.Get().punkVal
                     : enumerator.Get().vt == VT_DISPATCH ? enumerator.Get().pdispVal
                                                          : nullptr;
  IEnumVARIANT* items = nullptr;
  if (source == nullptr || FAILED(source->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items)))) {
    return std::nullopt;
  }
  const TVariantObjects objects = Objects();
  TAutomationValue::TList list;
  std::optional<TAutomationValue::TList> answer;
  for (;;) {
    TVariant item;
    ULONG fetched = 0;
    const HRESULT next = items->Next(1, &item.Get(), &fetched);
    if (FAILED(next)) break;
    // Next returns S_FALSE at the end; only that path sets answer, so a failed fetch or an item
    // that won't convert gives nullopt rather than a partial list.
    if (next != S_OK || fetched != 1) {
      answer = std::move(list);
      break;
    }
    std::optional<TAutomationValue> value = FromVariant(item.Get(), objects);
    if (!value) break;
    list.push_back(std::move(*value));
  }
  items->Release();
  return answer;
}

}  // namespace

// The apartment is made first so COM is initialised before the class lookup; on any failure it is
// dropped on return.
TAutomationObjectPtr TWinAutomation::Create(std::string_view programId) {
  auto apartment = std::make_shared<const TComApartment>();
  CLSID id{};
  if (FAILED(CLSIDFromProgID(WideFromAnsi(std::string(programId)).c_str(), &id))) return nullptr;
  IDispatch* dispatch = nullptr;
  // The class may live in a DLL or in a separate local server process.
  if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&dispatch)))) {
    return nullptr;
  }
  return std::make_shared<TDispatchObject>(std::move(apartment), dispatch);
}

}  // namespace corvane
