// Scripts that show pages: the Wizard Loop's navigation, conditions, silent
// runs, progress windows and placement, with a user who clicks and types
// on fake pages while the engine waits.
#include "dialogs/pages/wizard_pages.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

#include "dialogs/pages/tests/page_fixture.h"

namespace corvane::test {
namespace {

using dialogs::TControlEvent;
using TUserAction = std::function<void(TFakePage&, dialogs::TWizardPages&)>;

TUserAction Click(std::string control) {
  return [control](TFakePage& page, dialogs::TWizardPages& pages) {
    pages.ControlEvent(page, page.Control(control), TControlEvent::Click);
  };
}

// The new text goes into the page model as the user's value before Change is sent, so the change
// handler stores the text just typed.
TUserAction Type(std::string control, std::string text) {
  return [control, text](TFakePage& page, dialogs::TWizardPages& pages) {
    page.Model().TakeUserValue(page.Control(control), "Text", text);
    pages.ControlEvent(page, page.Control(control), TControlEvent::Change);
  };
}

// An edit bound to NAME and four buttons; the tests drive them by name: Next, Back and Cancel for
// navigation, and Custom for a named result.
constexpr const char* kWizardPage =
    "object Name: TEdit\n Hint = 'NAME'\n end\n"
    "object Next: TButton\n Tag = 1\n end\n"
    "object Back: TButton\n Tag = 2\n end\n"
    "object Cancel: TButton\n Tag = 3\n end\n"
    "object Custom: TButton\n Tag = 5\n end\n";

// Every message the host handles calls ActAsUser, so a script waiting on a page advances one user
// action per message.
struct TWizardRun {
  explicit TWizardRun(TStartOptions options = {}) : runner(std::move(options)) {
    dialogs::RegisterPageCommands(runner.commands, pages);
    runner.hooks.push_back(&pages);
    runner.host.onMessage = [this] { ActAsUser(); };
  }

  // The page of the "Display Dialog" at index key.
  TFakePage& Add(std::size_t key, const std::string& name, dialogs::TPageBounds bounds = {0, 0, 400, 300}) {
    // The key is the script index of the Display Dialog line that shows the page, so Add(2, ...)
    // matches the first page inside Loop.
    return windows.Add(std::to_string(key), name + ".dfm", kWizardPage, bounds);
  }

  // The user acts on the page in front once per message the engine waits
  // for; a user with nothing left to do ends a wait that would never end.
  void ActAsUser() {
    // Only the fake windows create pages, so the shown page is a TFakePage; null means no page is
    // up.
    auto* page = static_cast<TFakePage*>(pages.State().shown);
    if (page == nullptr || actions.empty()) {
      // After 100 messages with no page or no action, the test throws instead of waiting forever.
      if (++idleMessages > 100) throw std::runtime_error("the user has nothing to do");
      return;
    }
    seen += page->Model().Dialog().Name();
    // The action leaves the queue before it runs, so any message handled during it meets the next
    // action.
    TUserAction action = std::move(actions.front());
    actions.pop_front();
    action(*page, pages);
  }

  TScriptRunner runner;
  TFakePageWindows windows;
  TFakeFileSystem files;
  TFakeFolderBrowser browser;
  dialogs::TWizardPages pages{{windows, files, browser}};
  std::deque<TUserAction> actions;
  std::string seen;  // the pages the user acted on, in order
  int idleMessages = 0;
};

// Index 0 is the '<' trace and 1 the loop, so the pages sit at 2, 3 and so on; the closing trace
// prints '>' and the loop's WIZARD result, as in '<>NEXT'.
std::vector<TLine> Loop(std::vector<TLine> pages) {
  std::vector<TLine> script = {Trace("<"), WizardLoop()};
  script.insert(script.end(), pages.begin(), pages.end());
  script.insert(script.end(), {End(), Trace(">$WIZARD$")});
  return script;
}

// Back on A leaves the loop with BACK; Custom on B, after a Back, carries on backward to A, where
// Back ends the loop with BACK.
TEST(WizardLoopPages, NavigatesByTheButtonsTheUserClicks) {
  struct {
    const char* title;
    std::deque<TUserAction> actions;
    const char* seen;
    const char* word;
  } cases[] = {
      {"NextNextBackNextNext",
       {Click("Next"), Click("Next"), Click("Back"), Click("Next"), Click("Next")},
       "ABCBC",
       "NEXT"},
      {"BackOnTheFirstPage", {Click("Back")}, "A", "BACK"},
      {"NamedResultKeepsTheDirection",
       {Click("Next"), Click("Next"), Click("Back"), Click("Custom"), Click("Back")},
       "ABCBA",
       "BACK"},
  };
  for (auto& c : cases) {
    TWizardRun run;
    run.Add(2, "A");
    run.Add(3, "B");
    run.Add(4, "C");
    run.actions = std::move(c.actions);
    run.runner.Run(Loop({Dialog("A", "WIZARD"), Dialog("B", "WIZARD"), Dialog("C", "WIZARD")}));
    EXPECT_EQ(run.runner.ErrorShown(), "") << c.title;
    EXPECT_EQ(run.seen, c.seen) << c.title;
    EXPECT_EQ(run.runner.Trace(), std::string("<>") + c.word) << c.title;
    EXPECT_TRUE(run.actions.empty()) << c.title;
  }
}

TEST(WizardLoopPages, APageSkippedByItsConditionIsPassedOverBothWays) {
  TWizardRun run;
  run.Add(3, "A");
  run.Add(4, "B");
  run.Add(5, "C");
  run.actions = {Click("Next"), Click("Back"), Click("Next"), Click("Next")};
  // The Set inserted in front puts the pages at 3, 4 and 5; with SHOWB FALSE, B is passed over
  // both ways, Next on A showing C and Back on C showing A.
  std::vector<TLine> script = Loop({Dialog("A", "WIZARD"), Dialog("B", "WIZARD", "$SHOWB$"), Dialog("C", "WIZARD")});
  script.insert(script.begin(), Set("SHOWB", "FALSE"));
  run.runner.Run(script);
  EXPECT_EQ(run.runner.ErrorShown(), "");
  EXPECT_EQ(run.seen, "ACAC");
  EXPECT_EQ(run.runner.Trace(), "<>NEXT");
}

TEST(WizardLoopPages, AnUndefinedConditionVariableEndsTheScript) {
  TWizardRun run;
  run.Add(2, "A");
  run.runner.Run(Loop({Dialog("A", "WIZARD", "NEVER")}));
  // NEVER names no variable, so evaluating A's condition ends the script with this runtime error.
  EXPECT_EQ(run.runner.ErrorShown(), RuntimeError(3, "Attempting to get value of undefined variable NEVER"));
}

// In a silent run no page is shown or filled and no message is pumped, so no user action runs; the
// loop still ends with NEXT, and the later non-modal Display Dialog sets MODE to NOTMODAL and
// WINDOWHANDLE to 0.
TEST(WizardLoopPages, ASilentRunShowsNothingAndGoesOnWithNext) {
  TWizardRun run({.silent = true});
  TFakePage& first = run.Add(2, "A");
  run.Add(3, "B");
  std::vector<TLine> script = Loop({Dialog("A", "WIZARD"), Dialog("B", "WIZARD")});
  script.push_back({"Display Dialog", {"C", "MODE", "FALSE", "", "", "FALSE"}});
  script.push_back(Trace(" $MODE$ $WINDOWHANDLE$"));
  run.runner.Run(script);
  EXPECT_EQ(run.runner.Trace(), "<>NEXT NOTMODAL 0");
  EXPECT_EQ(run.seen, "");
  EXPECT_FALSE(first.visible);
  EXPECT_EQ(first.Model().Dialog().Find("Caption")->text, "Page");  // not filled
  EXPECT_EQ(run.runner.host.messagesHandled, 0);
}

// The first Cancel is answered No, so A stays up for the next action; Next moves to B, where
// Cancel answered Yes ends the loop with CANCEL and sets ABORT to TRUE.
TEST(WizardLoopPages, ConfirmedCancelLeavesTheLoopAndSetsAbort) {
  TWizardRun run;
  run.Add(2, "A");
  run.Add(3, "B");
  run.runner.host.messageBox.answers = {TBoxAnswer::No, TBoxAnswer::Yes};
  run.actions = {Click("Cancel"), Click("Next"), Click("Cancel")};
  std::vector<TLine> script = Loop({Dialog("A", "WIZARD"), Dialog("B", "WIZARD")});
  script.push_back(Trace(" $ABORT$"));
  run.runner.Run(script);
  EXPECT_EQ(run.seen, "AAB");
  EXPECT_EQ(run.runner.Trace(), "<>CANCEL TRUE");
}

// Ann typed on A lands in NAME, so B, whose edit is bound to the same variable, first shows Ann;
// the user's path A, A, B, A, B ends with NEXT.
TEST(DisplayDialog, TheUsersTypingLandsInTheVariableAndShowsAgain) {
  TWizardRun run;
  TFakePage& a = run.Add(3, "A");
  TFakePage& b = run.Add(4, "B");
  run.actions = {Type("Name", "Ann"), Click("Next"), Click("Back"), Click("Next"), Click("Next")};
  std::vector<TLine> script = Loop({Dialog("A", "WIZARD"), Dialog("B", "WIZARD")});
  script.insert(script.begin(), Set("NAME", "nobody"));
  script.push_back(Trace(" $NAME$"));
  std::vector<std::string> shownOnB;
  b.onShow = [&](TFakePage& page) { shownOnB.push_back(page.Read("Name", "Text")); };
  run.runner.Run(script);
  EXPECT_EQ(run.seen, "AABAB");
  EXPECT_EQ(run.runner.Trace(), "<>NEXT Ann");
  EXPECT_EQ(shownOnB.front(), "Ann");
  // One page at a time: the one left behind is hidden and may close.
  EXPECT_FALSE(a.visible);
  EXPECT_TRUE(a.mayClose);
  EXPECT_TRUE(b.visible);
  EXPECT_FALSE(b.mayClose);
}

// Without a loop the pages sit at 0, 1 and 2. A is centred and dragged to (10, 20); B, also 400 by
// 300, opens at A's spot, while the 600-wide C is centred again.
TEST(DisplayDialog, PagesOfOneSizeReplaceEachOtherInPlace) {
  TWizardRun run;
  TFakePage& a = run.Add(0, "A");
  TFakePage& b = run.Add(1, "B");
  TFakePage& wide = run.Add(2, "C", {0, 0, 600, 300});
  a.onShow = [](TFakePage& page) { page.DragTo(10, 20); };  // the user moves the first one
  run.actions = {Click("Next"), Click("Next"), Click("Next")};
  run.runner.Run({Dialog("A", "R"), Dialog("B", "R"), Dialog("C", "R")});
  EXPECT_EQ(a.placements, std::vector<std::string>{"centre"});
  EXPECT_EQ(b.placements, std::vector<std::string>{"at 10,20"});
  EXPECT_EQ(wide.placements, std::vector<std::string>{"centre"});
}

constexpr const char* kProgressPage =
    "object Status: TStaticText\n Tag = 1\n end\n"
    "object Bar: TProgressBar\n Tag = 1\n end\n";

// The non-modal page returns at once with MODE NOTMODAL; each Tick refreshes it from PROGRESS and
// PROGRESSTEXT while the engine is marked busy. After Hide Dialog the bar and text keep their last
// values, WINDOWHANDLE reads 0, and the page is hidden and may close.
TEST(DisplayDialog, ANonModalPageFollowsTheProgressUntilHidden) {
  TWizardRun run;
  TFakePage& page = run.windows.Add("0", "progress.dfm", kProgressPage);
  std::vector<std::string> seen;
  run.runner.commands.Register("Tick", [&](TRunContext& context) {
    context.Engine().flags.busy = true;
    run.pages.RefreshTimerTick();
    context.Engine().flags.busy = false;
    seen.push_back(page.Read("Bar", "Position") + " " + page.Read("Status", "Caption") + " " +
                   context.Store().Get("WINDOWHANDLE"));
  });
  run.runner.Run({{"Display Dialog", {"progress", "MODE", "FALSE", "", "", "FALSE"}},
                  Set("PROGRESSTEXT", "Copying"),
                  Set("PROGRESS", "50"),
                  {"Tick", {}},
                  {"Hide Dialog", {}},
                  {"Tick", {}}});
  EXPECT_EQ(run.runner.ErrorShown(), "");
  EXPECT_EQ(run.runner.Value("MODE"), "NOTMODAL");
  const std::string handle = std::to_string(page.Handle());
  EXPECT_EQ(seen, (std::vector<std::string>{"50 Copying " + handle, "50 Copying 0"}));
  EXPECT_FALSE(page.visible);
  EXPECT_TRUE(page.mayClose);
  EXPECT_EQ(run.windows.locks, std::vector<TWindowHandle>{0});
}

// Stop, confirmed with Yes, sets ABORT and lets the script reach the trace; the page stays up with
// Stop disabled.
TEST(DisplayDialog, CancelOnAProgressPageLetsTheScriptGoOnWithAbort) {
  TWizardRun run;
  TFakePage& page = run.windows.Add("0", "progress.dfm", "object Stop: TButton\n Tag = 3\n end\n");
  run.runner.host.messageBox.answers = {TBoxAnswer::Yes};
  run.runner.commands.Register(
      "Press", [&](TRunContext&) { run.pages.ControlEvent(page, page.Control("Stop"), TControlEvent::Click); });
  run.runner.Run({{"Display Dialog", {"progress", "", "FALSE", "", "", "FALSE"}}, {"Press", {}}, Trace("$ABORT$")});
  EXPECT_EQ(run.runner.Trace(), "TRUE");
  EXPECT_TRUE(page.visible);
  EXPECT_EQ(page.Read("Stop", "Enabled"), "False");
}

// Setting PROGRESS to a non-number while the progress page is up shows an error, and the trace
// after it never runs.
TEST(DisplayDialog, ANonProgressValueEndsTheScriptWhileAPageIsUp) {
  TWizardRun run;
  run.windows.Add("0", "progress.dfm", kProgressPage);
  run.runner.Run({{"Display Dialog", {"progress", "", "FALSE", "", "", "FALSE"}}, Set("PROGRESS", "abc"), Trace("x")});
  EXPECT_NE(run.runner.ErrorShown(), "");
  EXPECT_EQ(run.runner.Trace(), "");
}

// What the windows report: a check box's new value comes as a change and
// stores like its click; an error in a handler is shown and the page stays.
TEST(DisplayDialog, WindowReportsStoreAndTheirErrorsAreShownWhileThePageStaysUp) {
  TWizardRun run;
  // Set sits at index 0, so the page's key is 1; Mirror's Hint names MISSING, which is never set,
  // and the one message box the test expects names it.
  TFakePage& page = run.windows.Add("1", "page.dfm",
                                    "object Agree: TRzCheckBox\n Hint = 'AGREED'\n end\n"
                                    "object Typed: TEdit\n Hint = 'TYPED'\n end\n"
                                    "object Mirror: TEdit\n Hint = 'MISSING'\n Tag = 100\n end\n"
                                    "object Next: TButton\n Tag = 1\n end\n");
  run.actions = {[](TFakePage& shown, dialogs::TWizardPages& pages) {
                   shown.Model().TakeUserValue(shown.Control("Agree"), "Checked", "True");
                   pages.ControlEvent(shown, shown.Control("Agree"), TControlEvent::Change);
                 },
                 Type("Typed", "x"), Click("Next")};
  run.runner.Run({Set("AGREED", "FALSE"), Dialog("page", "R"), Trace("$AGREED$ $TYPED$ $R$")});
  EXPECT_EQ(run.runner.Trace(), "TRUE x NEXT");
  ASSERT_EQ(run.runner.host.messageBox.boxes.size(), 1u);
  EXPECT_NE(run.runner.host.messageBox.boxes[0].text.find("MISSING"), std::string::npos);
  EXPECT_TRUE(page.visible);
}

}  // namespace
}  // namespace corvane::test
