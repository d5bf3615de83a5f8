// Block structure, labels and the Wizard Loop, run through the interpreter.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>

#include "script/control_flow.h"
#include "script/dialog_display.h"
#include "script/tests/script_fixture.h"
#include "script/validation/validator.h"

namespace corvane::test {
namespace {

// Operator "0" is equality and "2" is greater-than. When both sides are integers they compare as
// numbers, so "012" equals "12" and "-3" is greater than "-4". Otherwise they compare as text,
// with case kept: "abc" differs from "ABC", "10" is not greater than "9x", and "\xe9" is greater
// than "z". "2147483648" equals itself even though it does not fit in 32 bits, and an empty
// operator is false.
TEST(Condition, ComparesNumbersWhenBothSidesAreIntegers) {
  struct Case {
    const char* left;
    const char* op;
    const char* right;
    bool expected;
  } cases[] = {
      {"12", "1", "2", false},   {"abc", "1", "b", true},
      {"12", "0", "12", true},   {"012", "0", "12", true},
      {"12", "2", "9", true},    {"12", "2", "12", false},
      {"-3", "2", "-4", true},   {"abc", "0", "ABC", false},
      {"abc", "2", "abb", true}, {"ab", "2", "abc", false},
      {"\xe9", "2", "z", true},  {"10", "2", "9x", false},
      {"abc", "1", "", true},    {"1", "3", "1", false},
      {"a", "", "a", false},     {"2147483648", "0", "2147483648", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareCondition(c.left, c.op, c.right), c.expected) << c.left << " " << c.op << " " << c.right;
  }
}

// title names the test instance; trace is what the Trace commands print, in order.
struct FlowCase {
  const char* title;
  std::vector<TLine> script;
  std::string trace;
};

// Lets gtest show a failing case by its title instead of its bytes.
void PrintTo(const FlowCase& flowCase, std::ostream* out) { *out << flowCase.title; }

class Flow : public ::testing::TestWithParam<FlowCase> {};

// No case may show an error; only the branch trace differs.
TEST_P(Flow, RunsTheRightBranches) {
  TScriptRunner runner;
  runner.Run(GetParam().script);
  EXPECT_EQ(runner.ErrorShown(), "");
  EXPECT_EQ(runner.Trace(), GetParam().trace);
}

// YES is 1 and NO is 0, so If("YES", "0", "1") is true and If("YES", "0", "0") is false.
const TLine kYes = Set("YES", "1");
const TLine kNo = Set("NO", "0");

// Titles become test names, so each must be unique and a valid identifier. The cases cover: a
// false branch searching past nested blocks and a nested Wizard Loop to its own Else; disabled
// Else and End lines not counting; GoTo leaving a taken branch with no block left open; and GoTo
// looping back, its label matched regardless of case.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Flow,
    ::testing::Values(
        FlowCase{"IfFalseElseIfTrue",
                 {kYes, If("YES", "0", "0"), Trace("a"), ElseIf("YES", "0", "1"), Trace("b"), Else(), Trace("c"), End(),
                  Trace(".")},
                 "b."},
        FlowCase{"IfTrueSkipsElseIfAndElse",
                 {kYes, If("YES", "0", "1"), Trace("a"), ElseIf("YES", "0", "1"), Trace("b"), Else(), Trace("c"), End(),
                  Trace(".")},
                 "a."},
        FlowCase{"AllFalseRunsElse",
                 {kYes, If("YES", "0", "2"), Trace("a"), ElseIf("YES", "0", "3"), Trace("b"), Else(), Trace("c"), End(),
                  Trace(".")},
                 "c."},
        FlowCase{"NegatedCondition", {kYes, If("$YES$", "0", "1", "TRUE"), Trace("a"), End(), Trace(".")}, "."},
        FlowCase{"NestedInsideTakenBranch",
                 {kYes, If("YES", "0", "1"), If("YES", "0", "0"), Trace("a"), ElseIf("YES", "0", "1"), Trace("b"),
                  Else(), Trace("c"), End(), Trace("d"), Else(), Trace("e"), End(), Trace(".")},
                 "bd."},
        FlowCase{"NestedTakenFirstBranch",
                 {kYes, If("YES", "0", "1"), If("YES", "0", "1"), Trace("a"), ElseIf("YES", "0", "1"), Trace("b"),
                  Else(), Trace("c"), End(), Trace("d"), Else(), Trace("e"), End(), Trace(".")},
                 "ad."},
        FlowCase{"SearchSkipsNestedBlocksAndLoops",
                 {kYes,
                  If("YES", "0", "0"),
                  If("YES", "0", "1"),
                  Else(),
                  End(),
                  {"Wizard Loop", {}},
                  End(),
                  Trace("a"),
                  Else(),
                  Trace("b"),
                  End(),
                  Trace(".")},
                 "b."},
        FlowCase{"DisabledEndIsIgnored",
                 {kYes, If("YES", "0", "0"), Trace("a"), Disabled(End()), Trace("b"), End(), Trace(".")},
                 "."},
        FlowCase{"DisabledElseIsIgnored",
                 {kYes, If("YES", "0", "0"), Trace("a"), Disabled(Else()), Trace("b"), Else(), Trace("c"), End()},
                 "c"},
        FlowCase{"GoToFromTakenBranchLeavesNoBlockOpen",
                 {kYes, If("YES", "0", "1"), GoTo("next"), End(), Label("NEXT"), ElseIf("YES", "0", "1"), Trace("a"),
                  End(), Trace(".")},
                 "a."},
        FlowCase{"FinishedBlocksLeaveNoBranchOpen",
                 {kYes, If("YES", "0", "1"), Trace("a"), Else(), Trace("b"), End(), If("YES", "0", "1"), Trace("c"),
                  ElseIf("YES", "0", "1"), Trace("d"), End(), ElseIf("YES", "0", "1"), Trace("e"), End(), Trace(".")},
                 "ace."},
        FlowCase{"GoToLoopsBack",
                 {Set("N", ""), Label("Top"), Set("N", "$N$x"), Trace("$N$,"), If("N", "0", "xxx", "TRUE"), GoTo("TOP"),
                  End(), Trace(".")},
                 "x,xx,xxx,."},
        FlowCase{"DisabledAndIgnoredCommandsAreSkipped",
                 {Trace("a"),
                  Disabled(Trace("b")),
                  {"Ignore", {"Trace", "c"}},
                  {"Code Folding Region", {}},
                  {"Comment", {"anything"}},
                  Trace("d")},
                 "ad"},
        FlowCase{"ElseIfTrueAfterFalseElseIf",
                 {kYes, If("YES", "0", "0"), Trace("a"), ElseIf("YES", "0", "0"), Trace("b"), ElseIf("YES", "0", "1"),
                  Trace("c"), ElseIf("YES", "0", "1"), Trace("d"), End(), Trace(".")},
                 "c."}),
    [](const ::testing::TestParamInfo<FlowCase>& testInfo) { return testInfo.param.title; });

// When a false condition, an Else that ends a taken branch, or a Wizard Loop finds no End, the run
// stops, and the error names the line that started the search.
TEST(FlowErrors, SearchesPastTheLastCommandEndTheRun) {
  struct Case {
    std::vector<TLine> script;
    std::size_t line;
  } cases[] = {
      {{kNo, If("NO", "0", "1"), Trace("a")}, 2},
      {{kYes, If("YES", "0", "1"), Trace("a"), Else(), Trace("b")}, 4},
      {{kNo, If("NO", "0", "1")}, 2},
      {{{"Wizard Loop", {}}, {"Display Dialog", {}}}, 2},
  };
  for (const Case& c : cases) {
    TScriptRunner runner;
    runner.Run(c.script);
    // Only the prefix that RuntimeError builds for the line is compared; the message text is
    // checked separately.
    EXPECT_EQ(runner.ErrorShown().substr(0, RuntimeError(c.line, "").size()), RuntimeError(c.line, ""));
    EXPECT_NE(runner.ErrorShown().find("ran past the last command"), std::string::npos) << runner.ErrorShown();
    EXPECT_EQ(runner.Trace(), c.line == 4 ? "a" : "");
  }
}

// Validates each script with the real validator before it runs, so every case below is shown to
// pass validation.
class TScriptCheck : public TScriptValidator {
public:
  bool Validate(const TScriptContainer& container) override { return ValidateScript(container).Ok(); }
};

// Scripts the validator lets through although a block is out of place: the
// run reports the stray line, or runs on where the flow stays sound.
TEST(FlowErrors, StrayElseAndEndPassValidationAndFailWhereTheRunMeetsThem) {
  // A stray Else always fails where it is reached. A stray Else If or End fails only when it sends
  // the run searching; otherwise the run continues past it.
  constexpr const char* kElseWithoutIf = "ELSE statement without matching IF";
  struct Case {
    const char* title;
    std::vector<TLine> script;
    std::size_t line;  // 0: no error
    const char* message;
    const char* trace;
  } cases[] = {
      {"else at top level", {kYes, Trace("a"), Else(), Trace("b")}, 3, kElseWithoutIf, "a"},
      {"else after the block closed",
       {kYes, If("YES", "0", "1"), Trace("a"), End(), Else(), Trace("b")},
       5,
       kElseWithoutIf,
       "a"},
      {"else inside a disabled if", {Disabled(If("YES", "0", "1")), Else(), Disabled(End())}, 2, kElseWithoutIf, ""},
      {"false else if at top level", {kNo, ElseIf("NO", "0", "1"), Trace("a")}, 2, "ran past the last command", ""},
      {"true else if at top level", {kYes, ElseIf("YES", "0", "1"), Trace("a")}, 0, "", "a"},
      {"end before its if, false", {kNo, End(), If("NO", "0", "1"), Trace("a")}, 3, "ran past the last command", ""},
      {"end before its if, true", {kYes, End(), If("YES", "0", "1"), Trace("a")}, 0, "", "a"},
      // The stray End leaves no block open, so this Else is the If's own.
      {"end before an if with an else", {kNo, End(), If("NO", "0", "1"), Trace("a"), Else(), Trace("b")}, 0, "", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TScriptRunner runner;
    TScriptCheck check;
    runner.validator = &check;
    runner.Run(c.script);
    // A line of 0 means the run must end without any error.
    if (c.line == 0) {
      EXPECT_EQ(runner.ErrorShown(), "");
    } else {
      EXPECT_EQ(runner.ErrorShown().substr(0, RuntimeError(c.line, "").size()), RuntimeError(c.line, ""));
      EXPECT_NE(runner.ErrorShown().find(c.message), std::string::npos) << runner.ErrorShown();
    }
    EXPECT_EQ(runner.Trace(), c.trace);
  }
}

TEST(FlowErrors, IfOnAnUndefinedVariableReportsTheLine) {
  TScriptRunner runner;
  runner.Run({Trace("a"), If("$NEVER$", "0", "1"), Trace("b"), End(), Trace("c")});
  EXPECT_EQ(runner.ErrorShown(), RuntimeError(2, "Attempting to get value of undefined variable NEVER"));
  EXPECT_EQ(runner.Trace(), "a");
}

// A dialog layer that answers from a list and records which lines it showed.
class TScriptedDialogs : public TDialogDisplay {
public:
  // Answers are used from the front, and once they are used up every display answers Next, so the
  // loop leaves forwards.
  explicit TScriptedDialogs(std::deque<int> answers) : answers_(std::move(answers)) {}
  int DisplayDialog(TRunContext& run) override {
    // Records argument 1, the dialog name, even for a display that answers Skipped.
    shown += run.Line(1);
    const int answer = answers_.empty() ? kDisplayNext : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    // A Skipped display stores nothing; every other answer stores BACK for Back and NEXT
    // otherwise.
    if (answer != kDisplaySkipped) run.StoreResult("WIZARD", answer == kDisplayBack ? "BACK" : "NEXT");
    return answer;
  }
  std::string shown;

private:
  std::deque<int> answers_;
};

TLine Page(std::string name) { return {"Display Dialog", {std::move(name), "WIZARD", "TRUE"}}; }

// BackOnSecond: A Next, B Back, A Next, B Next, so the shown order is ABAB. Back on the first page
// leaves the loop. Cancel leaves at once, so C is never shown. After a Back, a named result keeps
// stepping back, and going back from A leaves the loop. A Skipped B keeps the Back direction
// through to A.
TEST(WizardLoop, StepsByTheDirectionOfEachDisplay) {
  struct Case {
    const char* title;
    std::vector<TLine> loop;
    std::deque<int> answers;
    std::string shown;
  } cases[] = {
      {"NextNext", {Page("A"), Page("B")}, {kDisplayNext, kDisplayNext}, "AB"},
      {"BackOnSecond", {Page("A"), Page("B")}, {kDisplayNext, kDisplayBack, kDisplayNext, kDisplayNext}, "ABAB"},
      {"BackOnFirst", {Page("A"), Page("B")}, {kDisplayBack}, "A"},
      {"CancelLeavesAtOnce", {Page("A"), Page("B"), Disabled(End()), Page("C")}, {kDisplayNext, kDisplayCancel}, "AB"},
      {"NamedResultKeepsDirection", {Page("A"), Page("B")}, {kDisplayNext, kDisplayBack, kDisplayNamed}, "ABA"},
      {"SkippedPageKeepsStepping",
       {Page("A"), Page("B"), Page("C")},
       {kDisplayNext, kDisplayNext, kDisplayBack, kDisplaySkipped, kDisplayNext, kDisplayNext, kDisplayNext},
       "ABCBABC"},
      {"PassesOverDisabledAndComments",
       {Page("A"), Disabled(Page("X")), {"Comment", {}}, Disabled(End()), Page("B")},
       {kDisplayNext, kDisplayNext},
       "AB"},
  };
  for (const Case& c : cases) {
    std::vector<TLine> script = {Trace("<"), {"Wizard Loop", {}}};
    script.insert(script.end(), c.loop.begin(), c.loop.end());
    script.insert(script.end(), {End(), Trace(">")});
    TScriptRunner runner;
    TScriptedDialogs dialogs(c.answers);
    RegisterDisplayDialog(runner.commands, dialogs);
    runner.Run(script);
    EXPECT_EQ(runner.ErrorShown(), "") << c.title;
    EXPECT_EQ(dialogs.shown, c.shown) << c.title;
    EXPECT_EQ(runner.Trace(), "<>") << c.title;  // the loop's End runs, then what follows
  }
}

// A disabled End ends the region the validator checks; the loop itself
// steps over the command behind it to the enabled End.
TEST(WizardLoop, CommandBehindADisabledEndPassesValidationAndIsSteppedOver) {
  // The command behind the disabled End, Trace("x"), is passed over on the way to the enabled End,
  // so only "<>" is traced.
  TScriptRunner runner;
  TScriptCheck check;
  runner.validator = &check;
  TScriptedDialogs dialogs({kDisplayNext});
  RegisterDisplayDialog(runner.commands, dialogs);
  const TLine page = {"Display Dialog", {"A", "WIZARD", "TRUE", ""}};
  runner.Run({Trace("<"), {"Wizard Loop", {}}, page, Disabled(End()), Trace("x"), End(), Trace(">")});
  EXPECT_EQ(runner.ErrorShown(), "");
  EXPECT_EQ(dialogs.shown, "A");
  EXPECT_EQ(runner.Trace(), "<>");
}

// Outside a loop a Back answer only sets WIZARD; the next line runs as usual.
TEST(WizardLoop, DisplayOutsideALoopLeavesTheFlowAlone) {
  TScriptRunner runner;
  TScriptedDialogs dialogs({kDisplayBack});
  RegisterDisplayDialog(runner.commands, dialogs);
  runner.Run({Page("A"), Trace("a")});
  EXPECT_EQ(dialogs.shown, "A");
  EXPECT_EQ(runner.Trace(), "a");
  EXPECT_EQ(runner.Value("WIZARD"), "BACK");
}

}  // namespace
}  // namespace corvane::test
