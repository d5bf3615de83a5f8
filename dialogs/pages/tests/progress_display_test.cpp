// The progress state in a page's progress controls.
#include "dialogs/pages/progress_display.h"

#include <gtest/gtest.h>

#include "dialogs/pages/tests/page_fixture.h"

namespace corvane::test {
namespace {

using dialogs::TBarRange;

// Ranges up to 2147483647 pass unchanged; above that, minimum, maximum and position are each
// divided by 1024 and truncated, so 3000000000 becomes 2929687, 1500000000 becomes 1464843 and a
// minimum of 1024 becomes 1.
TEST(ProgressBar, LargeRangesAreScaledBy1024) {
  struct {
    std::int64_t minimum, maximum, position;
    TBarRange shown;
  } cases[] = {
      {0, 100, 50, {0, 100, 50}},
      {0, 2147483647, 2147483647, {0, 2147483647, 2147483647}},
      {0, 2147483648, 1024, {0, 2097152, 1}},
      {1024, 3000000000, 1500000000, {1, 2929687, 1464843}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs::ScaledBarRange({"", c.minimum, c.maximum, c.position}), c.shown) << c.maximum;
  }
}

// The position moves up one per step and may reach the maximum (99 to 100); a step from the
// maximum goes back to the minimum, here 100 to 10.
TEST(ProgressBar, AMarqueeByStepsWrapsToTheMinimum) {
  EXPECT_EQ(dialogs::NextMarqueePosition({0, 100, 5}), 6);
  EXPECT_EQ(dialogs::NextMarqueePosition({0, 100, 99}), 100);
  EXPECT_EQ(dialogs::NextMarqueePosition({10, 100, 100}), 10);
}

// Versions below 5.1 draw no marquee themselves; 5.1 and every later version listed do.
TEST(ProgressBar, TheSystemDrawsMarqueesFromWindowsXpOn) {
  struct {
    unsigned major, minor;
    bool draws;
  } cases[] = {{4, 10, false}, {5, 0, false}, {5, 1, true}, {5, 2, true}, {6, 0, true}, {10, 0, true}};
  for (const auto& c : cases) {
    TOsVersion version;
    version.major = c.major;
    version.minor = c.minor;
    EXPECT_EQ(dialogs::DrawsMarquee(version), c.draws) << c.major << "." << c.minor;
  }
}

// Status, Bar and Meter carry Tag 1 and take the progress values; Note, Title and Stop show their
// captions with $STEP$ expanded, and Other, with no tag, keeps its designed Position 7.
constexpr const char* kProgressPage =
    "object Status: TStaticText\n Tag = 1\n Caption = 'waiting'\n end\n"
    "object Note: TStaticText\n Caption = '$STEP$'\n end\n"
    "object Title: TLabel\n Caption = '$STEP$'\n end\n"
    "object Stop: TButton\n Caption = 'Stop $STEP$'\n Tag = 3\n end\n"
    "object Bar: TProgressBar\n Tag = 1\n end\n"
    "object Other: TProgressBar\n Position = 7\n end\n"
    "object Meter: TGauge\n Tag = 1\n end\n";

// page is declared after run because its initializer adds the window to run's windows; swapping
// the two members would use run before it is built.
struct TRefreshRun {
  TPageRun run;
  TFakePage& page = run.windows.Add("0", "progress.dfm", kProgressPage);

  // Each call is a fresh script run that defines STEP; state.records[&page] creates the page's
  // record on first use, and that record is shared by the repeated refreshes.
  void Refresh(dialogs::TProgressRefresh refresh, int times = 1) {
    run.Within({}, [&](TRunContext& context) {
      context.Store().Define("STEP", "copying", "test");
      for (int i = 0; i < times; ++i)
        dialogs::RefreshProgressControls(page, run.state.records[&page], context.Store(), refresh);
    });
  }
};

TEST(ProgressRefresh, TextsBarAndGaugeFollowTheValues) {
  TRefreshRun refresh;
  refresh.Refresh({.values = {"Copying files", 0, 3000000000, 1500000000}});
  const TFakePage& page = refresh.page;
  EXPECT_EQ(page.Read("Status", "Caption"), "Copying files");
  EXPECT_EQ(page.Read("Note", "Caption"), "copying");
  EXPECT_EQ(page.Read("Title", "Caption"), "copying");
  EXPECT_EQ(page.Read("Stop", "Caption"), "Stop copying");
  EXPECT_EQ(page.Read("Bar", "Max"), "2929687");
  EXPECT_EQ(page.Read("Bar", "Position"), "1464843");
  EXPECT_EQ(page.Read("Other", "Position"), "7");
  // A gauge takes the values unscaled; one it cannot hold fills it.
  EXPECT_EQ(page.Read("Meter", "Progress"), "100");
  // The page's rules run once for the single refresh.
  EXPECT_EQ(page.rulesApplied, 1);
  // Labels and buttons take clicks after a refresh.
  const auto& handlers = refresh.run.state.records[&page].handlers;
  // Handler slots follow the controls' order on the page, so slot 2 is the Title label and slot 3
  // the Stop button.
  EXPECT_EQ(handlers[2] & dialogs::kClickHandler, dialogs::kClickHandler);
  EXPECT_EQ(handlers[3] & dialogs::kClickHandler, dialogs::kClickHandler);
}

TEST(ProgressRefresh, APositionTheBarCannotHoldFillsIt) {
  TRefreshRun refresh;
  refresh.Refresh({.values = {"x", 0, 100, 5000000000}});
  EXPECT_EQ(refresh.page.Read("Bar", "Position"), "100");
  EXPECT_EQ(refresh.page.Read("Meter", "Progress"), "100");
}

// Bar starts at 98 and the shared tick counter steps it once per ten refreshes, ignoring the
// position 50 in the values: ten refreshes give 99, twenty 100, and thirty wrap to the minimum 0.
// A system marquee leaves the position alone and turns the page's marquee on.
TEST(ProgressRefresh, MarqueeOnEveryTenthRefreshOrByTheSystem) {
  struct {
    const char* title;
    bool systemMarquee;
    int refreshes;
    const char* position;
    std::optional<bool> marquee;
  } cases[] = {
      {"NineRefreshesStayPut", false, 9, "98", std::nullopt},
      {"TenthRefreshSteps", false, 10, "99", std::nullopt},
      {"PastTheMaximumBackToMinimum", false, 30, "0", std::nullopt},
      {"SystemMarqueeIgnoresPosition", true, 10, "98", true},
  };
  for (const auto& c : cases) {
    TRefreshRun refresh;
    refresh.page.Model().WriteProperty(refresh.page.Control("Bar"), "Position", "98");
    int ticks = 0;
    refresh.Refresh(
        {.values = {"x", 0, 100, 50}, .marquee = true, .systemMarquee = c.systemMarquee, .marqueeTicks = &ticks},
        c.refreshes);
    EXPECT_EQ(refresh.page.Read("Bar", "Position"), c.position) << c.title;
    EXPECT_EQ(refresh.page.marquee, c.marquee) << c.title;
  }
  // With marquee off but systemMarquee set, a running system marquee is switched off and the bar
  // takes the position again.
  TRefreshRun off;
  off.page.marquee = true;
  off.Refresh({.values = {"x", 0, 100, 50}, .systemMarquee = true});
  EXPECT_EQ(off.page.marquee, false);
  EXPECT_EQ(off.page.Read("Bar", "Position"), "50");
}

}  // namespace
}  // namespace corvane::test
