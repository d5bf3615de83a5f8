// A stand-in for the web server's administration objects, for machines
// without the server: an in-process automation server registered under the
// server's program identifiers ("IISNamespace", "MimeMap") that serves the
// metabase held in memory, one per process. Its dispatch interfaces answer
// every name by calling the object behind them late-bound.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "platform/actions/automation_variant.h"
#include "platform/ansi_text.h"
#include "tests/support/in_memory_metabase.h"
#include "tests/support/in_process_server.h"

// COM interfaces have no virtual destructors: each object here deletes
// itself as its own class.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace {

using corvane::TAutomationObjectPtr;
using corvane::TAutomationValue;

// {5C0B7D4E-1A2F-4B3C-9D8E-7F6A5B4C3D21}, {5C0B7D4E-1A2F-4B3C-9D8E-7F6A5B4C3D22}
constexpr CLSID kNamespaceClass = {0x5c0b7d4e, 0x1a2f, 0x4b3c, {0x9d, 0x8e, 0x7f, 0x6a, 0x5b, 0x4c, 0x3d, 0x21}};
// DllGetClassObject compares the requested class with these ids to choose a program identifier.
constexpr CLSID kMimeMapClass = {0x5c0b7d4e, 0x1a2f, 0x4b3c, {0x9d, 0x8e, 0x7f, 0x6a, 0x5b, 0x4c, 0x3d, 0x22}};
// Asked of an interface to find the object behind it.
constexpr IID kAdapterInterface = {0x5c0b7d4e, 0x1a2f, 0x4b3c, {0x9d, 0x8e, 0x7f, 0x6a, 0x5b, 0x4c, 0x3d, 0x23}};

// module comes from DllMain and gives the path to register; every object this DLL creates uses the
// one metabase.
struct TServer {
  HINSTANCE module = nullptr;
  corvane::test::TInMemoryMetabase metabase;
};

// Built on the first call and kept until the process ends.
TServer& Server() {
  static TServer server;
  return server;
}

// The count starts at 1 for the creator. With new, then QueryInterface, then Release, the caller
// is left holding exactly one reference, and a failed QueryInterface deletes the object.
template <typename TInterface>
class TReferenceCounted : public TInterface {
public:
  virtual ~TReferenceCounted() = default;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

private:
  std::atomic<ULONG> references_{1};
};

// Declared early because the enumerator and the adapter use it before it is defined.
corvane::TVariantObjects Objects();

class TEnumerator final : public TReferenceCounted<IEnumVARIANT> {
public:
  explicit TEnumerator(TAutomationValue::TList items, std::size_t next = 0) : items_(std::move(items)), next_(next) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id != IID_IUnknown && id != IID_IEnumVARIANT) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IEnumVARIANT*>(this);
    return S_OK;
  }
  // Converts up to count items from the cursor; with 3 items, the cursor at 2 and count 2, one is
  // given and the answer is S_FALSE. fetched may be null.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* out, ULONG* fetched) override {
    try {
      ULONG given = 0;
      while (given < count && next_ < items_.size()) {
        VariantInit(&out[given]);
        if (!corvane::ToVariant(items_[next_], out[given], Objects())) return E_FAIL;
        ++given;
        ++next_;
      }
      if (fetched != nullptr) *fetched = given;
      return given == count ? S_OK : S_FALSE;
    } catch (const std::exception&) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // The cursor may move past the end; Skip then answers S_FALSE and Next gives nothing more.
    next_ += count;
    return next_ <= items_.size() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
    try {
      *out = new TEnumerator(items_, next_);
      return S_OK;
    } catch (const std::exception&) {
      return E_OUTOFMEMORY;
    }
  }

private:
  TAutomationValue::TList items_;
  std::size_t next_;
};

class TAdapter final : public TReferenceCounted<IDispatch> {
public:
  explicit TAdapter(TAutomationObjectPtr object) : object_(std::move(object)) {}
  const TAutomationObjectPtr& Object() const { return object_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    // No reference is added: Objects() uses this only to unwrap its own adapters and reads the
    // object at once.
    if (id == kAdapterInterface) {
      *out = this;  // no reference: only asked within this server
      return S_OK;
    }
    if (id != IID_IUnknown && id != IID_IDispatch) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Every name is known: the object decides when called.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    try {
      for (UINT i = 0; i < count; ++i) {
        names_.push_back(corvane::AnsiFromWide(names[i]));
        ids[i] = static_cast<DISPID>(names_.size());
      }
      return S_OK;
    } catch (const std::exception&) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    try {
      return Answer(id, flags, *parameters, result);
    } catch (const std::exception&) {
      return E_FAIL;
    }
  }

private:
  HRESULT Answer(DISPID id, WORD flags, const DISPPARAMS& parameters, VARIANT* result) {
    // DISPID_NEWENUM is negative, so it cannot clash with the ids handed out, which start at 1.
    if (id == DISPID_NEWENUM) {
      std::optional<TAutomationValue::TList> items = object_->Items();
      if (!items || result == nullptr) return DISP_E_MEMBERNOTFOUND;
      result->vt = VT_UNKNOWN;
      result->punkVal = new TEnumerator(std::move(*items));
      return S_OK;
    }
    if (id < 1 || static_cast<std::size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::string& name = names_[static_cast<std::size_t>(id) - 1];
    TAutomationValue::TList arguments;
    // rgvarg holds the last argument first, so walking it backwards gives the arguments in call
    // order.
    for (UINT i = parameters.cArgs; i-- > 0;) {
      std::optional<TAutomationValue> argument = corvane::FromVariant(parameters.rgvarg[i], Objects());
      if (!argument) return DISP_E_TYPEMISMATCH;
      arguments.push_back(std::move(*argument));
    }
    // A property put needs exactly one argument.
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
      return arguments.size() == 1 && object_->Write(name, arguments[0]) ? S_OK : DISP_E_EXCEPTION;
    }
    // When the method flag is set a call is made, even if property get is set as well; otherwise
    // the name is read.
    const std::optional<TAutomationValue> answer =
        (flags & DISPATCH_METHOD) != 0 ? object_->Call(name, arguments) : object_->Read(name);
    if (!answer) return DISP_E_EXCEPTION;
    // The caller wants no value, so the answer is dropped.
    if (result == nullptr) return S_OK;
    VariantInit(result);
    return corvane::ToVariant(*answer, *result, Objects()) ? S_OK : E_FAIL;
  }

  TAutomationObjectPtr object_;
  std::vector<std::string> names_;
};

corvane::TVariantObjects Objects() {
  // The first converter turns a dispatch back into the object behind it, or nullptr if that
  // dispatch is not one of this server's adapters; the second wraps an object in a new adapter.
  return {[](IDispatch* dispatch) -> TAutomationObjectPtr {
            void* adapter = nullptr;
            if (FAILED(dispatch->QueryInterface(kAdapterInterface, &adapter))) return nullptr;
            return static_cast<TAdapter*>(adapter)->Object();
          },
          [](const TAutomationObjectPtr& object) -> IDispatch* { return new TAdapter(object); }};
}

class TFactory final : public TReferenceCounted<IClassFactory> {
public:
  // programId_ points at a string literal from DllGetClassObject and is not copied.
  explicit TFactory(const char* programId) : programId_(programId) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id != IID_IUnknown && id != IID_IClassFactory) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) override {
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    try {
      // The shared metabase builds the object for the program identifier; nullptr means it knows
      // no such identifier.
      TAutomationObjectPtr object = Server().metabase.Create(programId_);
      if (!object) return E_FAIL;
      IDispatch* adapter = new TAdapter(std::move(object));
      const HRESULT answer = adapter->QueryInterface(id, out);
      adapter->Release();
      return answer;
    } catch (const std::exception&) {
      return E_OUTOFMEMORY;
    }
  }
  // Nothing needs to be counted, because DllCanUnloadNow always refuses to unload.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
  const char* programId_;
};

struct TRegisteredClass {
  const char* programId;
  const char* classKey;
};
// Under the machine's classes: the per-user ones are not read by every system.
constexpr TRegisteredClass kClasses[] = {
    {"IISNamespace", "CLSID\\{5C0B7D4E-1A2F-4B3C-9D8E-7F6A5B4C3D21}"},
    {"MimeMap", "CLSID\\{5C0B7D4E-1A2F-4B3C-9D8E-7F6A5B4C3D22}"},
};
// Under HKEY_LOCAL_MACHINE this is the machine part of the classes root.
constexpr const char* kClassesRoot = "Software\\Classes\\";

std::string ModulePath() { return corvane::test::ModulePathOf(Server().module); }

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // The instance is needed later to find the module's own path for registration.
  if (reason == DLL_PROCESS_ATTACH) Server().module = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID id, REFIID requested, void** out) {
  *out = nullptr;
  // Any class other than the two listed is refused.
  const char* programId = id == kNamespaceClass ? "IISNamespace" : id == kMimeMapClass ? "MimeMap" : nullptr;
  if (programId == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    IClassFactory* factory = new TFactory(programId);
    const HRESULT answer = factory->QueryInterface(requested, out);
    factory->Release();
    return answer;
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
}

// The metabase lives as long as the process.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
  try {
    const std::string module = ModulePath();
    for (const TRegisteredClass& entry : kClasses) {
      const std::string classKey = std::string(kClassesRoot) + entry.classKey;
      // substr(6) drops "CLSID\\" and leaves the braced id that the program identifier's CLSID key
      // holds.
      const std::string clsid = std::string(entry.classKey).substr(6);
      // The first failed write stops the loop, and the keys written so far stay in place.
      if (!corvane::test::SetMachineText(std::string(kClassesRoot) + entry.programId + "\\CLSID", nullptr, clsid) ||
          !corvane::test::SetMachineText(classKey + "\\InprocServer32", nullptr, module) ||
          !corvane::test::SetMachineText(classKey + "\\InprocServer32", "ThreadingModel", "Apartment")) {
        return E_FAIL;
      }
    }
    return S_OK;
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
  try {
    for (const TRegisteredClass& entry : kClasses) {
      // Both trees are deleted and the results ignored, so keys that were never written do not
      // make unregistering fail.
      RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kClassesRoot) + entry.programId).c_str());
      RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kClassesRoot) + entry.classKey).c_str());
    }
    return S_OK;
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
}
