/*
 * Tests dialog rules at three levels: splitting one rule line at its fixed separators, splitting a
 * rules file into lines, and running rules against a dialog model. The parse cases show how a
 * missing separator empties its part and shifts the rest, and how " <> " anywhere after the
 * skipped prefix marks a negated rule. The run cases show that rules only ever set values, that a
 * value naming a control property is replaced by that property's text, that later rules see
 * earlier writes, and that a rejected value stops the run.
 */
#include "dialogs/controls/dialog_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/controls/property_text.h"
#include "dialogs/forms/form_text_parser.h"

namespace corvane::dialogs {
namespace {

struct TParseCase {
  const char* label;
  const char* line;
  TDialogRule rule;
};

// Found by argument-dependent lookup, so test output names each instance by its label.
void PrintTo(const TParseCase& c, std::ostream* out) { *out << c.label; }

class ParseRule : public testing::TestWithParam<TParseCase> {};

TEST_P(ParseRule, SplitsAtTheSeparatorsInOrder) {
  const TDialogRule rule = ParseDialogRule(GetParam().line);
  const TDialogRule& expected = GetParam().rule;
  EXPECT_EQ(rule.negated, expected.negated);
  EXPECT_EQ(rule.control, expected.control);
  EXPECT_EQ(rule.property, expected.property);
  EXPECT_EQ(rule.value, expected.value);
  EXPECT_EQ(rule.targetControl, expected.targetControl);
  EXPECT_EQ(rule.targetProperty, expected.targetProperty);
  EXPECT_EQ(rule.targetValue, expected.targetValue);
}

// After four skipped characters, C1 ends at the first '.'. P1 ends at " <> " when that appears
// anywhere in the rest, else at " = ". V1 ends at ")  THEN  ", C2 at '.', P2 at " := " and V2 at
// ';', and text after ';' is dropped. In MissingThen, ")  THEN  " is nine characters, so "True)
// THE" is cut and C2 becomes "N B". In MissingAssign, four characters go, leaving "led = True".
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseRule,
    testing::Values(TParseCase{"Equal",
                               "IF (CheckBox1.Checked = True)  THEN  Button1.Enabled := True;",
                               {false, "CheckBox1", "Checked", "True", "Button1", "Enabled", "True"}},
                    TParseCase{"NotEqual",
                               "IF (CheckBox1.Checked <> True)  THEN  Button1.Enabled := False;",
                               {true, "CheckBox1", "Checked", "True", "Button1", "Enabled", "False"}},
                    TParseCase{"SkipsAnyFourCharacters",
                               "xxxxEdit1.Text = a, b; 'c')  THEN  Label1.Caption := Edit1.Text; ignored",
                               {false, "Edit1", "Text", "a, b; 'c'", "Label1", "Caption", "Edit1.Text"}},
                    TParseCase{"NotEqualAnywhereAfterTheSkip",
                               "IF (Edit1.Text = x <> y)  THEN  B.Enabled := True;",
                               {true, "Edit1", "Text = x", "y", "B", "Enabled", "True"}},
                    TParseCase{"NotEqualInsideTheSkipIsNotSeen",
                               " <> E.Text = 1)  THEN  B.Tag := 2;",
                               {false, "E", "Text", "1", "B", "Tag", "2"}},
                    // Without ")  THEN  " V1 is empty and nine characters go: the later parts shift.
                    TParseCase{"MissingThen",
                               "IF (A.Checked = True) THEN B.Enabled := True;",
                               {false, "A", "Checked", "", "N B", "Enabled", "True"}},
                    TParseCase{"MissingAssign",
                               "IF (A.Checked = True)  THEN  B.Enabled = True;",
                               {false, "A", "Checked", "True", "B", "", "led = True"}},
                    TParseCase{"MissingSemicolon",
                               "IF (A.Checked = True)  THEN  B.Enabled := True",
                               {false, "A", "Checked", "True", "B", "Enabled", ""}},
                    TParseCase{"Short", "IF", {false, "", "", "", "", "", ""}},
                    TParseCase{"Empty", "", {false, "", "", "", "", "", ""}}));

// CR LF counts as one break and a lone LF or CR each ends a line. A final terminator adds no empty
// line, but a blank line between two breaks is kept, and empty text gives no lines.
TEST(RuleLines, SplitLikeAStringListFile) {
  EXPECT_EQ(RuleLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(RuleLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(RuleLines(""), std::vector<std::string>{});
}

// CheckBox1 is left unchecked, Button1 starts disabled, Edit1 holds C:\App and Label1 holds
// "before".
TDialogModel Dialog() {
  return TDialogModel(
      forms::ParseFormText("object Dlg: TDlg\n"
                           "  object CheckBox1: TRzCheckBox\n  end\n"
                           "  object Button1: TButton\n    Enabled = False\n  end\n"
                           "  object Edit1: TEdit\n    Text = 'C:\\App'\n  end\n"
                           "  object Label1: TLabel\n    Caption = 'before'\n  end\n"
                           "end\n"));
}

const std::string kEnableWhenTicked = "IF (CheckBox1.Checked = True)  THEN  Button1.Enabled := True;";
const std::string kEnableWhenNotTicked = "IF (CheckBox1.Checked <> True)  THEN  Button1.Enabled := True;";

// A false condition writes nothing, so Button1 stays disabled until a run with the box ticked. The
// negated rule fires on the unticked box.
TEST(ApplyDialogRules, EqualAndNotEqualConditions) {
  TDialogModel dialog = Dialog();
  ApplyDialogRules(dialog, {kEnableWhenTicked});
  EXPECT_EQ(dialog.ReadProperty("Button1", "Enabled"), "False");  // no else
  dialog.WriteProperty("CheckBox1", "Checked", "True");
  ApplyDialogRules(dialog, {kEnableWhenTicked});
  EXPECT_EQ(dialog.ReadProperty("Button1", "Enabled"), "True");

  TDialogModel other = Dialog();
  ApplyDialogRules(other, {kEnableWhenNotTicked});
  EXPECT_EQ(other.ReadProperty("Button1", "Enabled"), "True");
}

TEST(ApplyDialogRules, ValuesNamingAPropertyTakeItsText) {
  TDialogModel dialog = Dialog();
  ApplyDialogRules(dialog, {"IF (Button1.Enabled = False)  THEN  Label1.Caption := Edit1.Text;"});
  EXPECT_EQ(dialog.ReadProperty("Label1", "Caption"), "C:\\App");
  ApplyDialogRules(dialog, {"IF (Button1.Enabled = False)  THEN  Label1.Caption := 1.5;"});
  EXPECT_EQ(dialog.ReadProperty("Label1", "Caption"), "1.5");
  ApplyDialogRules(dialog, {"IF (Label1.Caption = Edit1.Nothing)  THEN  Label1.Caption := x;"});
  EXPECT_EQ(dialog.ReadProperty("Label1", "Caption"), "1.5");
  ApplyDialogRules(dialog, {"IF (Edit1.Text = Edit1.Text)  THEN  Label1.Caption := same;"});
  EXPECT_EQ(dialog.ReadProperty("Label1", "Caption"), "same");
}

// Rule two ticks the box, rule three then sees it ticked and enables Button1, and rule four copies
// that "True" into the caption. Rules on a missing control, the empty line and an empty rule list
// change nothing.
TEST(ApplyDialogRules, LaterRulesSeeEarlierEffectsAndMissingControlsChangeNothing) {
  TDialogModel dialog = Dialog();
  ApplyDialogRules(dialog, {
                               "IF (Nobody.Caption = )  THEN  Nobody.Caption := x;",
                               "IF (CheckBox1.Checked = False)  THEN  CheckBox1.Checked := True;",
                               kEnableWhenTicked,
                               "IF (Button1.Enabled = True)  THEN  Label1.Caption := Button1.Enabled;",
                               "",
                           });
  EXPECT_EQ(dialog.ReadProperty("Button1", "Enabled"), "True");
  EXPECT_EQ(dialog.ReadProperty("Label1", "Caption"), "True");
  ApplyDialogRules(dialog, {});
  EXPECT_EQ(dialog.ReadProperty("Label1", "Caption"), "True");
}

// "maybe" is no boolean, so the first rule throws and the second never runs: Label1 keeps
// "before".
TEST(ApplyDialogRules, AValueAPropertyRejectsStopsTheRun) {
  TDialogModel dialog = Dialog();
  EXPECT_THROW(ApplyDialogRules(dialog, {"IF (Edit1.Text = C:\\App)  THEN  Button1.Enabled := maybe;",
                                         "IF (Edit1.Text = C:\\App)  THEN  Label1.Caption := after;"}),
               TPropertyError);
  EXPECT_EQ(dialog.ReadProperty("Label1", "Caption"), "before");
}

}  // namespace
}  // namespace corvane::dialogs
