/*
 * Describes each supported form control class as a table row: its window class, a function
 * deriving style bits from the control's properties, an extended style, an update function that
 * pushes property values into the live window, an optional painter and its event kind. Property
 * values are read as text; integers default to 0 and booleans are true only for the exact text
 * "True". Update functions take the name of the property just written, or an empty name for a full
 * refresh, and test it through Touches. Styles that hold only from creation are applied by
 * rebuilding the window in place through Recreate.
 */
#include "platform/dialogs/control_kinds.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <string>

#include "core/text_lines.h"
#include "core/text_rules.h"
#include "platform/dialogs/form_pictures.h"
#include "platform/dialogs/html_viewer.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/ui/window_kit.h"

namespace corvane {

// An absent property gives an empty view; the view points into the slot's text, so it holds only
// while that text is unchanged.
std::string_view TLiveControl::Text(std::string_view property) const {
  const dialogs::TPropertySlot* slot = control->Find(property);
  return slot != nullptr ? std::string_view(slot->text) : std::string_view();
}

// Absent or unparsable text gives 0; "abc" gives 0.
int TLiveControl::Integer(std::string_view property) const { return ParseDecimalInteger(Text(property)).value_or(0); }

// The comparison is exact and case-sensitive, so "true" reads as false.
bool TLiveControl::Boolean(std::string_view property) const { return Text(property) == "True"; }

// The comparison ignores case; an absent property equals only an empty value.
bool TLiveControl::Is(std::string_view property, std::string_view value) const {
  return EqualIgnoringCase(Text(property), value);
}

// An empty written name stands for a full refresh, so every property counts as touched.
bool Touches(std::string_view written, std::string_view property) {
  return written.empty() || EqualIgnoringCase(written, property);
}

namespace {

// Only a changed text is set: setting it again would move the caret and
// repaint for nothing.
void ShowText(HWND window, std::string_view text) {
  if (WindowText(window) != text) SetWindowTextA(window, std::string(text).c_str());
}

// Any other Alignment, or none, gives left.
DWORD TextAlignment(const TLiveControl& c, DWORD left, DWORD right, DWORD centre) {
  if (c.Is("Alignment", "taRightJustify")) return right;
  if (c.Is("Alignment", "taCenter")) return centre;
  return left;
}

DWORD ScrollBars(const TLiveControl& c) {
  if (c.Is("ScrollBars", "ssBoth")) return WS_HSCROLL | WS_VSCROLL;
  if (c.Is("ScrollBars", "ssVertical")) return WS_VSCROLL;
  if (c.Is("ScrollBars", "ssHorizontal")) return WS_HSCROLL;
  return 0;
}

DWORD Border(const TLiveControl& c) { return c.Is("BorderStyle", "bsSingle") ? WS_BORDER : 0; }

// "#" followed by a decimal code gives that character, so "#42" gives the character with code 42;
// a lone "#" is itself; any other text gives its first character. "#x" gives 0.
char PasswordCharOf(std::string_view text) {
  if (text.empty()) return 0;
  if (text.front() == '#' && text.size() > 1) return static_cast<char>(ParseDecimalInteger(text.substr(1)).value_or(0));
  return text.front();
}

// Styles.
DWORD NoStyle(const TLiveControl&) { return 0; }
// WS_CLIPCHILDREN keeps the container's painting from drawing over its child controls.
DWORD ContainerStyle(const TLiveControl&) { return WS_CLIPCHILDREN; }

DWORD EditStyle(const TLiveControl& c) {
  // Without "bsNone", absence included, the edit gets a border.
  DWORD style = ES_AUTOHSCROLL | TextAlignment(c, ES_LEFT, ES_RIGHT, ES_CENTER);
  if (c.Is("CharCase", "ecUpperCase")) style |= ES_UPPERCASE;
  if (c.Is("CharCase", "ecLowerCase")) style |= ES_LOWERCASE;
  if (c.Is("BorderStyle", "bsNone")) return style;
  return style | WS_BORDER;
}

DWORD MemoStyle(const TLiveControl& c) {
  // Without WordWrap, long lines scroll sideways instead of wrapping.
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ScrollBars(c) | TextAlignment(c, ES_LEFT, ES_RIGHT, ES_CENTER);
  if (!c.Boolean("WordWrap")) style |= ES_AUTOHSCROLL;
  if (c.Boolean("WantReturns")) style |= ES_WANTRETURN;
  return style;
}

// ES_SAVESEL keeps the selection when the control loses focus.
DWORD RichEditStyle(const TLiveControl& c) { return MemoStyle(c) | ES_SAVESEL; }

DWORD ButtonStyle(const TLiveControl& c) {
  // BS_MULTILINE lets a long caption wrap onto more lines.
  return (c.Boolean("Default") ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_MULTILINE;
}

DWORD SpeedButtonStyle(const TLiveControl& c) { return BS_PUSHBUTTON | (c.Boolean("Flat") ? BS_FLAT : 0); }

DWORD CheckStyle(const TLiveControl& c) {
  // Left-justified alignment puts the text left of the box and aligns it right, next to the box.
  DWORD style = c.Boolean("AllowGrayed") ? BS_AUTO3STATE : BS_AUTOCHECKBOX;
  if (c.Is("Alignment", "taLeftJustify")) style |= BS_LEFTTEXT | BS_RIGHT;
  return style | (c.Boolean("WordWrap") ? BS_MULTILINE : 0);
}

DWORD RadioStyle(const TLiveControl& c) {
  DWORD style = BS_RADIOBUTTON;  // the dialog unchecks the others of the parent
  if (c.Is("Alignment", "taLeftJustify")) style |= BS_LEFTTEXT | BS_RIGHT;
  return style | (c.Boolean("WordWrap") ? BS_MULTILINE : 0);
}

DWORD ListStyle(const TLiveControl& c) {
  DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | Border(c);
  if (c.Boolean("Sorted")) style |= LBS_SORT;
  if (c.Boolean("MultiSelect")) style |= LBS_EXTENDEDSEL;
  // A positive Columns gives a multi-column list, which scrolls sideways.
  if (c.Integer("Columns") > 0) style |= LBS_MULTICOLUMN | WS_HSCROLL;
  return style;
}

DWORD CheckListStyle(const TLiveControl& c) {
  // LBS_SORT is removed and the list is owner drawn with strings, so the dialog draws the ticks
  // while item texts stay readable.
  return (ListStyle(c) & ~static_cast<DWORD>(LBS_SORT)) | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
}

// Sorting, multiple selection and columns are not taken from the properties here.
DWORD FileListStyle(const TLiveControl& c) { return LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | Border(c); }

// Only csSimple and csDropDown are matched; any other Style, absence included, gives a drop-down
// list.
DWORD ComboStyle(const TLiveControl& c) {
  DWORD style = WS_VSCROLL | CBS_AUTOHSCROLL | (c.Boolean("Sorted") ? CBS_SORT : 0);
  if (c.Is("Style", "csSimple")) return style | CBS_SIMPLE;
  if (c.Is("Style", "csDropDown")) return style | CBS_DROPDOWN;
  return style | CBS_DROPDOWNLIST;
}

DWORD ListComboStyle(const TLiveControl&) { return WS_VSCROLL | CBS_DROPDOWNLIST; }

DWORD StaticTextStyle(const TLiveControl& c) {
  DWORD style = SS_NOTIFY | TextAlignment(c, SS_LEFT, SS_RIGHT, SS_CENTER);
  // With ShowAccelChar false, an "&" in the caption is shown as is.
  if (!c.Boolean("ShowAccelChar")) style |= SS_NOPREFIX;
  if (c.Is("BorderStyle", "sbsSunken")) style |= SS_SUNKEN;
  if (c.Is("BorderStyle", "sbsSingle")) style |= WS_BORDER;
  return style;
}

DWORD TrackBarStyle(const TLiveControl& c) {
  // Horizontal unless trVertical; tsNone removes the marks, tsAuto puts one at every Frequency,
  // and any other style leaves the control's default marks.
  DWORD style = c.Is("Orientation", "trVertical") ? TBS_VERT : TBS_HORZ;
  if (c.Is("TickStyle", "tsNone")) return style | TBS_NOTICKS;
  return style | (c.Is("TickStyle", "tsAuto") ? TBS_AUTOTICKS : 0);
}

DWORD ProgressStyle(const TLiveControl& c) {
  return (c.Boolean("Smooth") ? PBS_SMOOTH : 0) | (c.Is("Orientation", "pbVertical") ? PBS_VERTICAL : 0);
}

DWORD UpDownStyle(const TLiveControl& c) {
  DWORD style = UDS_ARROWKEYS | (c.Is("Orientation", "udHorizontal") ? UDS_HORZ : 0);
  if (c.Boolean("Wrap")) style |= UDS_WRAP;
  // Thousands must be "True" to keep separators in the buddy's number.
  if (!c.Boolean("Thousands")) style |= UDS_NOTHOUSANDS;
  // The up-down writes its position into a buddy only when Associate names one.
  return style | (c.Text("Associate").empty() ? 0 : UDS_SETBUDDYINT);
}

DWORD AnimateStyle(const TLiveControl& c) {
  return (c.Boolean("Center") ? ACS_CENTER : 0) | (c.Boolean("Transparent") ? ACS_TRANSPARENT : 0);
}

DWORD TreeStyle(const TLiveControl& c) {
  DWORD style = Border(c);
  if (c.Boolean("ShowLines")) style |= TVS_HASLINES;
  if (c.Boolean("ShowRoot")) style |= TVS_LINESATROOT;
  if (c.Boolean("ShowButtons")) style |= TVS_HASBUTTONS;
  // HideSelection and ReadOnly work inversely: false shows the selection always and allows label
  // editing.
  if (!c.Boolean("HideSelection")) style |= TVS_SHOWSELALWAYS;
  if (!c.Boolean("ReadOnly")) style |= TVS_EDITLABELS;
  return style;
}

DWORD ShellTreeStyle(const TLiveControl& c) {
  return Border(c) | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
         (c.Boolean("HideSelection") ? 0 : TVS_SHOWSELALWAYS);
}

DWORD ShellListStyle(const TLiveControl& c) {
  return Border(c) | LVS_LIST | LVS_SINGLESEL | LVS_SHAREIMAGELISTS |
         (c.Boolean("HideSelection") ? 0 : LVS_SHOWSELALWAYS);
}

// Some styles hold only from a window's creation on (a list's sorting, a
// combo's kind): the window is made again in its place, with its id, font
// and place in the tab order, and shows the properties afresh.
void Recreate(TLiveControl& c) {
  // Recreate rebuilds the window with its current style. Other windows may still hold the old
  // handle until c.window is replaced below.
  HWND old = c.window;
  HWND parent = GetParent(old);
  // Child, visibility, disabled state and tab stop are carried over; every other bit comes fresh
  // from the kind, so clearing Sorted really drops LBS_SORT.
  constexpr DWORD kKept = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | WS_DISABLED | WS_TABSTOP;
  const DWORD style = (static_cast<DWORD>(GetWindowLongPtrA(old, GWL_STYLE)) & kKept) | c.kind->style(c);
  RECT place{};
  GetWindowRect(old, &place);  // a combo's without its dropped list
  // A combo's rectangle covers only its edit part, while a new combo's height includes its list,
  // so the scaled list height is added back.
  if (c.kind->windowClass == std::string_view(WC_COMBOBOXA))
    place.bottom +=
        c.dialog->Scale(DroppedListHeight(c.Text("Style"), c.Integer("ItemHeight"), c.Integer("DropDownCount")));
  // Screen coordinates become the parent's client coordinates, which CreateWindowExA needs for a
  // child.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  HWND made = CreateWindowExA(static_cast<DWORD>(GetWindowLongPtrA(old, GWL_EXSTYLE)), c.kind->windowClass, "", style,
                              place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), GetModuleHandleA(nullptr), nullptr);
  if (made == nullptr) return;  // the old window stays, as it was
  // Placing the new window right after the old one in the z order keeps its place in the tab
  // order.
  SetWindowPos(made, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The font is taken from the old window before that window is destroyed.
  SendMessageA(made, WM_SETFONT, static_cast<WPARAM>(SendMessageA(old, WM_GETFONT, 0, 0)), FALSE);
  DestroyWindow(old);
  c.window = made;
  // The new window starts blank, so a full refresh refills items, text and options.
  c.kind->update(c, "");
}
DWORD HtmlViewerStyle(const TLiveControl&) { return WS_VSCROLL; }

// Updates.
void UpdatePainted(TLiveControl& c, std::string_view) { InvalidateRect(c.window, nullptr, FALSE); }

void UpdateCaption(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Caption")) ShowText(c.window, c.Text("Caption"));
}

void UpdatePaintedCaption(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Caption")) ShowText(c.window, c.Text("Caption"));  // for readers of the window
  InvalidateRect(c.window, nullptr, FALSE);
}

// The bitmap is rebuilt only when Picture is written or on a full refresh; the window is repainted
// either way.
void UpdatePicture(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Picture")) c.picture = BitmapOfPicture(c.control->Find("Picture")->text);
  InvalidateRect(c.window, nullptr, FALSE);
}

// The dialog is reshaped at most once, on the first shaping property that counts as touched.
void UpdateFormShape(TLiveControl& c, std::string_view p) {
  UpdatePicture(c, p);
  for (std::string_view shaping : {"Picture", "Visible", "Stretch", "Proportional", "Center"})
    if (Touches(p, shaping)) return ShapeDialog(c);
}

void UpdateEdit(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Text")) ShowText(c.window, c.Text("Text"));
  // MaxLength 0 or absent lifts the limit to the system maximum.
  if (Touches(p, "MaxLength")) SendMessageA(c.window, EM_LIMITTEXT, static_cast<WPARAM>(c.Integer("MaxLength")), 0);
  if (Touches(p, "ReadOnly")) SendMessageA(c.window, EM_SETREADONLY, c.Boolean("ReadOnly"), 0);
  if (Touches(p, "PasswordChar")) {
    SendMessageA(c.window, EM_SETPASSWORDCHAR, static_cast<unsigned char>(PasswordCharOf(c.Text("PasswordChar"))), 0);
    // Erasing the background keeps no old characters, masked or plain, on screen.
    InvalidateRect(c.window, nullptr, TRUE);
  }
}

// A memo's Text and Lines are the same content seen two ways.
std::string_view MemoContent(const TLiveControl& c, std::string_view p) {
  // On a full refresh Lines wins when not empty, else Text; a single written property shows its
  // own value.
  if (p.empty()) return c.Text(c.Text("Lines").empty() ? "Text" : "Lines");
  return c.Text(p);
}

void UpdateMemoOptions(TLiveControl& c, std::string_view p) {
  if (Touches(p, "MaxLength")) SendMessageA(c.window, EM_LIMITTEXT, static_cast<WPARAM>(c.Integer("MaxLength")), 0);
  if (Touches(p, "ReadOnly")) SendMessageA(c.window, EM_SETREADONLY, c.Boolean("ReadOnly"), 0);
}

bool TouchesContent(std::string_view p) { return Touches(p, "Text") || Touches(p, "Lines"); }

void UpdateMemo(TLiveControl& c, std::string_view p) {
  if (TouchesContent(p)) ShowText(c.window, MemoContent(c, p));
  UpdateMemoOptions(c, p);
}

// The rich edit calls this repeatedly; each call copies up to most bytes from the rest and
// advances it. With 10000 bytes and 4096 asked each time it gives 4096, 4096, 1808, then 0, which
// ends the stream.
DWORD CALLBACK ReadRichText(DWORD_PTR cookie, LPBYTE buffer, LONG most, LONG* given) {
  auto& rest = *reinterpret_cast<std::string_view*>(cookie);
  const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(std::max<LONG>(most, 0)));
  std::copy_n(rest.data(), count, buffer);
  rest.remove_prefix(count);
  *given = static_cast<LONG>(count);
  return 0;
}

// Rich text goes through the rich edit's own reader; its plain text is what
// the window then holds, so it is never compared with the source.
bool ShowRichText(HWND window, std::string_view text) {
  // Only text starting with "{\rtf" is taken as RTF; anything else is shown as plain text.
  if (!text.starts_with("{\\rtf")) return false;
  std::string_view rest = text;
  EDITSTREAM stream{};
  // The cookie points at a local view; EM_STREAMIN reads it all before returning, so the view
  // outlives every callback.
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rest);
  stream.pfnCallback = ReadRichText;
  SendMessageA(window, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  return true;
}

void UpdateRichEdit(TLiveControl& c, std::string_view p) {
  if (TouchesContent(p) && !ShowRichText(c.window, MemoContent(c, p))) ShowText(c.window, MemoContent(c, p));
  UpdateMemoOptions(c, p);
  if (Touches(p, "Color"))
    SendMessageA(c.window, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(c.dialog->BackgroundOf(*c.control)));
  // The text colour is applied to all the text, including on a full refresh.
  if (Touches(p, "Font.Color") || p.empty()) {
    CHARFORMAT2A format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.crTextColor = c.dialog->TextColorOf(*c.control);
    SendMessageA(c.window, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  }
}

void UpdateHtmlViewer(TLiveControl& c, std::string_view p) {
  // Without a viewer behind the window nothing is updated.
  TWinHtmlViewer* viewer = HtmlViewerOf(c.window);
  if (viewer == nullptr) return;
  // The error sink is set only on a full refresh and keeps the dialog pointer.
  if (p.empty()) viewer->KeepErrorsWith([dialog = c.dialog](std::exception_ptr error) { dialog->KeepError(error); });
  if (Touches(p, "DefFontName") || Touches(p, "DefFontSize"))
    viewer->SetDefaultFont(std::string(c.Text("DefFontName")), c.Integer("DefFontSize"), c.dialog->Toolkit().Dpi());
}

void UpdateButton(TLiveControl& c, std::string_view p) {
  UpdateCaption(c, p);
  // BM_SETSTYLE switches between default and plain push button without a rebuild; TRUE redraws it.
  if (Touches(p, "Default")) SendMessageA(c.window, BM_SETSTYLE, ButtonStyle(c), TRUE);
}

void UpdateGlyphButton(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Caption")) ShowText(c.window, c.Text("Caption"));
  // Default is applied only when the control has that property.
  if (Touches(p, "Default") && c.control->Find("Default") != nullptr)
    SendMessageA(c.window, BM_SETSTYLE, ButtonStyle(c), TRUE);
  if (Touches(p, "Glyph") || Touches(p, "NumGlyphs")) {
    // The previous image list is freed before the new one is built.
    c.dialog->Toolkit().FreeImages(c.images);
    c.picture = BitmapOfGlyph(c.control->Find("Glyph")->text);
    // A glyph that yields no bitmap gives no image list; NumGlyphs is at least 1.
    c.images = c.picture ? c.dialog->Toolkit().GlyphImages(static_cast<HBITMAP>(c.picture.Get()),
                                                           std::max(1, c.Integer("NumGlyphs")))
                         : nullptr;
    // Margins of 4 pixels on the left and the right; the glyph sits left unless Layout says
    // otherwise.
    BUTTON_IMAGELIST list{static_cast<HIMAGELIST>(c.images), {4, 0, 4, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    if (c.Is("Layout", "blGlyphRight")) list.uAlign = BUTTON_IMAGELIST_ALIGN_RIGHT;
    if (c.Is("Layout", "blGlyphTop")) list.uAlign = BUTTON_IMAGELIST_ALIGN_TOP;
    if (c.Is("Layout", "blGlyphBottom")) list.uAlign = BUTTON_IMAGELIST_ALIGN_BOTTOM;
    if (c.images) SendMessageA(c.window, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
  }
  // Down keeps the button drawn as pushed.
  if (Touches(p, "Down")) SendMessageA(c.window, BM_SETSTATE, c.Boolean("Down"), 0);
}

void UpdateCheck(TLiveControl& c, std::string_view p) {
  UpdateCaption(c, p);
  if (Touches(p, "Checked") || Touches(p, "State")) {
    // Checked decides, except that cbGrayed wins when State counts as touched; on a full refresh
    // with State cbGrayed the box is indeterminate whatever Checked says.
    WPARAM state = c.Boolean("Checked") ? BST_CHECKED : BST_UNCHECKED;
    if (Touches(p, "State") && c.Is("State", "cbGrayed")) state = BST_INDETERMINATE;
    SendMessageA(c.window, BM_SETCHECK, state, 0);
  }
}

// A check list draws its own ticks on a window of its own making: it keeps
// its window.
void UpdateListContent(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Items")) {
    // The list is emptied and refilled, one item per line of Items.
    SendMessageA(c.window, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : SplitTextLines(c.Text("Items")))
      SendMessageA(c.window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  if (Touches(p, "ItemHeight") && c.Integer("ItemHeight") > 0)
    SendMessageA(c.window, LB_SETITEMHEIGHT, 0, c.dialog->Scale(c.Integer("ItemHeight")));
  if (Touches(p, "Columns") && c.Integer("Columns") > 0) {
    RECT client{};
    GetClientRect(c.window, &client);
    // Columns share the client width: 300 pixels over 3 columns gives 100 each.
    SendMessageA(c.window, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(client.right / c.Integer("Columns")), 0);
  }
  // The selection is set again after refilling; an absent ItemIndex selects the first item.
  if (Touches(p, "Items") || Touches(p, "ItemIndex"))
    SendMessageA(c.window, LB_SETCURSEL, static_cast<WPARAM>(c.Integer("ItemIndex")), 0);
}

void UpdateList(TLiveControl& c, std::string_view p) {
  // A full refresh never rebuilds, which keeps Recreate's own full refresh from rebuilding again.
  if (!p.empty() && (Touches(p, "Sorted") || Touches(p, "MultiSelect") || Touches(p, "Columns"))) return Recreate(c);
  UpdateListContent(c, p);
}

void UpdateCombo(TLiveControl& c, std::string_view p) {
  // As for lists, only a single written Style or Sorted rebuilds, never a full refresh.
  if (!p.empty() && (Touches(p, "Style") || Touches(p, "Sorted"))) return Recreate(c);
  if (Touches(p, "Items")) {
    SendMessageA(c.window, CB_RESETCONTENT, 0, 0);
    for (const std::string& line : SplitTextLines(c.Text("Items")))
      SendMessageA(c.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  if (Touches(p, "MaxLength")) SendMessageA(c.window, CB_LIMITTEXT, static_cast<WPARAM>(c.Integer("MaxLength")), 0);
  if (Touches(p, "Items") || Touches(p, "ItemIndex")) {
    SendMessageA(c.window, CB_SETCURSEL, static_cast<WPARAM>(c.Integer("ItemIndex")), 0);
  }
  // Text is applied when written directly, and on a full refresh only when no item index is
  // chosen.
  if (Touches(p, "Text") && (!p.empty() || c.Integer("ItemIndex") < 0)) {
    const std::string text(c.Text("Text"));
    // -1 searches the whole list for an item equal to the text.
    const auto found =
        SendMessageA(c.window, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (found != CB_ERR)
      SendMessageA(c.window, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    else
      ShowText(c.window, text);  // a drop-down list shows only its items
  }
}

void UpdateTrackBar(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Min") || Touches(p, "Max")) {
    // The minimum is set without a redraw and the maximum with one, so the control repaints once.
    SendMessageA(c.window, TBM_SETRANGEMIN, FALSE, c.Integer("Min"));
    SendMessageA(c.window, TBM_SETRANGEMAX, TRUE, c.Integer("Max"));
  }
  if (Touches(p, "Frequency")) SendMessageA(c.window, TBM_SETTICFREQ, static_cast<WPARAM>(c.Integer("Frequency")), 0);
  if (Touches(p, "LineSize")) SendMessageA(c.window, TBM_SETLINESIZE, 0, c.Integer("LineSize"));
  if (Touches(p, "PageSize")) SendMessageA(c.window, TBM_SETPAGESIZE, 0, c.Integer("PageSize"));
  // Position is sent again after a range change because the control keeps it inside the range.
  if (Touches(p, "Position") || Touches(p, "Min") || Touches(p, "Max"))
    SendMessageA(c.window, TBM_SETPOS, TRUE, c.Integer("Position"));
}

void UpdateProgressBar(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Min") || Touches(p, "Max"))
    SendMessageA(c.window, PBM_SETRANGE32, static_cast<WPARAM>(c.Integer("Min")), c.Integer("Max"));
  if (Touches(p, "Step")) SendMessageA(c.window, PBM_SETSTEP, static_cast<WPARAM>(c.Integer("Step")), 0);
  if (Touches(p, "Position") || Touches(p, "Min") || Touches(p, "Max"))
    SendMessageA(c.window, PBM_SETPOS, static_cast<WPARAM>(c.Integer("Position")), 0);
}

void UpdateUpDown(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Associate")) {
    // The buddy is found by name, ignoring case; if several controls match, the last one wins, and
    // an empty Associate leaves any buddy in place.
    for (const auto& other : c.dialog->Controls()) {
      if (!c.Text("Associate").empty() && EqualIgnoringCase(other->control->Name(), c.Text("Associate")))
        SendMessageA(c.window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other->window), 0);
    }
  }
  if (Touches(p, "Min") || Touches(p, "Max"))
    SendMessageA(c.window, UDM_SETRANGE32, static_cast<WPARAM>(c.Integer("Min")), c.Integer("Max"));
  if (Touches(p, "Increment")) {
    // A single step, active from the start, moves by Increment, which is at least 1.
    UDACCEL step{0, static_cast<UINT>(std::max(1, c.Integer("Increment")))};
    SendMessageA(c.window, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
  }
  // Position is sent again after a new range or buddy so the buddy shows it.
  if (Touches(p, "Position") || Touches(p, "Min") || Touches(p, "Max") || Touches(p, "Associate"))
    SendMessageA(c.window, UDM_SETPOS32, 0, c.Integer("Position"));
}

// The system's animations, in the order of the CommonAVI choices.
constexpr int kCommonAvis[] = {0, 150, 151, 152, 160, 161, 162, 163, 164};
// Names and resources are paired by index; index 0 has no resource and the loop below skips it.
constexpr const char* kCommonAviNames[] = {"aviNone",         "aviFindFolder",   "aviFindFile",
                                           "aviFindComputer", "aviCopyFiles",    "aviCopyFile",
                                           "aviRecycleFile",  "aviEmptyRecycle", "aviDeleteFile"};

void UpdateAnimate(TLiveControl& c, std::string_view p) {
  if (Touches(p, "CommonAVI") || Touches(p, "FileName")) {
    // Opening nothing closes the current clip first, so aviNone with no FileName leaves the
    // control empty.
    SendMessageA(c.window, ACM_OPENA, 0, 0);
    const std::string file(c.Text("FileName"));
    for (std::size_t i = 1; i < std::size(kCommonAvis); ++i) {
      // Common clips are loaded from shell32's resources.
      if (c.Is("CommonAVI", kCommonAviNames[i]))
        SendMessageA(c.window, ACM_OPENA, reinterpret_cast<WPARAM>(GetModuleHandleA("shell32.dll")),
                     reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(kCommonAvis[i])));
    }
    // The file is opened last, so a FileName takes over from a CommonAVI.
    if (!file.empty()) SendMessageA(c.window, ACM_OPENA, 0, reinterpret_cast<LPARAM>(file.c_str()));
  }
  if (Touches(p, "Active") || Touches(p, "CommonAVI") || Touches(p, "FileName")) {
    // Repetitions of 0 or less become -1, which repeats the clip without end; the clip plays from
    // frame 0 to its end.
    const int times = c.Integer("Repetitions") > 0 ? c.Integer("Repetitions") : -1;
    if (c.Boolean("Active"))
      SendMessageA(c.window, ACM_PLAY, static_cast<WPARAM>(times), MAKELONG(0, 0xFFFF));
    else
      SendMessageA(c.window, ACM_STOP, 0, 0);
  }
}

// Tree items are lines; each leading space or tab goes one level deeper.
void UpdateTree(TLiveControl& c, std::string_view p) {
  // Only Items builds the tree, so other properties leave it untouched.
  if (!Touches(p, "Items")) return;
  // Deleting TVI_ROOT removes every item.
  SendMessageA(c.window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  std::vector<HTREEITEM> levels;
  for (const std::string& line : SplitTextLines(c.Text("Items"))) {
    // Depth is the count of leading spaces and tabs; an all-blank line gets its full length as
    // depth and an empty text.
    const std::size_t depth = std::min(line.find_first_not_of(" \t"), line.size());
    std::string text = line.substr(depth);
    TVINSERTSTRUCTA insert{};
    // Depth is clamped to the known levels. For "A", " B", "   C", "D": A goes under the root, B
    // under A, C (depth 3, clamped to 2) under B, and D under the root.
    insert.hParent = std::min(depth, levels.size()) == 0 ? TVI_ROOT : levels[std::min(depth, levels.size()) - 1];
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    // The item takes a non-const text, which is why each line is copied.
    insert.item.pszText = text.data();
    auto item =
        reinterpret_cast<HTREEITEM>(SendMessageA(c.window, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // Deeper levels are dropped and the new item becomes the parent for the next level down.
    levels.resize(std::min(depth, levels.size()));
    levels.push_back(item);
  }
}

// These lists and combos are refilled only when a property they show is written or on a full
// refresh.
void UpdateFileList(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Directory") || Touches(p, "Mask") || Touches(p, "Drive")) FillFileList(c);
}
void UpdateDirectoryList(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Directory") || Touches(p, "Drive")) FillDirectoryList(c);
}
void UpdateDriveCombo(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Drive")) FillDriveCombo(c);
}
void UpdateFilterCombo(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Filter")) FillFilterCombo(c);
}
void UpdateShellTree(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Path")) FillShellTree(c);
}
void UpdateShellList(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Path")) FillShellList(c);
}
void UpdateShellCombo(TLiveControl& c, std::string_view p) {
  if (Touches(p, "Path")) FillShellCombo(c);
}

using E = TEventKind;

// The sunken client edge that edits, lists and trees get.
constexpr DWORD kEdge = WS_EX_CLIENTEDGE;

// FindControlKind returns the first row whose class name matches, ignoring case; returned pointers
// stay valid for the program's life.
const TControlKind kKinds[] = {
    {"TLabel", kPaintedClass, NoStyle, 0, UpdatePaintedCaption, PaintLabel, E::Click},
    {"TEdit", WC_EDITA, EditStyle, kEdge, UpdateEdit, nullptr, E::EditText, true},
    {"TMemo", WC_EDITA, MemoStyle, kEdge, UpdateMemo, nullptr, E::EditText, true},
    {"TButton", WC_BUTTONA, ButtonStyle, 0, UpdateButton, nullptr, E::Click, true},
    {"TRzCheckBox", WC_BUTTONA, CheckStyle, 0, UpdateCheck, nullptr, E::Check, true},
    {"TRzRadioButton", WC_BUTTONA, RadioStyle, 0, UpdateCheck, nullptr, E::Radio, true},
    {"TListBox", WC_LISTBOXA, ListStyle, kEdge, UpdateList, nullptr, E::ListIndex, true},
    {"TComboBox", WC_COMBOBOXA, ComboStyle, 0, UpdateCombo, nullptr, E::ComboText, true},
    {"TGroupBox", kContainerClass, ContainerStyle, WS_EX_CONTROLPARENT, UpdatePaintedCaption, PaintGroupBox},
    {"TPanel", kContainerClass, ContainerStyle, WS_EX_CONTROLPARENT, UpdatePaintedCaption, PaintPanel, E::Click},
    {"TBitBtn", WC_BUTTONA, ButtonStyle, 0, UpdateGlyphButton, nullptr, E::Click, true},
    {"TSpeedButton", WC_BUTTONA, SpeedButtonStyle, 0, UpdateGlyphButton, nullptr, E::Click},
    {"TMaskEdit", WC_EDITA, EditStyle, kEdge, UpdateEdit, nullptr, E::EditText, true},
    {"TImage", kPaintedClass, NoStyle, 0, UpdatePicture, PaintPicture, E::Click},
    {"TShape", kPaintedClass, NoStyle, 0, UpdatePainted, PaintShape, E::Click},
    {"TBevel", kPaintedClass, NoStyle, 0, UpdatePainted, PaintBevel},
    {"TStaticText", WC_STATICA, StaticTextStyle, 0, UpdateCaption, nullptr, E::Click},
    {"TGauge", kPaintedClass, NoStyle, 0, UpdatePainted, PaintGauge},
    {"TRichEdit", RICHEDIT_CLASSA, RichEditStyle, kEdge, UpdateRichEdit, nullptr, E::EditText, true},
    {"TTrackBar", TRACKBAR_CLASSA, TrackBarStyle, 0, UpdateTrackBar, nullptr, E::Position, true},
    {"TProgressBar", PROGRESS_CLASSA, ProgressStyle, 0, UpdateProgressBar},
    {"TUpDown", UPDOWN_CLASSA, UpDownStyle, 0, UpdateUpDown, nullptr, E::Position, true},
    {"TAnimate", ANIMATE_CLASSA, AnimateStyle, 0, UpdateAnimate},
    {"TCheckListBox", WC_LISTBOXA, CheckListStyle, kEdge, UpdateListContent, nullptr, E::ListIndex, true},
    {"TTreeView", WC_TREEVIEWA, TreeStyle, kEdge, UpdateTree, nullptr, E::TreeSelect, true},
    {"THTMLViewer", kHtmlViewerClass, HtmlViewerStyle, kEdge, UpdateHtmlViewer, nullptr, E::None, true},
    {"TFileListBox", WC_LISTBOXA, FileListStyle, kEdge, UpdateFileList, nullptr, E::ListIndex, true},
    {"TDirectoryListBox", WC_LISTBOXA, FileListStyle, kEdge, UpdateDirectoryList, nullptr, E::ListIndex, true},
    {"TDriveComboBox", WC_COMBOBOXA, ListComboStyle, 0, UpdateDriveCombo, nullptr, E::ComboText, true},
    {"TFilterComboBox", WC_COMBOBOXA, ListComboStyle, 0, UpdateFilterCombo, nullptr, E::ComboText, true},
    {"TPTShellTree", WC_TREEVIEWA, ShellTreeStyle, kEdge, UpdateShellTree, nullptr, E::TreeSelect, true},
    {"TPTShellList", WC_LISTVIEWA, ShellListStyle, kEdge, UpdateShellList, nullptr, E::None, true},
    {"TPTShellCombo", WC_COMBOBOXA, ListComboStyle, 0, UpdateShellCombo, nullptr, E::ComboText, true},
    {"TFlashFrame", kContainerClass, ContainerStyle, WS_EX_CONTROLPARENT, UpdatePaintedCaption, PaintPanel},
    {"TRzFormShape", kPaintedClass, NoStyle, 0, UpdateFormShape, PaintFormShape},
    {"TRzBmpButton", WC_BUTTONA, ButtonStyle, 0, UpdateGlyphButton, nullptr, E::Click, true},
};

}  // namespace

// A simple combo has no dropped list; otherwise at least 8 rows of at least 13 units. ItemHeight 0
// with DropDownCount 0 gives 13*8 = 104, and 20 with 10 gives 200, before the caller scales it.
int DroppedListHeight(std::string_view style, int itemHeight, int dropDownCount) {
  if (EqualIgnoringCase(style, "csSimple")) return 0;
  return std::max(itemHeight, 13) * std::max(dropDownCount, 8);
}

// A linear search; an unknown class name gives null.
const TControlKind* FindControlKind(std::string_view className) {
  for (const TControlKind& kind : kKinds) {
    if (EqualIgnoringCase(kind.className, className)) return &kind;
  }
  return nullptr;
}

}  // namespace corvane
