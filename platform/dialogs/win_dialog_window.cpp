/*
 * Turns a dialog model into real windows: a frame, then one child window per control, placed from
 * the model's properties and scaled from the design DPI to the screen's. TWinDialogWindows is the
 * toolkit that all dialogs share: it registers the window classes and caches fonts, brushes, image
 * lists and a measuring DC. Each TWinDialogWindow builds its windows in tab order and then
 * observes the model, so property writes come back through PropertyWritten and reach the windows.
 * In the other direction, the window procedures send the controls' notifications to Handle and
 * Notify. These store what the user entered through TakeUserValue and report clicks and changes to
 * events_. An exception thrown inside a window procedure is kept and rethrown later by
 * RaiseKeptError.
 */
#include "platform/dialogs/win_dialog_window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/text_rules.h"
#include "dialogs/controls/property_text.h"
#include "platform/dialogs/control_kinds.h"
#include "platform/dialogs/html_viewer.h"
#include "platform/ui/window_kit.h"

namespace corvane {
namespace {

using dialogs::TControl;

// Every frame is created with this class, and DialogProc handles it.
constexpr const char* kDialogClass = "TPoolTemplate";
// Handle kills this timer before it runs the refresh event and then starts it again, so a handler
// that takes longer than the period does not find ticks queued up behind it.
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMilliseconds = 1000;
// The command id of the About entry in the system menu; Handle compares WM_SYSCOMMAND's wParam
// with it.
constexpr UINT kAboutCommand = 1025;
constexpr const char* kAboutEntry = "About Corvane Wizard...";
constexpr const char* kAboutCaption = "Corvane Wizard";
constexpr const char* kAboutText =
    "Corvane Wizard\r\rThe setup engine of the Corvane authoring system, made by the Corvane developers.";
// The hidden main window of the application the dialogs belong to.
constexpr const char* kApplicationClass = "TApplication";
// LiveOfWindow turns a window's id back into its index by subtracting this value: the control at
// index 3 has id 0x4003.
constexpr int kFirstControlId = 0x4000;  // clear of IDOK, IDCANCEL and a combo's own parts
// Used when Font.Height is missing or 0. As in CreateFont, a negative height is a character
// height, and FontOf scales it from the design DPI to the screen's.
constexpr int kDefaultFontHeight = -11;

struct TNamedColour {
  std::string_view name;
  std::uint32_t value;  // a system colour index with the top bit set
};

// ColourOfText passes the low byte of a value with this bit set to GetSysColor, so clBtnFace is
// resolved from the system's current button colour.
constexpr std::uint32_t kSystem = 0x80000000u;

// Looked up ignoring case. The plain entries are COLORREF values, with red in the low byte and
// blue in the high byte, so clRed is 0x0000FF and clBlue is 0xFF0000.
constexpr TNamedColour kColours[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", kSystem | COLOR_SCROLLBAR},
    {"clBackground", kSystem | COLOR_BACKGROUND},
    {"clActiveCaption", kSystem | COLOR_ACTIVECAPTION},
    {"clInactiveCaption", kSystem | COLOR_INACTIVECAPTION},
    {"clMenu", kSystem | COLOR_MENU},
    {"clWindow", kSystem | COLOR_WINDOW},
    {"clWindowFrame", kSystem | COLOR_WINDOWFRAME},
    {"clMenuText", kSystem | COLOR_MENUTEXT},
    {"clWindowText", kSystem | COLOR_WINDOWTEXT},
    {"clCaptionText", kSystem | COLOR_CAPTIONTEXT},
    {"clActiveBorder", kSystem | COLOR_ACTIVEBORDER},
    {"clInactiveBorder", kSystem | COLOR_INACTIVEBORDER},
    {"clAppWorkSpace", kSystem | COLOR_APPWORKSPACE},
    {"clHighlight", kSystem | COLOR_HIGHLIGHT},
    {"clHighlightText", kSystem | COLOR_HIGHLIGHTTEXT},
    {"clBtnFace", kSystem | COLOR_BTNFACE},
    {"clBtnShadow", kSystem | COLOR_BTNSHADOW},
    {"clGrayText", kSystem | COLOR_GRAYTEXT},
    {"clBtnText", kSystem | COLOR_BTNTEXT},
    {"clInactiveCaptionText", kSystem | COLOR_INACTIVECAPTIONTEXT},
    {"clBtnHighlight", kSystem | COLOR_BTNHIGHLIGHT},
    {"cl3DDkShadow", kSystem | COLOR_3DDKSHADOW},
    {"cl3DLight", kSystem | COLOR_3DLIGHT},
    {"clInfoText", kSystem | COLOR_INFOTEXT},
    {"clInfoBk", kSystem | COLOR_INFOBK},
};

struct TNamedCharset {
  std::string_view name;
  BYTE value;
};

// The charset names a design file may give for Font.Charset, with the GDI constants that
// CreateFontA takes.
constexpr TNamedCharset kCharsets[] = {
    {"ANSI_CHARSET", ANSI_CHARSET},
    {"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {"SYMBOL_CHARSET", SYMBOL_CHARSET},
    {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
    {"HANGEUL_CHARSET", HANGEUL_CHARSET},
    {"GB2312_CHARSET", GB2312_CHARSET},
    {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
    {"OEM_CHARSET", OEM_CHARSET},
    {"JOHAB_CHARSET", JOHAB_CHARSET},
    {"HEBREW_CHARSET", HEBREW_CHARSET},
    {"ARABIC_CHARSET", ARABIC_CHARSET},
    {"GREEK_CHARSET", GREEK_CHARSET},
    {"TURKISH_CHARSET", TURKISH_CHARSET},
    {"VIETNAMESE_CHARSET", VIETNAMESE_CHARSET},
    {"THAI_CHARSET", THAI_CHARSET},
    {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
    {"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
    {"MAC_CHARSET", MAC_CHARSET},
    {"BALTIC_CHARSET", BALTIC_CHARSET},
};

// A name from the table wins, matched ignoring case. Otherwise the text is read as a decimal
// number, so "204" gives 204, and any text that is neither gives DEFAULT_CHARSET.
BYTE CharsetOf(std::string_view text) {
  for (const TNamedCharset& charset : kCharsets) {
    if (EqualIgnoringCase(charset.name, text)) return charset.value;
  }
  return static_cast<BYTE>(ParseDecimalInteger(text).value_or(DEFAULT_CHARSET));
}

// Gives an empty view when the control has no such property. The view points into the slot's text
// and is valid only while that slot lives.
std::string_view Property(const TControl& control, std::string_view name) {
  const dialogs::TPropertySlot* slot = control.Find(name);
  return slot != nullptr ? std::string_view(slot->text) : std::string_view();
}

// Gives 0 when the property is missing or is not a decimal number, so absent geometry counts as
// zero.
int IntegerProperty(const TControl& control, std::string_view name) {
  return ParseDecimalInteger(Property(control, name)).value_or(0);
}

// Only the exact text "True" counts: "true" and a missing property both give false.
bool Inherits(const TControl& control, std::string_view parentProperty) {
  return Property(control, parentProperty) == "True";
}

// A set property is text such as "[fsBold,fsItalic]", so finding a member is a substring search in
// that text.
bool HasMember(std::string_view set, std::string_view member) { return set.find(member) != std::string_view::npos; }

// What our windows were created for: kept from their first message on.
template <typename T>
T* OwnerOf(HWND window, UINT message, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries the create parameter, so the owner pointer is
  // stored in the window's user data then. Every later message reads it back. A window created
  // with no parameter reads null, and its callers then hand the message to DefWindowProcA.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Exceptions are not let through the system's dispatch. They are stored on the dialog, the message
// is answered with 0, and RaiseKeptError rethrows them once the message loop returns to the
// engine.
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* dialog = OwnerOf<TWinDialogWindow>(window, message, lParam);
  if (dialog == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  try {
    return dialog->Handle(window, message, wParam, lParam);
  } catch (...) {
    dialog->KeepError(std::current_exception());
    return 0;
  }
}

// Declared ahead so that PaintedProc can wrap it in its try block.
LRESULT PaintedMessage(TLiveControl* live, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Painted controls and containers: they paint themselves off screen and
// hand what their children tell them to the dialog.
LRESULT CALLBACK PaintedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Painted windows get their TLiveControl as the create parameter in CreateControl, so the owner
  // found here is the live control and not the dialog.
  auto* live = OwnerOf<TLiveControl>(window, message, lParam);
  if (live == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  try {
    return PaintedMessage(live, window, message, wParam, lParam);
  } catch (...) {
    live->dialog->KeepError(std::current_exception());
    return 0;
  }
}

LRESULT PaintedMessage(TLiveControl* live, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Claiming the erase stops the background from being painted first; WM_PAINT then covers the
    // whole client area from the buffer, so nothing flickers.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      // Double buffering: the kind paints into a memory bitmap, and one BitBlt copies the result
      // to the screen.
      const TMemoryDcHandle buffer(CreateCompatibleDC(dc));
      const TGdiHandle bitmap(
          CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)));
      HGDIOBJ previous = SelectObject(buffer.Get(), bitmap.Get());
      // A kind without a paint function leaves the buffer as it was created, and that is what gets
      // copied.
      if (live->kind->paint != nullptr) live->kind->paint(*live, buffer.Get(), client);
      BitBlt(dc, 0, 0, client.right, client.bottom, buffer.Get(), 0, 0, SRCCOPY);
      // The old bitmap is selected back before the buffer DC and the bitmap are released, so the
      // bitmap is never deleted while it is selected.
      SelectObject(buffer.Get(), previous);
      EndPaint(window, &paint);
      return 0;
    }
    // The click is taken on the button's release, and only for kinds whose events are clicks.
    case WM_LBUTTONUP:
      if (live->kind->events == TEventKind::Click) live->dialog->Clicked(*live);
      return 0;
    case WM_GETDLGCODE:  // a label with a FocusControl takes its mnemonic as a static does
      return live->control->Find("FocusControl") != nullptr ? DLGC_STATIC : 0;
    // A container is the parent of the controls placed in it, so their notifications, colour
    // requests and owner-draw messages arrive here and are passed on to the dialog's own handler.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return live->dialog->Handle(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// The property under which both subclassed kinds keep their original window procedure;
// kLiveControl holds a tree's TLiveControl.
constexpr const char* kListProcedure = "CorvaneListProc";
constexpr const char* kLiveControl = "CorvaneLiveControl";
// What a check list tells its parent when an item's box was toggled.
constexpr WORD kTicked = 0x7F01;

// A check list box toggles an item's box when it is clicked or its item
// gets the space bar.
LRESULT CALLBACK CheckListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The original procedure was stored by Subclass before this procedure was installed, so it is
  // always found here.
  const auto original = reinterpret_cast<WNDPROC>(GetPropA(window, kListProcedure));
  const auto toggle = [&](LRESULT index) {
    // LB_ERR is -1, so a negative index covers both "no item" and an error.
    if (index < 0 || index == LB_ERR) return;
    // The item data holds the tick, 1 or 0. ShowTicks and Ticks use the same data, and
    // DrawCheckItem draws from it.
    const LRESULT checked = SendMessageA(window, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    SendMessageA(window, LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 0 : 1);
    RECT item{};
    SendMessageA(window, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    InvalidateRect(window, &item, FALSE);
    // The parent learns of the toggle as a WM_COMMAND with the code kTicked, which Notify passes
    // on to events_->Ticked.
    SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), kTicked),
                 reinterpret_cast<LPARAM>(window));
  };
  if (message == WM_LBUTTONDOWN) {
    // LB_ITEMFROMPOINT puts the index in the low word and a nonzero high word when the point lies
    // outside every item. The box is a square as wide as the item is tall, as DrawCheckItem draws
    // it. With 16-pixel items, a click at x = 10 toggles the item and one at x = 20 only selects
    // it.
    const LRESULT hit = SendMessageA(window, LB_ITEMFROMPOINT, 0, lParam);
    const int boxWidth = static_cast<int>(SendMessageA(window, LB_GETITEMHEIGHT, 0, 0));
    if (HIWORD(hit) == 0 && static_cast<short>(LOWORD(lParam)) < boxWidth) toggle(LOWORD(hit));
  } else if (message == WM_CHAR && wParam == ' ') {
    // Returning here keeps the space bar from the list's own handling, so it only toggles the
    // selected item.
    toggle(SendMessageA(window, LB_GETCURSEL, 0, 0));
    return 0;
  } else if (message == WM_NCDESTROY) {
    // The property goes before the final message, but `original` was already read, so the list's
    // own procedure still gets WM_NCDESTROY.
    RemovePropA(window, kListProcedure);
  }
  return CallWindowProcA(original, window, message, wParam, lParam);
}

// A tree view takes a click in a loop of its own, which swallows the
// button's release: once the click is over, the dialog looks where it was.
LRESULT CALLBACK TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Unlike CheckListProc, this procedure calls the original first. The tree's click loop runs
  // inside WM_LBUTTONDOWN, so once that call returns the click has ended and the selection is
  // final.
  const auto original = reinterpret_cast<WNDPROC>(GetPropA(window, kListProcedure));
  if (message == WM_NCDESTROY) {
    RemovePropA(window, kListProcedure);
    RemovePropA(window, kLiveControl);
  }
  const LRESULT result = CallWindowProcA(original, window, message, wParam, lParam);
  if (message == WM_LBUTTONDOWN) {
    // Read after the original procedure has run, which on WM_NCDESTROY has already removed the
    // property.
    auto* live = static_cast<TLiveControl*>(GetPropA(window, kLiveControl));
    try {
      live->dialog->TreeClicked(*live);
    } catch (...) {
      live->dialog->KeepError(std::current_exception());
    }
  }
  return result;
}

// The original procedure is stored before the swap, so the replacement finds it from the very
// first message it gets.
void Subclass(HWND window, WNDPROC procedure) {
  SetPropA(window, kListProcedure, reinterpret_cast<HANDLE>(GetWindowLongPtrA(window, GWLP_WNDPROC)));
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

// A tree's items in tree order: each followed by its descendants.
void CollectItems(HWND tree, HTREEITEM first, std::vector<HTREEITEM>& items) {
  // Depth first, siblings in order, which puts every parent before its children. A node's position
  // in this list is its index in TreeNodes, ShowTreePictures, SelectedTreeNode and TreeClicked
  // alike.
  for (HTREEITEM item = first; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
    items.push_back(item);
    CollectItems(tree, TreeView_GetChild(tree, item), items);
  }
}

std::vector<HTREEITEM> ItemsInTreeOrder(HWND tree) {
  std::vector<HTREEITEM> items;
  CollectItems(tree, TreeView_GetRoot(tree), items);
  return items;
}

void DrawCheckItem(const DRAWITEMSTRUCT& item, COLORREF text, COLORREF back) {
  // An itemID of -1 comes for an empty list that only needs its focus drawn, and there is nothing
  // to paint.
  if (item.itemID == static_cast<UINT>(-1)) return;
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  // The check box is a square as tall as the item, the width that CheckListProc tests clicks
  // against.
  const int box = rect.bottom - rect.top;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  SetBkColor(dc, back);
  // ExtTextOutA with ETO_OPAQUE and no text just fills the rectangle with the background colour.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  RECT check{rect.left + 1, rect.top + 1, rect.left + box - 1, rect.bottom - 1};
  DrawFrameControl(dc, &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (item.itemData ? DFCS_CHECKED : 0));
  RECT label{rect.left + box + 2, rect.top, rect.right, rect.bottom};
  const int length = static_cast<int>(SendMessageA(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0));
  // The extra character leaves room for the terminating null that LB_GETTEXT writes; the resize
  // afterwards drops it. The max keeps an error length of -1 from turning into a huge size.
  std::string caption(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(caption.data()));
  caption.resize(static_cast<std::size_t>(std::max(length, 0)));
  SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
  SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
  SIZE extent{};
  GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
  // The selection colour and the focus rectangle cover only the text plus 4 pixels, not the whole
  // row, and never go past the label's right edge.
  RECT mark{label.left, label.top, std::min(label.right, label.left + extent.cx + 4), label.bottom};
  // The text is centred vertically in the row: with a 16-pixel row and 13-pixel text it starts 1
  // pixel down, since (16 - 13) / 2 is 1.
  ExtTextOutA(dc, mark.left + 2, label.top + (box - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &mark, caption.c_str(),
              static_cast<UINT>(caption.size()), nullptr);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &mark);
}

}  // namespace

TWinDialogWindows::TWinDialogWindows(const TMessageTable& messages)
    : messages_(messages),
      dpi_(ScreenDpi()),
      imageLists_(messages, dpi_, commonControls_),
      measuring_(CreateCompatibleDC(nullptr)) {
  using TInitCommonControls = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  // The function is bound from the loaded common controls library at run time. When it cannot be
  // found, the call is skipped and the classes are not initialised here.
  if (auto init = commonControls_.Bind<TInitCommonControls>("InitCommonControlsEx")) {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    init(&classes);
  }
  richEdit_.Load();  // registers the rich edit's window class
  // Registered once per toolkit, before any dialog creates windows of these classes.
  RegisterWindowClass({.name = kDialogClass, .procedure = DialogProc});
  RegisterWindowClass({.name = kPaintedClass, .procedure = PaintedProc});
  RegisterWindowClass({.name = kContainerClass, .procedure = PaintedProc});
  RegisterHtmlViewerClass();
}

std::unique_ptr<dialogs::TDialogWindow> TWinDialogWindows::Create(dialogs::TDialogModel& model) {
  return std::make_unique<TWinDialogWindow>(model, *this);
}

// Forwards to the free function of the same name in the window kit.
void TWinDialogWindows::HandlePendingMessages() { corvane::HandlePendingMessages(); }

// Fonts are cached for the toolkit's lifetime under a key made of all four inputs, such as
// "Tahoma|-11|[fsBold]|0", so the dialogs that share a font share one GDI object.
HFONT TWinDialogWindows::Font(const std::string& name, int height, std::string_view style, BYTE charset) {
  const std::string key =
      name + "|" + std::to_string(height) + "|" + std::string(style) + "|" + std::to_string(charset);
  auto found = fonts_.find(key);
  if (found == fonts_.end()) {
    // The style set only switches the weight between bold and normal and turns italic, underline
    // and strike-out on or off.
    HFONT font =
        CreateFontA(height, 0, 0, 0, HasMember(style, "fsBold") ? FW_BOLD : FW_NORMAL, HasMember(style, "fsItalic"),
                    HasMember(style, "fsUnderline"), HasMember(style, "fsStrikeOut"), charset, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, name.c_str());
    found = fonts_.emplace(key, TGdiHandle(font)).first;
  }
  return static_cast<HFONT>(found->second.Get());
}

// Brushes are cached per colour and kept, so answering every WM_CTLCOLOR message does not create a
// new brush each time.
HBRUSH TWinDialogWindows::Brush(COLORREF colour) {
  auto found = brushes_.find(colour);
  if (found == brushes_.end()) found = brushes_.emplace(colour, TGdiHandle(CreateSolidBrush(colour))).first;
  return static_cast<HBRUSH>(found->second.Get());
}

// A button's six state pictures: the glyph's first cell for every state but
// the disabled one, which takes the second cell when there is one, as
// designers draw it, else the first in grey.
HANDLE TWinDialogWindows::GlyphImages(HBITMAP glyph, int cells) {
  using TCreate = HIMAGELIST(WINAPI*)(int, int, UINT, int, int);
  using TAddMasked = int(WINAPI*)(HIMAGELIST, HBITMAP, COLORREF);
  // Both functions are bound at run time; when either is missing, the button gets no images.
  auto create = commonControls_.Bind<TCreate>("ImageList_Create");
  auto addMasked = commonControls_.Bind<TAddMasked>("ImageList_AddMasked");
  if (create == nullptr || addMasked == nullptr) return nullptr;
  BITMAP info{};
  GetObjectA(glyph, sizeof(info), &info);
  // Each cell is the bitmap's width divided by the number of cells: 32 pixels with 2 cells gives
  // 16-pixel pictures, and the max keeps the width at least 1.
  const int width = std::max(1, static_cast<int>(info.bmWidth) / cells), height = info.bmHeight;
  HIMAGELIST images = create(width, height, ILC_COLOR24 | ILC_MASK, 6, 0);
  if (images == nullptr) return nullptr;
  const TMemoryDcHandle source(CreateCompatibleDC(nullptr));
  HGDIOBJ previous = SelectObject(source.Get(), glyph);
  // The bottom left pixel's colour is the glyph's transparent one.
  const COLORREF transparent = GetPixel(source.Get(), 0, height - 1);
  // Each picture is a fresh screen-compatible bitmap holding one cell copied from the glyph. When
  // grey is asked for, every pixel that is not transparent is repainted in a light grey.
  const auto cell = [&](int index, bool grey) {
    HDC screen = GetDC(nullptr);
    TGdiHandle picture(CreateCompatibleBitmap(screen, width, height));
    ReleaseDC(nullptr, screen);
    const TMemoryDcHandle target(CreateCompatibleDC(nullptr));
    HGDIOBJ before = SelectObject(target.Get(), picture.Get());
    BitBlt(target.Get(), 0, 0, width, height, source.Get(), index * width, 0, SRCCOPY);
    for (int y = 0; grey && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const COLORREF pixel = GetPixel(target.Get(), x, y);
        if (pixel == transparent) continue;
        // The weights 30, 59 and 11 add up to 100. Dividing by 200 halves the result, which lands
        // in 128 to 255: black becomes 128, and white becomes 128 + 127 = 255.
        const int light = 128 + (GetRValue(pixel) * 30 + GetGValue(pixel) * 59 + GetBValue(pixel) * 11) / 200;
        SetPixel(target.Get(), x, y, RGB(light, light, light));
      }
    }
    SelectObject(target.Get(), before);
    return picture;
  };
  // Each picture goes in fresh: adding one blackens its transparent pixels.
  for (int state = 0; state < 6; ++state) {
    // In a button's image list the states are normal, hot, pressed, disabled, defaulted and stylus
    // hot, so index 3 is the disabled one.
    const bool disabled = state == 3;
    const TGdiHandle picture = cell(disabled && cells > 1 ? 1 : 0, disabled && cells == 1);
    addMasked(images, static_cast<HBITMAP>(picture.Get()), transparent);
  }
  // The glyph is selected back out before the source DC is released, so the caller's bitmap is
  // left unselected.
  SelectObject(source.Get(), previous);
  return images;
}

void TWinDialogWindows::FreeImages(HANDLE images) {
  using TDestroy = BOOL(WINAPI*)(HIMAGELIST);
  // Accepts the null that GlyphImages returns on failure, so every control's images can be freed
  // without a check.
  if (images == nullptr) return;
  if (auto destroy = commonControls_.Bind<TDestroy>("ImageList_Destroy")) destroy(static_cast<HIMAGELIST>(images));
}

namespace {

// Maps BorderStyle and BorderIcons to window styles. "bsNone" gives a bare popup. "bsSingle" with
// "[biSystemMenu,biMinimize]" adds a caption, a system menu and a minimise box. Minimise and
// maximise boxes are added only for single and sizeable borders, so a "bsDialog" frame never has
// them.
DWORD DialogStyle(const TControl& dialog) {
  const std::string_view border = Property(dialog, "BorderStyle");
  const std::string_view icons = Property(dialog, "BorderIcons");
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  if (EqualIgnoringCase(border, "bsNone")) return style;
  style |= WS_CAPTION;
  if (HasMember(icons, "biSystemMenu")) style |= WS_SYSMENU;
  if (EqualIgnoringCase(border, "bsSingle") || EqualIgnoringCase(border, "bsSizeable")) {
    if (HasMember(icons, "biMinimize")) style |= WS_MINIMIZEBOX;
    if (HasMember(icons, "biMaximize")) style |= WS_MAXIMIZEBOX;
  }
  if (EqualIgnoringCase(border, "bsSizeable") || EqualIgnoringCase(border, "bsSizeToolWin")) style |= WS_THICKFRAME;
  return style;
}

DWORD DialogExtendedStyle(const TControl& dialog) {
  const std::string_view border = Property(dialog, "BorderStyle");
  // WS_EX_CONTROLPARENT lets the keyboard tab into the controls inside containers as well as into
  // the frame's own children.
  DWORD style = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;  // a task-bar button of its own
  if (EqualIgnoringCase(border, "bsDialog")) style |= WS_EX_DLGMODALFRAME;
  if (EqualIgnoringCase(border, "bsToolWindow") || EqualIgnoringCase(border, "bsSizeToolWin"))
    style |= WS_EX_TOOLWINDOW;
  return style;
}

// The area a container gives the controls aligned in it, at 96 DPI.
RECT AlignArea(const TControl& container, bool isDialog) {
  // Example: a panel 200 by 100 with BorderWidth 2, BevelOuter bvRaised, BevelInner bvNone and
  // BevelWidth 1 has an inset of 3, and so gives its aligned controls {3, 3, 197, 97}.
  if (isDialog) return {0, 0, IntegerProperty(container, "ClientWidth"), IntegerProperty(container, "ClientHeight")};
  RECT area{0, 0, IntegerProperty(container, "Width"), IntegerProperty(container, "Height")};
  int inset = IntegerProperty(container, "BorderWidth");
  for (std::string_view bevel : {"BevelOuter", "BevelInner"}) {
    const std::string_view cut = Property(container, bevel);
    if (!cut.empty() && !EqualIgnoringCase(cut, "bvNone")) inset += IntegerProperty(container, "BevelWidth");
  }
  InflateRect(&area, -inset, -inset);
  return area;
}

}  // namespace

TWinDialogWindow::TWinDialogWindow(dialogs::TDialogModel& model, TWinDialogWindows& toolkit)
    : model_(model), toolkit_(toolkit) {
  const TControl& dialog = model_.Dialog();
  // Without a usable PixelsPerInch the design DPI is taken to be the screen's, so the ratio FontOf
  // applies to font heights is one.
  if (Property(dialog, "Scaled") == "True" && IntegerProperty(dialog, "PixelsPerInch") > 0)
    designDpi_ = IntegerProperty(dialog, "PixelsPerInch");
  else
    designDpi_ = toolkit_.Dpi();
  CreateFrame();
  // CreateFrame leaves window_ empty when the system refuses the frame, and nothing else can be
  // built without it.
  if (!window_) throw dialogs::TDialogError("Cannot create the window of the dialog");
  // Made where they belong and in tab order: each window costs the system
  // one call, not three.
  const std::vector<RECT> places = Placements();
  // Sized first because CreateControl looks up a parent's entry by index; CreationOrder puts every
  // parent before its children, so that entry is already filled.
  live_.resize(model_.Controls().size());
  for (std::size_t index : CreationOrder())
    CreateControl(index, places[index]);
  // Once all windows exist, each control gets its font, and its kind's update runs with an empty
  // property name, meaning the whole control.
  for (const auto& live : live_) {
    ApplyCommon(*live, "");
    live->kind->update(*live, "");
  }
  // Registered only after the windows exist, so PropertyWritten always finds a live control to
  // update.
  model_.SetObserver(this);
  SetTimer(window_.Get(), kRefreshTimer, kRefreshMilliseconds, nullptr);
}

TWinDialogWindow::~TWinDialogWindow() {
  // Detached first, so that writes to the model during teardown no longer reach these windows.
  model_.SetObserver(nullptr);
  events_ = nullptr;  // the windows' last messages tell no one
  if (window_) ShowWindow(window_.Get(), SW_HIDE);
  // Each control's image list is freed here; FreeImages ignores controls that have none.
  for (const auto& live : live_)
    toolkit_.FreeImages(live->images);
  window_.Reset();  // its children go with it, before the fonts and brushes they use
}

void TWinDialogWindow::CreateFrame() {
  const TControl& dialog = model_.Dialog();
  const DWORD style = DialogStyle(dialog), extended = DialogExtendedStyle(dialog);
  // The dialog passes itself as the create parameter, which lets DialogProc find it from
  // WM_NCCREATE onward. The size is 0 until PlaceFrame sets it.
  window_.Reset(CreateWindowExA(extended, kDialogClass, std::string(Property(dialog, "Caption")).c_str(), style, 0, 0,
                                0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), this));
  PlaceFrame();
}

void TWinDialogWindow::PlaceFrame() {
  const TControl& dialog = model_.Dialog();
  // The client size is scaled first, and AdjustWindowRectEx then adds the caption and borders that
  // the frame's current styles take up.
  RECT frame{0, 0, Scale(IntegerProperty(dialog, "ClientWidth")), Scale(IntegerProperty(dialog, "ClientHeight"))};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window_.Get(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(window_.Get(), GWL_EXSTYLE)));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int left = IntegerProperty(dialog, "Left"), top = IntegerProperty(dialog, "Top");
  // Any Position except poDesigned centres the frame on the primary screen: a frame 416 wide on a
  // screen 1920 wide gets left = (1920 - 416) / 2 = 752.
  if (!EqualIgnoringCase(Property(dialog, "Position"), "poDesigned")) {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  SetWindowPos(window_.Get(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinDialogWindow::CreateControl(std::size_t index, RECT place) {
  const TControl& control = model_.Controls()[index];
  auto live = std::make_unique<TLiveControl>();
  live->control = &control;
  live->kind = FindControlKind(control.controlClass->name);
  live->dialog = this;
  live->id = kFirstControlId + static_cast<int>(index);
  // The parent's window must already exist, which CreationOrder ensures.
  HWND parent = control.parent == TControl::kNoParent ? window_.Get() : live_[control.parent]->window;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | live->kind->style(*live);
  if (live->kind->tabs && Property(control, "TabStop") == "True") style |= WS_TABSTOP;
  // The two flags are read differently. A control is visible only when Visible is exactly "True",
  // and disabled only when Enabled is exactly "False". So a missing Visible hides the control, and
  // a missing Enabled leaves it enabled.
  if (Property(control, "Visible") == "True") style |= WS_VISIBLE;
  if (Property(control, "Enabled") == "False") style |= WS_DISABLED;
  // Only painted kinds get the live control as their create parameter, since only PaintedProc
  // reads it.
  const bool painted = PaintedByUs(*live->kind);
  // The window text comes from Caption when the control has one, else from Text.
  const std::string caption(Property(control, control.Find("Caption") != nullptr ? "Caption" : "Text"));
  live->window = CreateWindowExA(live->kind->extendedStyle, live->kind->windowClass, caption.c_str(), style, place.left,
                                 place.top, place.right - place.left, place.bottom - place.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(live->id)), GetModuleHandleA(nullptr),
                                 painted ? live.get() : nullptr);
  if (live->window == nullptr)
    throw dialogs::TDialogError("Cannot create the window of " + control.Name() + ": " + live->kind->windowClass);
  // Subclassed after creation, so the creation messages still go to the class's own procedure.
  if (live->kind->className == "TCheckListBox") Subclass(live->window, CheckListProc);
  if (live->kind->className == "TTreeView") {
    SetPropA(live->window, kLiveControl, live.get());
    Subclass(live->window, TreeProc);
  }
  live_[index] = std::move(live);
}

// Where every control goes, on this screen: its authored rectangle or its
// alignment, as the designer does: top, bottom, left and right first,
// client last.
std::vector<RECT> TWinDialogWindow::Placements() const {
  const std::vector<TControl>& controls = model_.Controls();
  std::vector<RECT> rects(controls.size());
  // One free area per control, because any control may contain others, plus one for the dialog's
  // client area at the end.
  std::vector<RECT> free(controls.size() + 1);  // the last: the dialog's
  free.back() = AlignArea(model_.Dialog(), true);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TControl& c = controls[i];
    const int left = IntegerProperty(c, "Left"), top = IntegerProperty(c, "Top");
    rects[i] = {left, top, left + IntegerProperty(c, "Width"), top + IntegerProperty(c, "Height")};
    free[i] = AlignArea(c, false);
  }
  constexpr std::array<std::string_view, 5> kOrder = {"alTop", "alBottom", "alLeft", "alRight", "alClient"};
  // The passes go by alignment and take the controls in file order within each. Each aligned
  // control takes its slice from what its parent still has free. In a 400 by 300 client, an alTop
  // of height 50 gets {0, 0, 400, 50}, an alBottom of height 40 then gets {0, 260, 400, 300}, and
  // an alClient gets the {0, 50, 400, 260} that is left.
  for (std::string_view align : kOrder) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const TControl& c = controls[i];
      if (!EqualIgnoringCase(Property(c, "Align"), align)) continue;
      RECT& area = free[c.parent == TControl::kNoParent ? controls.size() : c.parent];
      RECT& r = rects[i];
      const int width = r.right - r.left, height = r.bottom - r.top;
      if (align == "alTop")
        r = {area.left, area.top, area.right, area.top + height}, area.top += height;
      else if (align == "alBottom")
        r = {area.left, area.bottom - height, area.right, area.bottom}, area.bottom -= height;
      else if (align == "alLeft")
        r = {area.left, area.top, area.left + width, area.bottom}, area.left += width;
      else if (align == "alRight")
        r = {area.right - width, area.top, area.right, area.bottom}, area.right -= width;
      else
        r = area;
    }
  }
  // Scaling comes after alignment, so all the alignment arithmetic stays in design units.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TControl& c = controls[i];
    RECT& r = rects[i];
    r = {Scale(r.left), Scale(r.top), Scale(r.right), Scale(r.bottom)};
    // A label that sizes itself takes the size of its text.
    const TControlKind& kind = *FindControlKind(c.controlClass->name);
    // A word-wrapping label keeps its authored size, because its text has no single-line extent.
    if (kind.className == "TLabel" && Property(c, "AutoSize") == "True" && Property(c, "WordWrap") != "True") {
      const SIZE text = TextSize(c);
      r.right = r.left + text.cx;
      r.bottom = r.top + text.cy;
    }
    // A drop-down combo's window holds its list too.
    if (kind.windowClass == std::string_view(WC_COMBOBOXA))
      r.bottom += Scale(DroppedListHeight(Property(c, "Style"), IntegerProperty(c, "ItemHeight"),
                                          IntegerProperty(c, "DropDownCount")));
  }
  // Rectangles are relative to each control's parent, because that is where CreateWindowExA and
  // SetWindowPos place child windows.
  return rects;
}

// Measured in the toolkit's shared DC with the label's own font, which FontOf has already scaled.
SIZE TWinDialogWindow::TextSize(const TControl& label) const {
  HDC dc = toolkit_.MeasuringDc();
  HGDIOBJ previous = SelectObject(dc, FontOf(label));
  RECT text{0, 0, 0, 0};
  const std::string caption(Property(label, "Caption"));
  UINT flags = DT_CALCRECT | DT_SINGLELINE;
  // With the prefix off, an ampersand counts as a character rather than marking the next one.
  if (Property(label, "ShowAccelChar") == "False") flags |= DT_NOPREFIX;
  // An empty caption is measured as a space, so the label stays one line high.
  DrawTextA(dc, caption.empty() ? " " : caption.c_str(), -1, &text, flags);
  SelectObject(dc, previous);
  return {text.right, text.bottom};
}

// Alignment can move siblings and children, so any change in geometry places every control again.
void TWinDialogWindow::Layout() {
  const std::vector<RECT> places = Placements();
  for (std::size_t i = 0; i < live_.size(); ++i) {
    const RECT& r = places[i];
    SetWindowPos(live_[i]->window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The system tabs through siblings in their window order, which is the
// order they were made in: the controls the user tabs to first, by
// TabOrder; the painted ones below them, the later in the file the higher.
// A parent is made before its children.
std::vector<std::size_t> TWinDialogWindow::CreationOrder() const {
  const std::vector<TControl>& controls = model_.Controls();
  // Windowed controls come before graphic ones. A windowed control ranks by TabOrder, and one with
  // no TabOrder or a negative one ranks after all the rest. A graphic control ranks by its negated
  // index. For example, windowed controls with TabOrder 1 and 0 and labels at indexes 2 and 5 are
  // made in the order TabOrder 0, TabOrder 1, label 5, label 2.
  const auto rank = [&](std::size_t index) {
    const bool windowed = !IsGraphic(*FindControlKind(controls[index].controlClass->name));
    const auto tabOrder = ParseDecimalInteger(Property(controls[index], "TabOrder"));
    const int tabRank = tabOrder && *tabOrder >= 0 ? *tabOrder : INT32_MAX;  // none: after those that have one
    return std::pair(windowed ? 0 : 1, windowed ? tabRank : -static_cast<int>(index));
  };
  std::vector<std::size_t> order;
  // A breadth-first walk: the controls directly on the dialog come first, then the children of
  // each in the order they were made. The list of parents grows as children are added.
  std::vector<std::size_t> parents{TControl::kNoParent};
  for (std::size_t next = 0; next < parents.size(); ++next) {
    std::vector<std::size_t> children;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].parent == parents[next]) children.push_back(i);
    }
    // A stable sort keeps file order among equal ranks, such as two controls without a TabOrder.
    std::stable_sort(children.begin(), children.end(), [&](auto a, auto b) { return rank(a) < rank(b); });
    order.insert(order.end(), children.begin(), children.end());
    parents.insert(parents.end(), children.begin(), children.end());
  }
  return order;
}

void TWinDialogWindow::Show() {
  ShowWindow(window_.Get(), SW_SHOWNORMAL);
  // The frame is painted at once rather than when the message loop next runs.
  UpdateWindow(window_.Get());
}

void TWinDialogWindow::Hide() { ShowWindow(window_.Get(), SW_HIDE); }

void TWinDialogWindow::RaiseKeptError() {
  // Clearing the pointer while rethrowing makes each kept error surface only once.
  if (keptError_) std::rethrow_exception(std::exchange(keptError_, nullptr));
}

dialogs::THtmlViewer* TWinDialogWindow::HtmlViewer(const TControl& control) {
  const TLiveControl* live = LiveOf(control);
  return live != nullptr ? HtmlViewerOf(live->window) : nullptr;
}

// Matched by the control's address, which is an element of the model's vector. The dialog itself
// has no live control and gives null.
const TLiveControl* TWinDialogWindow::LiveOf(const TControl& control) const {
  for (const auto& live : live_) {
    if (live->control == &control) return live.get();
  }
  return nullptr;
}

TLiveControl* TWinDialogWindow::LiveOfWindow(HWND window) const {
  // Walks up from the given window, so a window that is part of a control, such as the edit inside
  // a combo box, is still traced to that control. An id that is not one of ours, such as IDOK = 1,
  // becomes a huge index after the subtraction and the unsigned conversion, and is rejected by the
  // size check.
  for (HWND at = window; at != nullptr && at != window_.Get(); at = GetParent(at)) {
    const auto index = static_cast<std::size_t>(GetDlgCtrlID(at) - kFirstControlId);
    // The window must also match, because a foreign child could carry an id that falls inside the
    // range.
    if (index < live_.size() && live_[index]->window == at) return live_[index].get();
  }
  return nullptr;
}

// The model calls this after a property was written, whether by the script or by the user.
// Properties of the dialog itself change the frame, and those of other controls go through
// ApplyCommon and then the kind's own update.
void TWinDialogWindow::PropertyWritten(const TControl& control, const dialogs::TPropertySlot& property) {
  const std::string_view name = property.info->name;
  if (&control == &model_.Dialog()) {
    if (Touches(name, "Caption")) SetWindowTextA(window_.Get(), property.text.c_str());
    if (Touches(name, "ClientWidth") || Touches(name, "ClientHeight") || Touches(name, "Position")) PlaceFrame();
    if (name.starts_with("Font") || name == "Color") RefreshLook();
    return;
  }
  TLiveControl* live = const_cast<TLiveControl*>(LiveOf(control));
  if (live == nullptr) return;
  ApplyCommon(*live, name);
  live->kind->update(*live, name);
}

void TWinDialogWindow::ApplyCommon(TLiveControl& live, std::string_view property) {
  const TControl& c = *live.control;
  // An empty property means the first full pass. Geometry, Enabled and Visible then already came
  // from the creation styles, so only the font is sent.
  if (!property.empty()) {
    for (std::string_view geometry : {"Left", "Top", "Width", "Height", "Align"})
      if (Touches(property, geometry)) Layout();
    // An auto-sizing label changes size with its caption, and that can move the controls aligned
    // around it.
    if (Touches(property, "Caption") && live.kind->className == "TLabel") Layout();
    if (property.starts_with("Font.") || Touches(property, "ParentFont") || Touches(property, "Color") ||
        Touches(property, "ParentColor"))
      RefreshLook();
  }
  if (Touches(property, "Enabled") && !property.empty()) {  // made disabled when it is
    EnableWindow(live.window, Property(c, "Enabled") == "True");
    InvalidateRect(live.window, nullptr, FALSE);
  }
  if (Touches(property, "Visible") && !property.empty())
    ShowWindow(live.window, Property(c, "Visible") == "True" ? SW_SHOWNA : SW_HIDE);
  if (property.empty()) SendMessageA(live.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(c)), FALSE);
}

// After a font or colour changed somewhere: every control may take it from
// its parent.
void TWinDialogWindow::RefreshLook() {
  // Fonts are sent to every control, because any of them may inherit from the one that changed.
  // The layout follows, because auto-sizing labels depend on their font.
  for (const auto& live : live_)
    SendMessageA(live->window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(*live->control)), FALSE);
  Layout();
  RedrawWindow(window_.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

const TControl& TWinDialogWindow::ParentOf(const TControl& control) const {
  return control.parent == TControl::kNoParent ? model_.Dialog() : model_.Controls()[control.parent];
}

HFONT TWinDialogWindow::FontOf(const TControl& control) const {
  const TControl* owner = &control;
  // Walks up while the control has no ParentFont or has it True, and stops at the first control
  // whose ParentFont is False, or at the dialog. An edit with ParentFont True inside a panel with
  // ParentFont False takes the panel's font.
  while (owner != &model_.Dialog() && (owner->Find("ParentFont") == nullptr || Inherits(*owner, "ParentFont")))
    owner = &ParentOf(*owner);
  int height = IntegerProperty(*owner, "Font.Height");
  if (height == 0) height = kDefaultFontHeight;
  // The height is scaled by the screen DPI over the design DPI: -11 designed at 96 comes out as
  // -14 on a 120 DPI screen.
  return toolkit_.Font(std::string(Property(*owner, "Font.Name")), MulDiv(height, toolkit_.Dpi(), designDpi_),
                       Property(*owner, "Font.Style"), CharsetOf(Property(*owner, "Font.Charset")));
}

COLORREF TWinDialogWindow::ColourOfText(std::string_view text) const {
  std::uint32_t value = 0;
  bool named = false;
  for (const TNamedColour& colour : kColours) {
    if (EqualIgnoringCase(colour.name, text)) value = colour.value, named = true;
  }
  // Example: "$00FF0000" is read as hexadecimal, which is blue. Text that is neither a name, a $
  // value nor a decimal number gives 0, which is black.
  if (!named && text.size() > 1 && text.front() == '$')
    value = static_cast<std::uint32_t>(std::strtoul(std::string(text.substr(1)).c_str(), nullptr, 16));
  else if (!named)
    value = static_cast<std::uint32_t>(ParseDecimalInteger(text).value_or(0));
  // System colours: $80000000 or, in later designers, $FF000000 plus the index.
  if (value & 0xFF000000u) return GetSysColor(static_cast<int>(value & 0xFF));
  return value;
}

COLORREF TWinDialogWindow::TextColorOf(const TControl& control) const {
  const TControl* owner = &control;
  // Text colour follows the same inheritance as the font, since it is part of the font's
  // properties.
  while (owner != &model_.Dialog() && (owner->Find("ParentFont") == nullptr || Inherits(*owner, "ParentFont")))
    owner = &ParentOf(*owner);
  return ColourOfText(Property(*owner, "Font.Color"));
}

COLORREF TWinDialogWindow::BackgroundOf(const TControl& control) const {
  const TControl* owner = &control;
  // Unlike the font walk, a control without a Color property always takes its parent's, even when
  // it has no ParentColor.
  while (owner != &model_.Dialog() && (owner->Find("Color") == nullptr || Inherits(*owner, "ParentColor")))
    owner = &ParentOf(*owner);
  return ColourOfText(Property(*owner, "Color"));
}

// Fills the control's client area with its parent's background. It then repaints on top each
// visible graphic sibling that overlaps the control and comes earlier in live_, so the control
// shows what lies behind it.
void TWinDialogWindow::PaintBehind(const TLiveControl& control, HDC dc) const {
  const TControl& parent = ParentOf(*control.control);
  RECT own{};
  GetClientRect(control.window, &own);
  SetBkColor(dc, BackgroundOf(parent));
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &own, nullptr, 0, nullptr);
  RECT mine{};
  GetWindowRect(control.window, &mine);
  for (const auto& below : live_) {
    if (below.get() == &control) break;  // only those earlier in the file lie below
    if (below->control->parent != control.control->parent || !IsGraphic(*below->kind) ||
        !IsWindowVisible(below->window))
      continue;
    RECT theirs{}, overlap{};
    GetWindowRect(below->window, &theirs);
    if (!IntersectRect(&overlap, &mine, &theirs)) continue;
    // Paint it where it lies relative to this control.
    POINT origin{};
    // The sibling is drawn at its own offset: with the sibling at screen (100, 50) and this
    // control at (120, 60), the origin moves by (-20, -10). The old origin is restored after each
    // sibling.
    OffsetViewportOrgEx(dc, theirs.left - mine.left, theirs.top - mine.top, &origin);
    RECT client{0, 0, theirs.right - theirs.left, theirs.bottom - theirs.top};
    below->kind->paint(*below, dc, client);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  }
}

LRESULT TWinDialogWindow::ColourControl(HWND child, HDC dc) {
  const TLiveControl* live = LiveOfWindow(child);
  // A window that is not one of the dialog's controls gets the dialog's colours.
  const TControl& control = live != nullptr ? *live->control : model_.Dialog();
  const COLORREF background = BackgroundOf(control);
  SetTextColor(dc, TextColorOf(control));
  SetBkColor(dc, background);
  // The brush comes from the toolkit's cache, which owns it, so the system may keep using it after
  // this reply.
  return reinterpret_cast<LRESULT>(toolkit_.Brush(background));
}

// The visible, enabled button whose Default (or Cancel) is True.
const TLiveControl* TWinDialogWindow::ButtonWith(std::string_view property) const {
  // The first match in file order wins, and hidden or disabled buttons are passed over, so Enter
  // and Esc never press an unavailable button.
  for (const auto& live : live_) {
    if (Property(*live->control, property) == "True" && IsWindowVisible(live->window) && IsWindowEnabled(live->window))
      return live.get();
  }
  return nullptr;
}

void TWinDialogWindow::Clicked(const TLiveControl& live) {
  // Clicks made while no events receiver is set are dropped.
  if (events_ != nullptr) events_->Clicked(*live.control);
}

void TWinDialogWindow::TakeUserValue(const TLiveControl& live, std::string_view property, const std::string& text) {
  try {
    model_.TakeUserValue(*live.control, property, text);
  } catch (const dialogs::TPropertyError&) {
    // The window holds what the property cannot: the model keeps its value.
  }
}

void TWinDialogWindow::PrepareSystemMenu() {
  // Passing TRUE restores the system's menu, so calling this again does not add a second separator
  // and entry.
  GetSystemMenu(window_.Get(), TRUE);  // back to the system's, so nothing is added twice
  HMENU menu = GetSystemMenu(window_.Get(), FALSE);
  if (menu == nullptr) return;
  // Greying Close also disables the caption's close button. WM_CLOSE sent directly is still
  // handled by Handle, according to mayClose_.
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kAboutCommand, kAboutEntry);
  HBITMAP mark = toolkit_.ImageLists().Image();
  // The same image list bitmap marks the entry in both its checked and unchecked states.
  SetMenuItemBitmaps(menu, kAboutCommand, MF_BYCOMMAND, mark, mark);
}

void TWinDialogWindow::ShowAbout() {
  // The box is owned by the frame, so the frame is disabled until the box is dismissed.
  MessageBoxA(window_.Get(), kAboutText, kAboutCaption, MB_OK | MB_ICONINFORMATION);
}

namespace {

// The application's own hidden main window keeps out of sight: it is the
// window of class TApplication titled with the executable's name.
void HideApplicationWindow(HWND dialog) {
  std::string path(MAX_PATH, '\0');
  path.resize(GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size())));
  // The executable's name without its folder or extension: "C:\Setup\Setup.exe" gives "Setup".
  std::string name = path.substr(path.find_last_of('\\') + 1);
  name = name.substr(0, name.rfind('.'));
  HWND application = FindWindowA(kApplicationClass, name.c_str());
  // The check keeps a frame that happens to match the search from hiding itself.
  if (application != nullptr && application != dialog) ShowWindow(application, SW_HIDE);
}

}  // namespace

namespace {

std::string ComboItem(HWND combo, LRESULT index) {
  // CB_ERR comes for an index of -1, which means no selection, and gives an empty text.
  const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return "";
  // One more character for the null that CB_GETLBTEXT writes; the resize afterwards drops it.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

void TWinDialogWindow::Notify(TLiveControl& live, int code, LPARAM detail) {
  const auto changed = [&] {
    if (events_ != nullptr) events_->Changed(*live.control);
  };
  // A folder choice takes precedence over the kind's own events. Its value is taken, the control
  // is refilled when the choice asks for it, a change is reported, and nothing else runs.
  if (const std::optional<TFolderChoice> choice = FolderChoice(live, code, detail)) {
    TakeUserValue(live, choice->property, choice->text);
    if (choice->refill) live.kind->update(live, choice->property);
    changed();
    return;
  }
  switch (live.kind->events) {
    case TEventKind::Click:
      // STN_CLICKED covers static controls that report clicks as well as buttons.
      if (code == BN_CLICKED || code == STN_CLICKED) Clicked(live);
      break;
    case TEventKind::Check:
      if (code != BN_CLICKED) break;
      TakeUserValue(live, "Checked", SendMessageA(live.window, BM_GETCHECK, 0, 0) == BST_CHECKED ? "True" : "False");
      changed();
      break;
    case TEventKind::Radio:
      if (code != BN_CLICKED) break;
      // One radio button of a parent is checked at a time.
      for (const auto& other : live_) {
        // Only radio buttons of the same kind under the same parent are unchecked, so each
        // container keeps its own group. The writes go through the model, which reports them back
        // through PropertyWritten.
        if (other.get() != &live && other->kind == live.kind && other->control->parent == live.control->parent &&
            Property(*other->control, "Checked") == "True")
          model_.WriteProperty(other->control->Name(), "Checked", "False");
      }
      model_.WriteProperty(live.control->Name(), "Checked", "True");
      changed();
      break;
    case TEventKind::EditText:
      if (code != EN_CHANGE) break;
      // Both Text and Lines are offered the window's text; TakeUserValue ignores a value the model
      // refuses.
      TakeUserValue(live, "Text", WindowText(live.window));
      TakeUserValue(live, "Lines", WindowText(live.window));
      changed();
      break;
    case TEventKind::ListIndex:
      // The tick is reported before the selection check, because kTicked is not a selection
      // change.
      if (code == kTicked && events_ != nullptr) events_->Ticked(*live.control);
      if (code != LBN_SELCHANGE) break;
      TakeUserValue(live, "ItemIndex", std::to_string(SendMessageA(live.window, LB_GETCURSEL, 0, 0)));
      changed();
      break;
    case TEventKind::ComboText: {
      if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) break;
      // CB_GETCURSEL gives -1 when nothing is selected. The index checks below then skip Drive and
      // Mask, and ComboItem gives an empty text.
      const LRESULT index = SendMessageA(live.window, CB_GETCURSEL, 0, 0);
      if (code == CBN_SELCHANGE) {
        TakeUserValue(live, "ItemIndex", std::to_string(index));
        TakeUserValue(live, "Text", ComboItem(live.window, index));
        const auto chosen = static_cast<std::size_t>(index);
        // paths and filters run parallel to the items. The drive is the path's first character, so
        // "C:\" gives "C".
        if (index >= 0 && chosen < live.paths.size()) TakeUserValue(live, "Drive", live.paths[chosen].substr(0, 1));
        if (index >= 0 && chosen < live.filters.size()) TakeUserValue(live, "Mask", live.filters[chosen]);
      } else {
        TakeUserValue(live, "Text", WindowText(live.window));
      }
      changed();
      break;
    }
    case TEventKind::Position: {
      const bool upDown = live.kind->windowClass == std::string_view(UPDOWN_CLASSA);
      const LRESULT position =
          upDown ? SendMessageA(live.window, UDM_GETPOS32, 0, 0) : SendMessageA(live.window, TBM_GETPOS, 0, 0);
      // Track bars also report the end of a move that changed nothing.
      if (std::to_string(position) == Property(*live.control, "Position")) break;
      TakeUserValue(live, "Position", std::to_string(position));
      changed();
      break;
    }
    case TEventKind::TreeSelect:
      if (code == static_cast<int>(TVN_SELCHANGEDA)) changed();
      // Only a tree holding shell folders, one with paths, fills a folder's children when it is
      // expanded.
      if (code == static_cast<int>(TVN_ITEMEXPANDINGA) && !live.paths.empty())
        ExpandShellFolder(live, reinterpret_cast<const NMTREEVIEWA*>(detail)->itemNew.hItem);
      break;
    case TEventKind::None:
      break;
  }
}

// Gets the frame's messages through DialogProc and, through PaintedMessage, the child messages
// that containers receive. Whatever is not handled goes to DefWindowProcA.
LRESULT TWinDialogWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      // Containers paint themselves, so only the frame fills its background here.
      if (window != window_.Get()) return 1;
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, toolkit_.Brush(BackgroundOf(model_.Dialog())));
      return 1;
    }
    // The system's dialog handling asks this when Enter is pressed. It answers with the id of the
    // default button, which is then clicked.
    case DM_GETDEFID: {
      const TLiveControl* button = ButtonWith("Default");
      return button != nullptr ? MAKELRESULT(button->id, DC_HASDEFID) : 0;
    }
    case WM_CLOSE:
      // While closing is not allowed, the frame stays up and WM_CLOSE is swallowed.
      if (mayClose_) Hide();
      return 0;
    case WM_NEXTDLGCTL:
      MoveFocus(wParam, LOWORD(lParam) != 0);
      return 0;
    case WM_TIMER:
      if (wParam != kRefreshTimer) break;
      // See kRefreshTimer: the period restarts only after the event has run.
      KillTimer(window, kRefreshTimer);
      if (events_ != nullptr) events_->RefreshTimerTicked();
      SetTimer(window, kRefreshTimer, kRefreshMilliseconds, nullptr);
      return 0;
    case WM_ACTIVATE:
      // The application's hidden window is hidden again whenever a dialog becomes active or is
      // minimised.
      if (LOWORD(wParam) != WA_INACTIVE) HideApplicationWindow(window);
      break;
    case WM_SYSCOMMAND:
      if (wParam == kAboutCommand) {
        ShowAbout();
        return 0;
      }
      if ((wParam & 0xFFF0) == SC_MINIMIZE) HideApplicationWindow(window);
      break;
    case WM_COMMAND: {
      // Control notifications carry the control's window in lParam, while menu and keyboard
      // commands carry 0. When lParam gives no control, the id is tried next.
      TLiveControl* live = lParam != 0 ? LiveOfWindow(reinterpret_cast<HWND>(lParam)) : nullptr;
      if (live == nullptr && LOWORD(wParam) >= kFirstControlId) live = LiveOfWindow(GetDlgItem(window, LOWORD(wParam)));
      if (live != nullptr)
        Notify(*live, HIWORD(wParam), 0);
      else if (LOWORD(wParam) == IDCANCEL) {
        if (const TLiveControl* cancel = ButtonWith("Cancel")) Clicked(*cancel);
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (TLiveControl* live = LiveOfWindow(header->hwndFrom)) Notify(*live, static_cast<int>(header->code), lParam);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Track bars and up-down controls report moves through these messages; the low word is the
      // scroll code, handed over as the notification code.
      if (TLiveControl* live = LiveOfWindow(reinterpret_cast<HWND>(lParam))) Notify(*live, LOWORD(wParam), 0);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      return ColourControl(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
    case WM_MEASUREITEM:
      // Every owner-drawn item is 16 design pixels tall, scaled to the screen.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(Scale(16));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (const TLiveControl* live = LiveOfWindow(item->hwndItem))
        DrawCheckItem(*item, TextColorOf(*live->control), BackgroundOf(*live->control));
      return TRUE;
    }
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A mnemonic of a static comes as a move to it and then one on to the next
// control. A label's or static text's goes to its FocusControl instead, and
// nowhere when it has none.
void TWinDialogWindow::MoveFocus(WPARAM which, bool toWindow) {
  if (!toWindow) {
    // When the mnemonic already sent focus to a FocusControl, the move to the next control that
    // follows it is skipped, once.
    if (!std::exchange(mnemonicTaken_, false))
      SetFocus(GetNextDlgTabItem(window_.Get(), GetFocus(), which != 0 ? TRUE : FALSE));
    return;
  }
  const TLiveControl* live = LiveOfWindow(reinterpret_cast<HWND>(which));
  const dialogs::TPropertySlot* focus = live != nullptr ? live->control->Find("FocusControl") : nullptr;
  if (focus == nullptr) {
    SetFocus(reinterpret_cast<HWND>(which));
    return;
  }
  mnemonicTaken_ = true;
  // A FocusControl that names no control of the model leaves the focus where it was.
  if (const TControl* target = model_.FindControl(focus->text)) SetFocus(WindowOf(*target));
}

HWND TWinDialogWindow::WindowOf(const TControl& control) const {
  const TLiveControl* live = LiveOf(control);
  // Throws for any control without a window, the dialog itself included.
  if (live == nullptr) throw dialogs::TDialogError("No window for " + control.Name());
  return live->window;
}

void TWinDialogWindow::ShowTreeNodes(const TControl& tree, std::span<const dialogs::TTreeNodeContent> nodes) {
  HWND window = WindowOf(tree);
  // Redrawing is off during the rebuild so the tree is painted once at the end.
  SendMessageA(window, WM_SETREDRAW, FALSE, 0);
  TreeView_SetImageList(window, toolkit_.ImageLists().ImageList(), TVSIL_NORMAL);
  TreeView_DeleteAllItems(window);
  std::vector<HTREEITEM> items;
  items.reserve(nodes.size());
  for (const dialogs::TTreeNodeContent& node : nodes) {
    TVINSERTSTRUCTA insert{};
    // Each node's parent must come before it in nodes; at() throws for an index not yet inserted.
    insert.hParent = node.parent == dialogs::TTreeNodeContent::kNoParent ? TVI_ROOT : items.at(node.parent);
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<char*>(node.text.c_str());
    insert.item.iImage = insert.item.iSelectedImage = node.picture;
    // The node's data rides in the item's lParam, and TreeNodes reads it back from there.
    insert.item.lParam = static_cast<LPARAM>(node.data);
    insert.item.state = insert.item.stateMask = TVIS_EXPANDED;  // every node expanded
    items.push_back(
        reinterpret_cast<HTREEITEM>(SendMessageA(window, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert))));
  }
  // The first node is selected, so a non-empty tree always has a selection.
  if (!items.empty()) TreeView_SelectItem(window, items.front());
  SendMessageA(window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window, nullptr, TRUE);
}

std::vector<dialogs::TTreeNodeContent> TWinDialogWindow::TreeNodes(const TControl& tree) const {
  HWND window = WindowOf(tree);
  const std::vector<HTREEITEM> items = ItemsInTreeOrder(window);
  std::vector<dialogs::TTreeNodeContent> nodes;
  nodes.reserve(items.size());
  std::map<HTREEITEM, std::size_t> indexes;  // parents come before their children
  // One buffer serves every item. The tree cuts longer texts to its 1024 characters.
  std::string text(1024, '\0');
  for (HTREEITEM item : items) {
    TVITEMA read{};
    read.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM;
    read.hItem = item;
    read.pszText = text.data();
    read.cchTextMax = static_cast<int>(text.size());
    SendMessageA(window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read));
    // The parent is looked up before the item itself is added. A root's parent is not in the map,
    // so it gets kNoParent.
    const auto parent = indexes.find(TreeView_GetParent(window, item));
    indexes.emplace(item, nodes.size());
    nodes.push_back({text.c_str(), parent == indexes.end() ? dialogs::TTreeNodeContent::kNoParent : parent->second,
                     read.iImage, static_cast<std::size_t>(read.lParam)});
  }
  return nodes;
}

void TWinDialogWindow::ShowTreePictures(const TControl& tree, std::span<const int> pictures) {
  HWND window = WindowOf(tree);
  const std::vector<HTREEITEM> items = ItemsInTreeOrder(window);
  // Pictures go to items by their index in tree order, and the loop stops at whichever list is
  // shorter.
  for (std::size_t i = 0; i < items.size() && i < pictures.size(); ++i) {
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = items[i];
    item.iImage = item.iSelectedImage = pictures[i];
    SendMessageA(window, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Repainted at once, so the new pictures show without waiting for the message loop.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

std::optional<std::size_t> TWinDialogWindow::SelectedTreeNode(const TControl& tree) const {
  HWND window = WindowOf(tree);
  const HTREEITEM selected = TreeView_GetSelection(window);
  const std::vector<HTREEITEM> items = ItemsInTreeOrder(window);
  const auto found = std::find(items.begin(), items.end(), selected);
  // Gives no node when nothing is selected or the selection is not found in the tree.
  if (selected == nullptr || found == items.end()) return std::nullopt;
  return static_cast<std::size_t>(found - items.begin());
}

std::optional<dialogs::TFeatureMenuItem> TWinDialogWindow::ChooseFeatureState(dialogs::TScreenPoint at) {
  // The menu closes when the user clicks elsewhere only while its owner is in front.
  SetForegroundWindow(window_.Get());
  // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu is dismissed,
  // instead of posting it. TPM_NONOTIFY keeps the menu's messages away from the frame.
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      toolkit_.ImageLists().Popup(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x,
      at.y, 0, window_.Get(), nullptr));
  // Posting a message to the owner after the menu ends makes it switch away properly, so the next
  // menu again closes on a click elsewhere.
  PostMessageA(window_.Get(), WM_NULL, 0, 0);
  return TImageListPool::ItemOfCommand(command);
}

void TWinDialogWindow::ShowTicks(const TControl& list, const std::vector<bool>& ticks) {
  HWND window = WindowOf(list);
  for (std::size_t i = 0; i < ticks.size(); ++i)
    SendMessageA(window, LB_SETITEMDATA, i, ticks[i] ? 1 : 0);
  InvalidateRect(window, nullptr, FALSE);
}

std::vector<bool> TWinDialogWindow::Ticks(const TControl& list) const {
  HWND window = WindowOf(list);
  std::vector<bool> ticks;
  // One tick per item, read back from each item's data.
  const LRESULT count = SendMessageA(window, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    ticks.push_back(SendMessageA(window, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) != 0);
  return ticks;
}

void TWinDialogWindow::TreeClicked(const TLiveControl& tree) {
  const DWORD where = GetMessagePos();
  // GetMessagePos gives the position of the last message taken from the queue. The casts to short
  // keep the negative coordinates of screens left of or above the primary one.
  const POINT screen{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(tree.window, &hit.pt);
  TreeView_HitTest(tree.window, &hit);
  const HTREEITEM selected = TreeView_GetSelection(tree.window);
  // Only a click on the icon of the item that is already selected counts, so a click that merely
  // selects an item is not reported.
  if (hit.hItem == nullptr || hit.hItem != selected || (hit.flags & TVHT_ONITEMICON) == 0 || events_ == nullptr) return;
  const std::vector<HTREEITEM> items = ItemsInTreeOrder(tree.window);
  const auto node = static_cast<std::size_t>(std::find(items.begin(), items.end(), selected) - items.begin());
  // The node is reported by its index in tree order, together with the screen point where the
  // click was made.
  events_->PictureReleased(*tree.control, node, {screen.x, screen.y});
}

}  // namespace corvane
