/*
 * Builds the three retry dialogs at run time from control tables laid out at 96 DPI rather than
 * from dialog resources. Each public method fills a TRetryDialogState with a layout, the message
 * table, the owner and any edit texts, and shows it modally through ShowPixelDialog. The dialog
 * procedure keeps that state in DWLP_USER, creates the controls on WM_INITDIALOG and copies the
 * edit texts and the radio choice back only when OK is pressed; the method then reads its answer
 * from the state.
 */
#include "platform/media/retry_dialogs.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/window_kit.h"

namespace corvane {
namespace {

constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Edit ids, in the order RetryWithProxy lists them in the state and reads them back by position.
constexpr int kServerId = 101, kPortId = 102, kUserId = 103, kPasswordId = 104;
// The radio pair needs adjacent ids, since CheckRadioButton works on the range between them.
constexpr int kFirstChoiceId = 111, kSecondChoiceId = 112;

struct TControl {
  const char* windowClass;
  TMessage text;  // Blank54: none
  DWORD style;
  int id;
  RECT layout;  // at 96 DPI
};

struct TLayout {
  TMessage caption;
  int clientWidth;
  int clientHeight;
  std::vector<TControl> controls;
};

// What the dialog procedure works with, from WM_INITDIALOG to EndDialog.
struct TRetryDialogState {
  const TLayout& layout;
  const TMessageTable& messages;
  HWND owner;
  std::vector<std::pair<int, std::string>> edits;  // id and text: shown, then as the user left them
  // Stays true on cancel, since only OK reads the radio buttons.
  bool firstChoice = true;
  // Holds the controls' font in the state, which outlives the dialog window.
  TGdiHandle font;
};

// A 75 by 25 button at x, y; WS_TABSTOP is always added to the given style.
TControl Buttons(int y, TMessage text, DWORD style, int id, int x) {
  return {"BUTTON", text, style | WS_TABSTOP, id, {x, y, x + 75, y + 25}};
}

// TkelProxy: the proxy group between the question and the note.
const TLayout& ProxyLayout() {
  // Built once on first use; the edits carry no text here because BuildDialog fills them from the
  // state.
  static const TLayout layout{TMessage::RetryDownloadCaption,
                              360,
                              275,
                              {
                                  {"STATIC", TMessage::RetryDownloadQuestion, kLabel, -1, {16, 12, 344, 42}},
                                  {"BUTTON", TMessage::ProxyInformation, BS_GROUPBOX, -1, {16, 48, 344, 178}},
                                  {"STATIC", TMessage::ProxyServer, kLabel, -1, {28, 72, 128, 88}},
                                  {"EDIT", TMessage::Blank54, kEdit, kServerId, {132, 68, 332, 89}},
                                  {"STATIC", TMessage::ProxyPort, kLabel, -1, {28, 99, 128, 115}},
                                  {"EDIT", TMessage::Blank54, kEdit | ES_NUMBER, kPortId, {132, 95, 192, 116}},
                                  {"STATIC", TMessage::ProxyUser, kLabel, -1, {28, 126, 128, 142}},
                                  {"EDIT", TMessage::Blank54, kEdit, kUserId, {132, 122, 332, 143}},
                                  {"STATIC", TMessage::ProxyPassword, kLabel, -1, {28, 153, 128, 169}},
                                  {"EDIT", TMessage::Blank54, kEdit | ES_PASSWORD, kPasswordId, {132, 149, 332, 170}},
                                  {"STATIC", TMessage::DownloadExitResumes, kLabel, -1, {16, 188, 344, 230}},
                                  Buttons(238, TMessage::Yes, BS_DEFPUSHBUTTON, IDOK, 188),
                                  Buttons(238, TMessage::No, BS_PUSHBUTTON, IDCANCEL, 269),
                              }};
  return layout;
}

// The two dialogs with a question, two choices and a note.
TLayout ChoiceLayout(TMessage caption, TMessage question, TMessage lead, TMessage first, TMessage second,
                     TMessage note) {
  std::vector<TControl> controls{
      {"STATIC", question, kLabel, -1, {16, 12, 344, 42}},
  };
  int y = 50;
  // Without a lead line everything below moves up 20 pixels: the extraction dialog's buttons sit
  // at 152 against 172 for the resume dialog.
  if (lead != TMessage::Blank54) {
    controls.push_back({"STATIC", lead, kLabel, -1, {16, y, 344, y + 16}});
    y += 20;
  }
  controls.push_back(
      {"BUTTON", first, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kFirstChoiceId, {28, y, 344, y + 18}});
  controls.push_back({"BUTTON", second, BS_AUTORADIOBUTTON, kSecondChoiceId, {28, y + 22, 344, y + 40}});
  y += 52;
  // Three lines: the longest note needs them.
  controls.push_back({"STATIC", note, kLabel, -1, {16, y, 344, y + 42}});
  y += 50;
  controls.push_back(Buttons(y, TMessage::Ok, BS_DEFPUSHBUTTON, IDOK, 188));
  controls.push_back(Buttons(y, TMessage::Cancel, BS_PUSHBUTTON, IDCANCEL, 269));
  // The client height leaves 12 pixels under the buttons, e.g. for the resume dialog y is 172,
  // buttons reach 197 and the height is 209.
  return {caption, 360, y + 37, std::move(controls)};
}

const TLayout& ResumeLayout() {
  static const TLayout layout =
      ChoiceLayout(TMessage::RetryDownloadCaption, TMessage::DownloadFailedCheckConnection, TMessage::WouldYouLike,
                   TMessage::ResumeBrokenDownload, TMessage::DownloadNewCopy, TMessage::DownloadCancelResumes);
  return layout;
}

const TLayout& ExtractLayout() {
  static const TLayout layout =
      ChoiceLayout(TMessage::RetryExtractionCaption, TMessage::RetryExtractionQuestion, TMessage::Blank54,
                   TMessage::DownloadFreshCopy, TMessage::ExtractAgain, TMessage::ExtractionExitPreserves);
  return layout;
}

// Reads with room for the terminating zero GetDlgItemTextA writes, then cuts it off.
std::string EditText(HWND dialog, int id) {
  const int length = GetWindowTextLengthA(GetDlgItem(dialog, id));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  GetDlgItemTextA(dialog, id, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void BuildDialog(HWND dialog, TRetryDialogState& state) {
  SetWindowTextA(dialog, state.messages.Text(state.layout.caption).c_str());
  CentreOnOwner(dialog, state.owner, state.layout.clientWidth, state.layout.clientHeight);
  state.font = CreateDialogFont();
  const auto font = static_cast<HFONT>(state.font.Get());
  for (const TControl& control : state.layout.controls) {
    AddControl(dialog, font, control.windowClass, state.messages.Text(control.text), control.style, control.id,
               control.layout);
  }
  // Edit texts are set once all controls exist; for the two choice dialogs the list is empty.
  for (const auto& [id, text] : state.edits)
    SetDlgItemTextA(dialog, id, text.c_str());
  // The first choice starts selected, matching firstChoice's initial true.
  CheckRadioButton(dialog, kFirstChoiceId, kSecondChoiceId, kFirstChoiceId);
  SetFocus(GetDlgItem(dialog, IDOK));
}

INT_PTR CALLBACK RetryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it, which happens before any control exists to send
  // WM_COMMAND.
  auto* state = reinterpret_cast<TRetryDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      BuildDialog(dialog, *reinterpret_cast<TRetryDialogState*>(lParam));
      return FALSE;  // the default button has the focus already
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // The brush from WhiteBackground is the answer for the dialog and its static controls.
      return WhiteBackground(reinterpret_cast<HDC>(wParam));
    case WM_COMMAND:
      // Texts and choice are saved only on OK, so a cancel leaves the caller's values untouched.
      if (LOWORD(wParam) == IDOK) {
        for (auto& [id, text] : state->edits)
          text = EditText(dialog, id);
        state->firstChoice = IsDlgButtonChecked(dialog, kFirstChoiceId) == BST_CHECKED;
      }
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // The button id becomes the dialog's result, IDOK or IDCANCEL.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// True for the default button (Yes or OK).
bool ShowRetryDialog(TRetryDialogState& state) {
  const INT_PTR result = ShowPixelDialog(state.owner, RetryDialogProc, reinterpret_cast<LPARAM>(&state));
  // Both -1 and 0 are taken as failure to show the dialog; any other result is the button id.
  if (result == -1 || result == 0) {
    throw std::runtime_error("Unable to show a retry dialog (error " + std::to_string(GetLastError()) + ")");
  }
  return result == IDOK;
}

HWND OwnerWindow(TWindowHandle owner) { return reinterpret_cast<HWND>(owner); }

}  // namespace

bool TWinRetryPrompts::RetryWithProxy(TWindowHandle owner, const TMessageTable& messages, TProxySettings& proxy) {
  TRetryDialogState state{
      ProxyLayout(),
      messages,
      OwnerWindow(owner),
      {{kServerId, proxy.server}, {kPortId, proxy.port}, {kUserId, proxy.user}, {kPasswordId, proxy.password}},
      true,
      {}};
  if (!ShowRetryDialog(state)) return false;
  // Read by position, in the order of the initialiser above: server, port, user, password.
  proxy = {state.edits[0].second, state.edits[1].second, state.edits[2].second, state.edits[3].second};
  return true;
}

bool TWinRetryPrompts::RetryDownload(TWindowHandle owner, const TMessageTable& messages, bool& resume) {
  TRetryDialogState state{ResumeLayout(), messages, OwnerWindow(owner), {}, true, {}};
  if (!ShowRetryDialog(state)) return false;
  // resume is written only on OK; the first choice is resuming the broken download.
  resume = state.firstChoice;
  return true;
}

TExtractRetry TWinRetryPrompts::RetryExtraction(TWindowHandle owner, const TMessageTable& messages) {
  TRetryDialogState state{ExtractLayout(), messages, OwnerWindow(owner), {}, true, {}};
  if (!ShowRetryDialog(state)) return TExtractRetry::Cancel;
  // In the extraction dialog the first choice downloads a fresh copy and the second extracts
  // again.
  return state.firstChoice ? TExtractRetry::DownloadAgain : TExtractRetry::ExtractAgain;
}

}  // namespace corvane
