// A stand-in for the Flash player, for machines without one: an in-process
// control registered under the player's class that activates in place as a
// child window and answers the few members a frame uses. Each thing asked of
// it goes as a line into NAME.log beside the library. A movie whose file
// holds "partial" never loads whole.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/in_process_server.h"

#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace {

// DllGetClassObject answers only this class and GetUserClassID reports it; kClassKey names the
// same class in registry form.
constexpr CLSID kPlayerClass = {0xd27cdb6e, 0xae6d, 0x11cf, {0x96, 0xb8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// Registration writes InprocServer32 below this key, and unregistration deletes the whole key.
constexpr const char* kClassKey = "Software\\Classes\\CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}";
// Registered by DllMain on attach, before any DoVerb can create a window of this class.
constexpr const char* kWindowClass = "CorvaneStandInPlayer";

// Set by DllMain. ModulePath, and so every log line, depends on it, which puts the log beside the
// file the library was loaded from: flash.ocx.log for a copy named flash.ocx.
HINSTANCE self = nullptr;
// Counts live players for DllCanUnloadNow.
std::atomic<long> objects{0};

std::string ModulePath() { return corvane::test::ModulePathOf(self); }

// Each line reopens the log for appending, so lines from every player and from registration gather
// in one file until it is removed.
void Note(const std::string& line) { std::ofstream(ModulePath() + ".log", std::ios::app) << line << "\n"; }

// Keeps the low byte of each UTF-16 unit, which is exact for ASCII text; a null pointer gives an
// empty string.
std::string Narrow(const wchar_t* text) {
  std::string narrow;
  for (; text != nullptr && *text != 0; ++text)
    narrow.push_back(static_cast<char>(*text));
  return narrow;
}

// Clicks are logged with their client coordinates from the low and high words of lParam; the
// top-left corner gives "button down 0,0".
LRESULT CALLBACK PlayerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN)
    Note("button down " + std::to_string(LOWORD(lParam)) + "," + std::to_string(HIWORD(lParam)));
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "Stand-in player", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Ids run from 1 in this order; GetIDsOfNames hands them out and Invoke switches on them.
enum TMember : DISPID { kMovie = 1, kLoop, kPlay, kStop, kPercentLoaded };
struct TName {
  const wchar_t* name;
  DISPID id;
};
constexpr TName kMembers[] = {
    {L"Movie", kMovie}, {L"Loop", kLoop}, {L"Play", kPlay}, {L"Stop", kStop}, {L"PercentLoaded", kPercentLoaded}};

// One object sits behind three interfaces with a single reference count, which starts at 1 for
// whoever created it.
class TPlayer final : public IOleObject, public IOleInPlaceObject, public IDispatch {
public:
  TPlayer() { ++objects; }
  ~TPlayer() { --objects; }

  // IUnknown is always answered with the IOleObject pointer, so every query for it gives the same
  // address. IOleWindow comes from IOleInPlaceObject, which derives from it. Each success adds a
  // reference.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == IID_IUnknown || id == IID_IOleObject) {
      *out = static_cast<IOleObject*>(this);
    } else if (id == IID_IOleWindow || id == IID_IOleInPlaceObject) {
      *out = static_cast<IOleInPlaceObject*>(this);
    } else if (id == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The object deletes itself when its last reference goes.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    if (site_ != nullptr) site_->Release();
    site_ = site;
    if (site_ != nullptr) site_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
    *site = site_;
    if (site_ != nullptr) site_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  // Logs close, then removes the window as deactivation does.
  HRESULT STDMETHODCALLTYPE Close(DWORD) override {
    Note("close");
    InPlaceDeactivate();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  // Only in-place activation with a parent window is supported. The child window is made once, at
  // the given rectangle, and a second activation reuses it and logs activated again. A failed
  // CreateWindowEx logs no window and returns E_FAIL.
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent, LPCRECT place) override {
    if (verb != OLEIVERB_INPLACEACTIVATE || parent == nullptr) return E_NOTIMPL;
    if (window_ == nullptr) {
      window_ = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE, place->left, place->top,
                                place->right - place->left, place->bottom - place->top, parent, nullptr, self, nullptr);
    }
    Note(window_ != nullptr ? "activated" : "no window");
    return window_ != nullptr ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override {
    *id = kPlayerClass;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override {
    *status = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    *window = window_;
    // Before activation or after deactivation there is no window, and the call fails.
    return window_ != nullptr ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // Once the window is gone, calling it again does nothing more.
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override {
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
  // Logs the new rectangle as origin and size, then moves the window there: left 0, top 0, right
  // 548, bottom 400 gives "place 0,0 548x400".
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT place, LPCRECT) override {
    Note("place " + std::to_string(place->left) + "," + std::to_string(place->top) + " " +
         std::to_string(place->right - place->left) + "x" + std::to_string(place->bottom - place->top));
    MoveWindow(window_, place->left, place->top, place->right - place->left, place->bottom - place->top, TRUE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names match regardless of case. The first unknown name ends the loop with DISP_E_UNKNOWNNAME,
  // its id left as DISPID_UNKNOWN and later ids unset.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      for (const TName& member : kMembers) {
        if (lstrcmpiW(member.name, names[i]) == 0) ids[i] = member.id;
      }
      if (ids[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
    }
    return S_OK;
  }
  // The call flags are ignored, so setting a property and calling a method with the same id behave
  // alike. Movie and Loop take exactly one argument of the expected type; anything else gets
  // DISP_E_TYPEMISMATCH.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    switch (id) {
      case kMovie: {
        if (parameters->cArgs != 1 || parameters->rgvarg[0].vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
        // The path is kept because PercentLoaded reads that file.
        movie_ = Narrow(parameters->rgvarg[0].bstrVal);
        Note("movie " + movie_);
        return S_OK;
      }
      case kLoop:
        if (parameters->cArgs != 1 || parameters->rgvarg[0].vt != VT_BOOL) return DISP_E_TYPEMISMATCH;
        Note(parameters->rgvarg[0].boolVal != VARIANT_FALSE ? "loop on" : "loop off");
        return S_OK;
      case kPlay:
        Note("play");
        return S_OK;
      case kStop:
        Note("stop");
        return S_OK;
      case kPercentLoaded: {
        // The file is read again on each call: content without "partial" gives 100 and content
        // with it gives 50, so such a movie never reports a full load. A path that is unset or
        // cannot be opened reads as empty and gives 100.
        std::ifstream file(movie_, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (result != nullptr) {
          result->vt = VT_I4;
          result->lVal = content.find("partial") == std::string::npos ? 100 : 50;
        }
        return S_OK;
      }
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

private:
  // Starts at 1 for the reference CreateInstance holds until it has queried for the caller.
  std::atomic<ULONG> references_{1};
  IOleClientSite* site_ = nullptr;
  HWND window_ = nullptr;
  std::string movie_;
};

// The single factory is a global that lives as long as the library, so AddRef and Release return
// fixed numbers and count nothing.
class TFactory final : public IClassFactory {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id != IID_IUnknown && id != IID_IClassFactory) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Aggregation is refused. The new player starts with one reference, and a successful query adds
  // the caller's. Release then drops the creator's, leaving the caller as sole owner. When the
  // query fails, that Release reaches zero, the player is deleted and out stays null.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) override {
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    Note("created");
    TPlayer* player = new TPlayer;
    const HRESULT answer = player->QueryInterface(id, out);
    player->Release();
    return answer;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

TFactory factory;

}  // namespace

// Only process attach does work: it records the module handle and registers the window class that
// DoVerb uses.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    self = instance;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlayerProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);
  }
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID id, REFIID asked, void** out) {
  // Any other class is refused, so the library serves only the player's class.
  if (id != kPlayerClass) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(asked, out);
}

// Unloading is allowed only once every player has been destroyed.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return objects == 0 ? S_OK : S_FALSE; }

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
  // The note is written before the registry, so it appears even when registering fails.
  Note("registered at " + ModulePath());
  const std::string server = std::string(kClassKey) + "\\InprocServer32";
  // The server key's default value becomes this library's path and its threading model apartment.
  // && stops after the first failure, and either failure gives E_FAIL.
  return corvane::test::SetMachineText(server, nullptr, ModulePath()) &&
                 corvane::test::SetMachineText(server, "ThreadingModel", "Apartment")
             ? S_OK
             : E_FAIL;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
  // Deletes the class key with all its subkeys, InprocServer32 included, from HKEY_LOCAL_MACHINE.
  return RegDeleteTreeA(HKEY_LOCAL_MACHINE, kClassKey) == ERROR_SUCCESS ? S_OK : E_FAIL;
}
