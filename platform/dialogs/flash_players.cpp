/*
 * Hosts the system's player control in a dialog frame's window through COM and drives it with
 * late-bound calls. TPlayer::Make creates the control and gives it a TPlayerSite, which answers
 * with the frame's window and client rectangle. Make then activates the control in place and sets
 * its movie through Invoke. TWinFlashPlayers keeps one TPlayer per frame control, keyed by the
 * control's address, and forwards loop, play, placement and load-progress requests to it.
 * Destroying a TPlayer stops, deactivates and closes the control, so erasing a map entry is the
 * whole teardown. TWinServerRegistrar loads a library and runs its registration entry.
 */
#include "platform/dialogs/flash_players.h"

#include <ole2.h>
#include <oleauto.h>

#include <atomic>
#include <exception>

#include "platform/ansi_text.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/system_library.h"
#include "platform/win_handles.h"

// COM interfaces have no virtual destructors: the site deletes itself as its
// own class.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace corvane {
namespace {

// The Flash player's class, {D27CDB6E-AE6D-11CF-96B8-444553540000}.
constexpr CLSID kPlayerClass = {0xd27cdb6e, 0xae6d, 0x11cf, {0x96, 0xb8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Deleter for TOwnedHandle: gives back the one reference the handle holds; the count that Release
// returns is not used.
struct TReleaseInterface {
  bool operator()(IUnknown* object) const {
    object->Release();
    return true;
  }
};
template <typename T>
using TInterface = TOwnedHandle<T*, TReleaseInterface>;

// Asks object for interface id. The result is empty when object is null or lacks the interface;
// otherwise the handle owns the reference that QueryInterface added.
template <typename T>
TInterface<T> Query(IUnknown* object, REFIID id) {
  void* answer = nullptr;
  if (object == nullptr || FAILED(object->QueryInterface(id, &answer))) return {};
  return TInterface<T>(static_cast<T*>(answer));
}

// Where the player lives for its container: the frame's window. Activated
// in place, it asks for little more than that window and its rectangle.
class TPlayerSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
  // references_ starts at 1, which is the reference Make hands to site_; every AddRef from the
  // player comes on top of it.
  explicit TPlayerSite(HWND frame) : frame_(frame) {}

  // Each interface id maps to the base that implements it. The explicit casts pick one path
  // through the shared IUnknown and IOleWindow bases. IID_IUnknown always yields the
  // IOleClientSite pointer, so COM identity comparisons agree. A success adds a reference for the
  // caller.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == IID_IUnknown || id == IID_IOleClientSite) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (id == IID_IOleWindow || id == IID_IOleInPlaceSite) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (id == IID_IOleInPlaceUIWindow || id == IID_IOleInPlaceFrame) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // Deletes the site once Make's handle and every reference the player took have been released.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  // Reports no container; the player is offered only the site and its frame.
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, for the site and the frame alike
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    *window = frame_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  // The caller owns the returned frame pointer, hence the AddRef; the site serves as the frame as
  // well. Position and clip both cover the frame window's whole client area. hwndFrame is that
  // window's top-level ancestor. No accelerators are shared.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    AddRef();
    *frame = this;
    *document = nullptr;
    GetClientRect(frame_, position);
    *clip = *position;
    info->fMDIApp = FALSE;
    info->hwndFrame = GetAncestor(frame_, GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow, IOleInPlaceFrame: no tool bars, menus or status line.
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE: the message was not handled here.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
  HWND frame_;
  std::atomic<ULONG> references_{1};
};

// One late-bound call; false when the player has no such member or fails.
bool Invoke(IDispatch* player, const wchar_t* name, WORD flags, VARIANT* argument, VARIANT* result) {
  // GetIDsOfNames takes non-const name pointers, so the name is copied into a writable buffer.
  std::wstring member(name);
  LPOLESTR names[] = {member.data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(player->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  // A property put must name its single argument DISPID_PROPERTYPUT. Methods and gets pass their
  // argument, if any, by position only.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{argument, nullptr, argument != nullptr ? 1U : 0U, 0};
  if (flags == DISPATCH_PROPERTYPUT) {
    parameters.rgdispidNamedArgs = &named;
    parameters.cNamedArgs = 1;
  }
  // result may be null when no value is wanted; the player's exception and argument-error details
  // are not collected.
  return SUCCEEDED(player->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, nullptr, nullptr));
}

}  // namespace

// A player activated in place in one frame, deactivated and closed when it goes.
class TWinFlashPlayers::TPlayer {
public:
  // Teardown runs in order: stop the movie, leave in-place activation, close without saving, then
  // detach the site so the control drops its references to it. The members are then released in
  // reverse order: dispatch_, inPlace_, site_, object_. Each step is skipped when Make failed
  // before that interface was obtained.
  ~TPlayer() {
    if (dispatch_) Invoke(dispatch_.Get(), L"Stop", DISPATCH_METHOD, nullptr, nullptr);
    if (inPlace_) inPlace_.Get()->InPlaceDeactivate();
    if (object_) {
      object_.Get()->Close(OLECLOSE_NOSAVE);
      object_.Get()->SetClientSite(nullptr);
    }
  }

  // None when the player's class is not registered or will not activate.
  static std::unique_ptr<TPlayer> Make(HWND frame, const std::string& movie) {
    // Made first, so every failed step below returns through the destructor, which undoes whatever
    // had already been set up.
    auto player = std::make_unique<TPlayer>();
    void* object = nullptr;
    // Fails, for example, when the class is not registered on the system; TWinServerRegistrar can
    // register a library.
    if (FAILED(CoCreateInstance(kPlayerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, &object))) return nullptr;
    player->object_.Reset(static_cast<IOleObject*>(object));
    // site_ takes the site's initial reference.
    player->site_.Reset(new TPlayerSite(frame));
    IOleObject* ole = player->object_.Get();
    if (FAILED(ole->SetClientSite(player->site_.Get()))) return nullptr;
    RECT area{};
    GetClientRect(frame, &area);
    // Activation gives the control the frame's whole client area; Place can resize it later.
    if (FAILED(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, player->site_.Get(), 0, frame, &area))) return nullptr;
    // Both interfaces are required: Window and MoveTo use inPlace_ without checking it, and every
    // request goes through dispatch_.
    player->inPlace_ = Query<IOleInPlaceObject>(ole, IID_IOleInPlaceObject);
    player->dispatch_ = Query<IDispatch>(ole, IID_IDispatch);
    if (!player->inPlace_ || !player->dispatch_) return nullptr;
    VARIANT path{};
    path.vt = VT_BSTR;
    // The movie path is passed as a BSTR converted from the ANSI string; VariantClear frees it
    // whether or not the put succeeded.
    path.bstrVal = SysAllocString(WideFromAnsi(movie).c_str());
    const bool given = Invoke(player->dispatch_.Get(), L"Movie", DISPATCH_PROPERTYPUT, &path, nullptr);
    VariantClear(&path);
    if (!given) return nullptr;
    return player;
  }

  IDispatch* Dispatch() const { return dispatch_.Get(); }
  HWND Window() const {
    HWND window = nullptr;
    return SUCCEEDED(inPlace_.Get()->GetWindow(&window)) ? window : nullptr;
  }
  // The clip rectangle equals the position, so no part of the control is cut off.
  void MoveTo(RECT place) {
    RECT clip = place;
    inPlace_.Get()->SetObjectRects(&place, &clip);
  }

private:
  TInterface<IOleObject> object_;
  TInterface<IOleClientSite> site_;
  TInterface<IOleInPlaceObject> inPlace_;
  TInterface<IDispatch> dispatch_;
};

TWinFlashPlayers::TWinFlashPlayers(TWinDialogWindow& dialog) : dialog_(dialog) {}

// Defaulted: members are destroyed in reverse of declaration, so players_ closes every control
// before apartment_ ends.
TWinFlashPlayers::~TWinFlashPlayers() = default;

// Keyed by the control's address, so every call for a frame must pass the same TControl object.
TWinFlashPlayers::TPlayer* TWinFlashPlayers::Find(const dialogs::TControl& frame) const {
  const auto found = players_.find(&frame);
  return found != players_.end() ? found->second.get() : nullptr;
}

bool TWinFlashPlayers::Create(const dialogs::TControl& frame, const std::string& movie) {
  // Any existing player for this frame is destroyed first, so a failed Create leaves the frame
  // with none.
  Release(frame);
  const TLiveControl* live = dialog_.LiveOf(frame);
  // Without a live control there is no window to host the player.
  if (live == nullptr) return false;
  std::unique_ptr<TPlayer> player = TPlayer::Make(live->window, movie);
  if (!player) return false;
  players_[&frame] = std::move(player);
  return true;
}

int TWinFlashPlayers::PercentLoaded(const dialogs::TControl& frame) {
  TPlayer* player = Find(frame);
  if (player == nullptr) return 0;
  VARIANT percent{};
  // Asked as both method and property get, so either form of the member answers. The result is
  // coerced in place to a 32-bit integer, and any failure reads as 0.
  if (!Invoke(player->Dispatch(), L"PercentLoaded", DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, &percent))
    return 0;
  const bool whole = SUCCEEDED(VariantChangeType(&percent, &percent, 0, VT_I4));
  const int answer = whole ? percent.lVal : 0;
  VariantClear(&percent);
  return answer;
}

void TWinFlashPlayers::Place(const dialogs::TControl& frame, const dialogs::TPlayerPlace& place) {
  TPlayer* player = Find(frame);
  const TLiveControl* live = dialog_.LiveOf(frame);
  if (player == nullptr || live == nullptr) return;
  RECT area{};
  GetClientRect(live->window, &area);
  // With a given size and no fill, the control keeps the frame's top-left corner and takes the
  // scaled size. GetClientRect's left and top are 0, so the area becomes {0, 0, Scale(width),
  // Scale(height)}. Otherwise the control fills the frame's client area.
  if (!place.fillsFrame && place.size) {
    area.right = dialog_.Scale(place.size->width);
    area.bottom = dialog_.Scale(place.size->height);
  }
  player->MoveTo(area);
}

void TWinFlashPlayers::SetLoop(const dialogs::TControl& frame, bool loop) {
  TPlayer* player = Find(frame);
  if (player == nullptr) return;
  VARIANT value{};
  value.vt = VT_BOOL;
  value.boolVal = loop ? VARIANT_TRUE : VARIANT_FALSE;
  // Failure is ignored, so a player without this member keeps its own setting.
  Invoke(player->Dispatch(), L"Loop", DISPATCH_PROPERTYPUT, &value, nullptr);
}

void TWinFlashPlayers::Play(const dialogs::TControl& frame) {
  TPlayer* player = Find(frame);
  if (player == nullptr) return;
  // A left-button press at the player window's top-left corner is sent, and handled, before the
  // Play call goes out.
  if (HWND window = player->Window()) SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
  Invoke(player->Dispatch(), L"Play", DISPATCH_METHOD, nullptr, nullptr);
}

// Erasing runs ~TPlayer; erasing a frame that has no player does nothing.
void TWinFlashPlayers::Release(const dialogs::TControl& frame) { players_.erase(&frame); }

HWND TWinFlashPlayers::PlayerWindow(const dialogs::TControl& frame) const {
  const TPlayer* player = Find(frame);
  return player != nullptr ? player->Window() : nullptr;
}

// Loads the library by full path while a COM apartment is held for the call, then runs its
// DllRegisterServer entry. Answers false only when that entry is missing.
bool TWinServerRegistrar::Register(const std::string& library) {
  using TServerEntry = HRESULT(STDAPICALLTYPE*)();
  const TComApartment com;
  TSystemLibrary loaded(library, TSystemLibrary::TLookup::FullPath);
  const auto entry = loaded.Bind<TServerEntry>("DllRegisterServer");
  if (entry == nullptr) return false;
  entry();  // its answer is not asked: a player that still cannot be made fails later
  return true;
}

}  // namespace corvane
