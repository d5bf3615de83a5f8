/*
 * Translates the portable box style into MessageBoxA flags and the pressed button back into a
 * TBoxAnswer. An enum value outside the listed cases falls back to no icon or to the OK button,
 * and any return the switch does not list becomes None.
 */
#include "platform/system/windows_message_box.h"

#include <windows.h>

namespace corvane {
namespace {

UINT IconFlag(TBoxIcon icon) {
  switch (icon) {
    case TBoxIcon::None:
      return 0;
    case TBoxIcon::Information:
      return MB_ICONINFORMATION;
    case TBoxIcon::Question:
      return MB_ICONQUESTION;
    case TBoxIcon::Warning:
      return MB_ICONWARNING;
    case TBoxIcon::Error:
      return MB_ICONERROR;
  }
  // Reached only for a value outside the enum's cases.
  return 0;
}

UINT ButtonsFlag(TBoxButtons buttons) {
  switch (buttons) {
    case TBoxButtons::Ok:
      return MB_OK;
    case TBoxButtons::OkCancel:
      return MB_OKCANCEL;
    case TBoxButtons::AbortRetryIgnore:
      return MB_ABORTRETRYIGNORE;
    case TBoxButtons::YesNoCancel:
      return MB_YESNOCANCEL;
    case TBoxButtons::YesNo:
      return MB_YESNO;
    case TBoxButtons::RetryCancel:
      return MB_RETRYCANCEL;
  }
  // A value outside the enum's cases still gets a single OK button.
  return MB_OK;
}

TBoxAnswer AnswerOf(int pressed) {
  switch (pressed) {
    case IDOK:
      return TBoxAnswer::Ok;
    case IDCANCEL:
      return TBoxAnswer::Cancel;
    case IDABORT:
      return TBoxAnswer::Abort;
    case IDRETRY:
      return TBoxAnswer::Retry;
    case IDIGNORE:
      return TBoxAnswer::Ignore;
    case IDYES:
      return TBoxAnswer::Yes;
    case IDNO:
      return TBoxAnswer::No;
    default:
      // This also covers 0, which MessageBoxA returns when it fails.
      return TBoxAnswer::None;
  }
}

}  // namespace

TBoxAnswer TWindowsMessageBox::Show(TWindowHandle owner, const std::string& caption, const std::string& text,
                                    TBoxStyle style) {
  // The owner handle is passed through as an HWND; a default of Second sets MB_DEFBUTTON2, and any
  // other default leaves the first button.
  return AnswerOf(MessageBoxA(reinterpret_cast<HWND>(owner), text.c_str(), caption.c_str(),
                              IconFlag(style.icon) | ButtonsFlag(style.buttons) |
                                  (style.defaultButton == TBoxDefault::Second ? MB_DEFBUTTON2 : 0)));
}

}  // namespace corvane
