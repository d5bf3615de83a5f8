/*
 * Shows the language-selection dialog and reads the user's default language. Choose passes a
 * TLanguageDialogState through DialogBoxIndirectParamA with an empty in-memory template.
 * LanguageDialogProc stores that state in DWLP_USER on WM_INITDIALOG, and BuildDialog creates the
 * caption, icon, prompt, combo and buttons in pixels. OK records the combo's selection, and Cancel
 * leaves it empty.
 */
#include "platform/launcher/language_dialog.h"

#include <windows.h>

#include <stdexcept>

#include "launcher/language_codes.h"
#include "platform/ui/window_kit.h"

namespace corvane {
namespace {

// Client size in pixels, passed to CentreOnScreen.
constexpr int kClientWidth = 241, kClientHeight = 127;
constexpr int kLangComboId = 101;
constexpr int kComboDropHeight = 200;  // the list that drops down below the combo
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// What the dialog procedure works with, from WM_INITDIALOG to EndDialog.
struct TLanguageDialogState {
  // References into Choose's arguments; the state lives on Choose's stack for exactly as long as
  // the modal dialog.
  const std::vector<std::string>& languages;
  std::size_t preselected;
  const TMessageTable& messages;
  // font and picture are owned here, so the controls' font and icon stay valid until Choose
  // returns.
  TGdiHandle font;
  TIconHandle picture;
  // Empty unless OK was pressed with an item selected.
  std::optional<std::size_t> choice;
};

// An empty dialog: the controls are created in pixels, as the form lays
// them out, rather than in dialog units.
struct alignas(DWORD) TEmptyDialogTemplate {
  // cdit stays zero from value initialisation, so the template has no controls. The three zero
  // WORDs mean no menu, the predefined dialog class and an empty title; BuildDialog sets the
  // caption later.
  DLGTEMPLATE dialog;
  WORD menu = 0;
  WORD windowClass = 0;
  WORD title = 0;
};

void BuildDialog(HWND dialog, TLanguageDialogState& state) {
  const TMessageTable& messages = state.messages;
  SetWindowTextA(dialog, messages.Text(TMessage::SelectLanguageCaption).c_str());
  CentreOnScreen(dialog, kClientWidth, kClientHeight);
  state.font = CreateDialogFont();
  const auto font = static_cast<HFONT>(state.font.Get());

  HWND picture = AddControl(dialog, font, "STATIC", "", SS_ICON, -1, {16, 16, 40, 40});
  // The shared system icon is copied at a scaled size, so the static control shows an icon that
  // state.picture owns and releases.
  const int iconSize = Scaled(24);
  state.picture.Reset(
      static_cast<HICON>(CopyImage(LoadIcon(nullptr, IDI_QUESTION), IMAGE_ICON, iconSize, iconSize, 0)));
  SendMessageA(picture, STM_SETICON, reinterpret_cast<WPARAM>(state.picture.Get()), 0);
  AddControl(dialog, font, "STATIC", messages.Text(TMessage::SelectLanguagePrompt), SS_LEFT, -1,
             {56, 16, 225, 49});  // Label1
  HWND combo = AddControl(dialog, font, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kLangComboId,
                          {56, 56, 225, 56 + kComboDropHeight});  // LangCombo
  for (const std::string& language : state.languages) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(language.c_str()));
  }
  // If preselected is past the end, the combo has no selection; OK then reads CB_ERR and choice
  // stays empty.
  SendMessageA(combo, CB_SETCURSEL, state.preselected, 0);
  AddControl(dialog, font, "BUTTON", messages.Text(TMessage::Ok), BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK,
             {72, 88, 147, 113});  // BitBtn1
  AddControl(dialog, font, "BUTTON", messages.Text(TMessage::Cancel), BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL,
             {152, 88, 227, 113});  // BitBtn2
  SetFocus(combo);
  SetForegroundWindow(dialog);
}

INT_PTR CALLBACK LanguageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // state is null for messages that arrive before WM_INITDIALOG. Only WM_COMMAND dereferences it,
  // and that comes after.
  auto* state = reinterpret_cast<TLanguageDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      BuildDialog(dialog, *reinterpret_cast<TLanguageDialogState*>(lParam));
      return FALSE;  // the combo has the focus already
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // Paints the dialog and its static controls white.
      SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        const LRESULT selected = SendDlgItemMessageA(dialog, kLangComboId, CB_GETCURSEL, 0, 0);
        if (selected != CB_ERR) state->choice = static_cast<std::size_t>(selected);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<std::size_t> TWinLanguagePrompt::Choose(const std::vector<std::string>& languages,
                                                      std::size_t preselected, const TMessageTable& messages) {
  TEmptyDialogTemplate layout{};
  layout.dialog.style = kDialogStyle;
  layout.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;
  TLanguageDialogState state{languages, preselected, messages, {}, {}, std::nullopt};
  const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &layout.dialog, nullptr, LanguageDialogProc,
                                                 reinterpret_cast<LPARAM>(&state));
  // IDOK and IDCANCEL are both nonzero, so -1 and 0 can only mean the dialog failed to appear.
  if (result == -1 || result == 0) {
    throw std::runtime_error("Unable to show the language selection dialog (error " + std::to_string(GetLastError()) +
                             ")");
  }
  // Cancel or closing the dialog gives no choice even if the combo had a selection.
  return result == IDOK ? state.choice : std::nullopt;
}

unsigned UserDefaultLanguage() {
  // The first call, with no buffer, returns the size needed including the terminating NUL. For
  // example, a four-character value gives a size of 5, and the text is resized to 4.
  const int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, nullptr, 0);
  // 0 stands for no language when the locale cannot be read.
  if (size <= 0) return 0;
  std::string text(static_cast<std::size_t>(size), '\0');
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, text.data(), size) <= 0) return 0;
  text.resize(static_cast<std::size_t>(size - 1));  // without the terminating NUL
  return LanguageOfLocaleText(text);
}

}  // namespace corvane
