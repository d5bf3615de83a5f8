// Block structure, labels and Wizard Loop contents.
#include "script/validation/tests/script_builder.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

// An imbalance is always reported at the script's last line.
constexpr const char* kInsufficient = "Insufficient END statements";
constexpr const char* kTooMany = "Too many END statements";
constexpr const char* kNestedLabel = "LABEL statements cannot be nested inside loops/conditionals";
// The region runs from an enabled Wizard Loop to the next End, whether that End is enabled or not.
constexpr const char* kWizardContent = "Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP";

// SCOPED_TRACE tags each failing expectation with the case title.
void ExpectCases(const std::vector<TCase>& cases) {
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(Validate(c.script), c.expected);
  }
}

// The structure pass counts If and Wizard Loop as opens and End as closes, over enabled lines
// only. For two Ifs and one End, opens 2 against closes 1 gives Insufficient at index 2, the last
// line. End before If leaves the totals equal at 1 and 1, so that script passes.
TEST(ValidatorStructure, BalancesBlocksAndReportsAtTheLastLine) {
  ExpectCases({
      {"empty script", {}, Passed()},
      {"if else-if else end", {If("TITLE"), ElseIf("TITLE"), Else(), End()}, Passed()},
      {"nested ifs", {If("TITLE"), If("TITLE"), End(), End()}, Passed()},
      {"wizard loop closed", {WizardLoop(), Dialog("welcome"), End()}, Passed()},
      {"two ifs one end", {If("TITLE"), If("TITLE"), End()}, {2, kInsufficient}},
      {"one if two ends", {If("TITLE"), End(), End()}, {2, kTooMany}},
      {"too many ends, reported at the last line", {If("TITLE"), End(), End(), Set("A")}, {3, kTooMany}},
      {"open wizard loop", {WizardLoop(), Dialog("welcome"), Set("A")}, {2, kInsufficient}},
      {"disabled end does not close", {If("TITLE"), Disabled(End())}, {1, kInsufficient}},
      {"disabled if does not open", {Disabled(If("TITLE")), End()}, {1, kTooMany}},
      // Counts balance: the End that closes nothing is the run's business.
      {"end before its if", {End(), If("TITLE"), Set("A")}, Passed()},
  });
}

// A stray Else is a script error when the run meets it.
TEST(ValidatorStructure, ElseIsNotCounted) {
  // Else and ElseIf are neither opens nor closes. If, End, Else, End gives opens 1 against closes
  // 2, so it fails as Too many at index 3. A top-level ElseIf still passes the command pass
  // because TITLE is predefined.
  ExpectCases({
      {"else at top level", {Set("A"), Else()}, Passed()},
      {"else if at top level", {ElseIf("TITLE")}, Passed()},
      {"else after the block closed", {If("TITLE"), End(), Else(), End()}, {3, kTooMany}},
      {"else inside a disabled if", {Disabled(If("TITLE")), Else(), Disabled(End())}, Passed()},
      {"disabled stray else", {Disabled(Else()), Set("A")}, Passed()},
      // Unreachable at run time, but not a structure fault.
      {"else if after else", {If("TITLE"), Else(), ElseIf("TITLE"), End()}, Passed()},
  });
}

// The label check uses the depth reached so far, and only for enabled labels. A disabled If adds
// no depth, so a label after it stands at top level.
TEST(ValidatorLabels, StandOnlyAtTopLevel) {
  ExpectCases({
      {"top-level label", {Label("start"), If("TITLE"), End(), GoTo("start")}, Passed()},
      {"label inside if", {If("TITLE"), Set("A"), Label("inner"), End()}, {2, kNestedLabel}},
      {"label inside wizard loop", {WizardLoop(), Label("page"), End()}, {1, kNestedLabel}},
      {"disabled if around label", {Disabled(If("TITLE")), Label("start"), Disabled(End())}, Passed()},
      {"disabled label inside if", {If("TITLE"), Disabled(Label("inner")), End()}, Passed()},
      // The structure pass meets the label before the count check runs.
      {"label in an unclosed if", {If("TITLE"), Label("x")}, {1, kNestedLabel}},
  });
}

// Labels compare in upper case, but messages quote the label as written, taken from the second
// occurrence. CollectLabels scans disabled lines too, so a disabled label both collides with a
// later one and can serve as a GoTo target. An empty target fails because no label holds an empty
// name.
TEST(ValidatorLabels, NamesAreUniqueAndGoToTargetsExist) {
  ExpectCases({
      {"same name in another case", {Label("Again"), Set("A"), Label("AGAIN")}, {2, "LABEL re-defined: AGAIN"}},
      {"disabled label still defines its name",
       {Disabled(Label("again")), Label("again")},
       {1, "LABEL re-defined: again"}},
      {"undefined target", {Label("start"), GoTo("Finish")}, {1, "LABEL undefined: Finish"}},
      {"target in another case", {Label("start"), GoTo("START")}, Passed()},
      {"target only on a disabled label", {Disabled(Label("start")), GoTo("start")}, Passed()},
      {"forward jump", {GoTo("later"), Set("A"), Label("later")}, Passed()},
      {"empty target with no empty label", {GoTo("")}, {0, "LABEL undefined: "}},
      // Labels are collected before any command is checked.
      {"duplicate wins over an earlier bad goto",
       {GoTo("nowhere"), Label("x"), Label("X")},
       {2, "LABEL re-defined: X"}},
  });
}

// Inside the region only disabled lines, Display Dialog, Comment and Ignore are allowed. An If or
// a nested Wizard Loop fails at its own index, here 1. After a disabled End closes the region, a
// Message Box at index 3 lies outside it, and the enabled End at index 4 balances the counts.
TEST(ValidatorWizardLoop, HoldsOnlyDialogs) {
  ExpectCases({
      {"dialogs, comments and ignores",
       {WizardLoop(), Dialog("welcome"), {"Comment", {"pages"}}, {"Ignore", {}}, Dialog("licence"), End()},
       Passed()},
      {"message box inside", {WizardLoop(), Dialog("welcome"), MessageBox(), End()}, {2, kWizardContent}},
      {"disabled message box inside", {WizardLoop(), Dialog("welcome"), Disabled(MessageBox()), End()}, Passed()},
      {"if inside", {WizardLoop(), If("TITLE"), Dialog("welcome"), End(), End()}, {1, kWizardContent}},
      {"wizard loop inside", {WizardLoop(), WizardLoop(), End(), End()}, {1, kWizardContent}},
      {"commands after the loop", {WizardLoop(), Dialog("welcome"), End(), MessageBox()}, Passed()},
      // A disabled End still ends the region the check looks at.
      {"disabled end inside", {WizardLoop(), Dialog("welcome"), Disabled(End()), MessageBox(), End()}, Passed()},
      {"disabled wizard loop in an if", {If("TITLE"), Disabled(WizardLoop()), MessageBox(), End()}, Passed()},
      // The command pass runs first.
      {"bad dialog before a bad command",
       {WizardLoop(), Dialog(""), MessageBox(), End()},
       {1, "Dialog name not specified"}},
  });
}

}  // namespace
}  // namespace corvane::test
