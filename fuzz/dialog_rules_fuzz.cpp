// Arbitrary bytes as a dialog rules file, applied to a dialog with a few
// controls of different kinds: every rule runs or raises the property
// interface's conversion error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogs/controls/dialog_rules.h"
#include "dialogs/controls/property_text.h"
#include "dialogs/forms/form_text_parser.h"

namespace {

using namespace corvane::dialogs;

constexpr std::string_view kDialog =
    "object Dlg: TDlg\n"
    "  object CheckBox1: TRzCheckBox\n  end\n"
    "  object Button1: TButton\n    Enabled = False\n  end\n"
    "  object Edit1: TEdit\n    Text = 'C:\\App'\n  end\n"
    "  object Label1: TLabel\n    Font.Style = [fsBold]\n  end\n"
    "  object List1: TListBox\n    Items.Strings = ('a' 'b')\n  end\n"
    "  object Image1: TImage\n  end\n"
    "end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TDialogModel dialog(corvane::forms::ParseFormText(kDialog));
  const auto lines = RuleLines(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    ApplyDialogRules(dialog, lines);
  } catch (const TPropertyError&) {
  }
  return 0;
}
