#include <array>
#include <string_view>

#include "core/text_rules.h"
#include "script/command_table.h"
#include "script/core_commands.h"
#include "script/run_context.h"

namespace corvane {
namespace {

// Icon codes 0 to 3: information, question, warning, error; others: none.
TBoxIcon IconOf(int code) {
  constexpr std::array<TBoxIcon, 4> kIcons = {TBoxIcon::Information, TBoxIcon::Question, TBoxIcon::Warning,
                                              TBoxIcon::Error};
  // Example: code 2 gives Warning, while 4 or -1 give None.
  return code >= 0 && code < static_cast<int>(kIcons.size()) ? kIcons[static_cast<std::size_t>(code)] : TBoxIcon::None;
}

// Button codes 0 to 5: Abort/Retry/Ignore, OK, OK/Cancel, Retry/Cancel,
// Yes/No, Yes/No/Cancel; others: OK.
TBoxButtons ButtonsOf(int code) {
  constexpr std::array<TBoxButtons, 6> kButtons = {
      TBoxButtons::AbortRetryIgnore, TBoxButtons::Ok,    TBoxButtons::OkCancel,
      TBoxButtons::RetryCancel,      TBoxButtons::YesNo, TBoxButtons::YesNoCancel};
  // Example: code 4 gives YesNo, while 6 or -1 fall back to Ok.
  return code >= 0 && code < static_cast<int>(kButtons.size()) ? kButtons[static_cast<std::size_t>(code)]
                                                               : TBoxButtons::Ok;
}

// The word for the button pressed; empty when none was.
std::string_view AnswerWord(TBoxAnswer answer) {
  switch (answer) {
    case TBoxAnswer::None:
      return {};
    case TBoxAnswer::Ok:
      return "OK";
    case TBoxAnswer::Cancel:
      return "CANCEL";
    case TBoxAnswer::Abort:
      return "ABORT";
    case TBoxAnswer::Retry:
      return "RETRY";
    case TBoxAnswer::Ignore:
      return "IGNORE";
    case TBoxAnswer::Yes:
      return "YES";
    case TBoxAnswer::No:
      return "NO";
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

void ShowMessageBox(TRunContext& run) {
  const std::string caption = run.TranslatedLine(1, 1);
  const std::string text = run.TranslatedLine(2, 2);
  const TBoxStyle style{IconOf(ReadInteger(run.Line(3))), ButtonsOf(ReadInteger(run.Line(4)))};
  // In silent mode no box is shown and the result variable is left unchanged.
  if (run.Silent()) {
    return;
  }
  // The box is owned by the progress window when one is open.
  const TBoxAnswer answer = run.Host().messageBox.Show(run.State().progressWindow, caption, text, style);
  const std::string resultName = run.Line(5);
  if (!resultName.empty()) {
    run.StoreResult(resultName, AnswerWord(answer));
  }
}

}  // namespace

void RegisterMessageBoxCommand(TCommandTable& table) { table.Register(TCommand::MessageBox, ShowMessageBox); }

}  // namespace corvane
