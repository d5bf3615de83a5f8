// The HTML page of a wizard page over a fake viewer: which page it shows,
// what its hot spots do and when its refresh header leads on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/forms/form_text_parser.h"
#include "dialogs/html_page.h"
#include "dialogs/tests/fake_html_viewer.h"
#include "tests/support/fake_file_system.h"

namespace corvane::test {
namespace {

using dialogs::TDialogModel;

// Builds a page captioned "Designed" holding one THTMLViewer named Viewer with the given Tag; the
// caption shows whether a refresh has retitled the page.
TDialogModel Page(std::string_view tag) {
  return TDialogModel(
      forms::ParseFormText("object Html: TPage\n  Caption = 'Designed'\n"
                           "  object Viewer: THTMLViewer\n    Tag = " +
                           std::string(tag) + "\n  end\nend\n"));
}

class HtmlPage : public testing::Test {
protected:
  TFakeFileSystem files;
  TFakeActions actions;
  TFakeViewer viewer;
  // Declared after the fakes it refers to, so they are constructed first. Its work folder is
  // C:\Work\, where index.htm, refresh targets and hot-spot paths are looked up.
  dialogs::THtmlPages pages{files, actions, "C:\\Work\\"};
};

TEST_F(HtmlPage, ShowsTheIndexOrTheFallbackAndSetsTheHandlers) {
  TDialogModel dialog = Page("1");
  pages.LoadHtmlPage(dialog, *dialog.FindControl("Viewer"), viewer);
  // Tag 1 with no index.htm in the work folder shows the fallback text.
  EXPECT_EQ(viewer.shown, dialogs::kHtmlFallback);
  // Loading also makes the pages the viewer's event handler, which ReleaseHtmlPage clears.
  EXPECT_EQ(viewer.events, &pages);
  files.files["C:\\Work\\index.htm"] = "<p>x";
  pages.LoadHtmlPage(dialog, *dialog.FindControl("Viewer"), viewer);
  EXPECT_EQ(viewer.shown, "file C:\\Work\\index.htm");
  pages.ReleaseHtmlPage(viewer);
  EXPECT_EQ(viewer.events, nullptr);
}

TEST_F(HtmlPage, WithoutTagOneOnlyTheHandlers) {
  TDialogModel dialog = Page("0");
  files.files["C:\\Work\\index.htm"] = "<p>x";
  pages.LoadHtmlPage(dialog, *dialog.FindControl("Viewer"), viewer);
  // Tag 0 loads nothing but still sets the handler.
  EXPECT_EQ(viewer.shown, "");
  EXPECT_EQ(viewer.events, &pages);
}

struct THotSpotCase {
  const char* source;
  bool handled;
  const char* done;  // empty: nothing done
};

class HotSpots : public HtmlPage, public testing::WithParamInterface<THotSpotCase> {};

TEST_P(HotSpots, RunPlayOpenOrLeaveToTheViewer) {
  // True means the click was taken and the viewer does not follow the link; at most one action
  // runs.
  EXPECT_EQ(pages.HotSpotClick(viewer, GetParam().source), GetParam().handled);
  const std::string done = actions.done.empty() ? "" : actions.done.front();
  EXPECT_EQ(done, GetParam().done);
  EXPECT_LE(actions.done.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Html, HotSpots,
    testing::Values(THotSpotCase{"setup.exe /q", true, "run C:\\Work\\setup.exe /q"},
                    THotSpotCase{"tools\\Setup.EXE", true, "run C:\\Work\\tools\\Setup.EXE "},
                    THotSpotCase{"run.exe?fast", true, "run C:\\Work\\run.exe fast"},
                    THotSpotCase{"a.exe b?c", true, "run C:\\Work\\a.exe b?c"},
                    THotSpotCase{"chime.wav", true, "play C:\\Work\\chime.wav"},
                    THotSpotCase{"file:///C:/Sounds/ding.WAV", true, "play C:\\Sounds\\ding.WAV"},
                    THotSpotCase{"page2.htm", false, ""},
                    THotSpotCase{"HTTP://www.example.com/", true, "shell HTTP://www.example.com/"},
                    THotSpotCase{"http://www.example.com/setup.exe", true, "shell http://www.example.com/setup.exe"},
                    THotSpotCase{"mailto:support@example.com", true, "shell mailto:support@example.com"},
                    THotSpotCase{"https://www.example.com/", false, ""},
                    THotSpotCase{"ftp://files.example.com/a.exe", false, ""}));

TEST_F(HtmlPage, HotSpotsLongerThanTheLimitAreCut) {
  // 251 + 4 = 255 characters. With " /q" the source is 258, and cutting it to 255 drops the
  // arguments, leaving the trailing space of a call without them.
  const std::string longName = std::string(251, 'a') + ".exe";  // 255 characters
  EXPECT_TRUE(pages.HotSpotClick(viewer, longName + " /q"));
  EXPECT_EQ(actions.done.at(0), "run C:\\Work\\" + longName + " ");
  // The 264 characters cut to 255 are all "b" with no .exe, so the click is not taken.
  EXPECT_FALSE(pages.HotSpotClick(viewer, std::string(260, 'b') + ".exe"));
}

// A "%20" escape is decoded and "/" becomes "\". A bad or cut-short escape stops the decoding. A
// file: scheme in any case is dropped, and "|" after a drive letter becomes ":".
TEST(HtmlRefresh, UrlsBecomeFileNames) {
  EXPECT_EQ(dialogs::RefreshFileName("page2.htm"), "page2.htm");
  EXPECT_EQ(dialogs::RefreshFileName("next%20page.htm"), "next page.htm");
  EXPECT_EQ(dialogs::RefreshFileName("%41b.htm"), "%41b.htm");  // a "%" first ends the decoding
  EXPECT_EQ(dialogs::RefreshFileName("a%2x%20b"), "a%2x%20b");
  EXPECT_EQ(dialogs::RefreshFileName("a%2"), "a%2");
  EXPECT_EQ(dialogs::RefreshFileName("sub/page.htm"), "sub\\page.htm");
  EXPECT_EQ(dialogs::RefreshFileName("FILE:///C|/pages/x.htm"), "C:\\pages\\x.htm");
  EXPECT_EQ(dialogs::RefreshFileName("file://pages/x.htm"), "pages\\x.htm");
  EXPECT_EQ(dialogs::RefreshFileName("a|b.htm"), "a|b.htm");  // no "/": taken as it is
}

TEST_F(HtmlPage, RefreshLeadsOnAndTakesTheTitle) {
  TDialogModel dialog = Page("1");
  files.files["C:\\Work\\index.htm"] = "";
  files.files["C:\\Work\\page2.htm"] = "";
  viewer.titles["C:\\Work\\page2.htm"] = "Second page";
  pages.LoadHtmlPage(dialog, *dialog.FindControl("Viewer"), viewer);
  pages.MetaRefresh(viewer, 5, "page2.htm");
  ASSERT_EQ(viewer.timers.size(), 1u);
  // The delay in seconds becomes milliseconds: 5 gives 5000.
  EXPECT_EQ(viewer.timers[0].first, 5000);
  viewer.FireTimer(0);
  EXPECT_EQ(viewer.file, "C:\\Work\\page2.htm");
  // Firing loads the target and copies the viewer's title into the dialog's Caption.
  EXPECT_EQ(dialog.Dialog().Find("Caption")->text, "Second page");
  viewer.FireTimer(0);  // once only
  EXPECT_EQ(dialog.Dialog().Find("Caption")->text, "Second page");
}

TEST_F(HtmlPage, RefreshDoesNothingAfterTheUserMovedOn) {
  TDialogModel dialog = Page("1");
  files.files["C:\\Work\\index.htm"] = "";
  files.files["C:\\Work\\page2.htm"] = "";
  files.files["C:\\Work\\other.htm"] = "";
  pages.LoadHtmlPage(dialog, *dialog.FindControl("Viewer"), viewer);
  pages.MetaRefresh(viewer, 5, "page2.htm");
  viewer.Follow("other.htm");
  // Once the user has followed a link elsewhere, the pending refresh loads nothing and leaves the
  // caption alone.
  viewer.FireTimer(0);
  EXPECT_EQ(viewer.file, "C:\\Work\\other.htm");
  EXPECT_EQ(dialog.Dialog().Find("Caption")->text, "Designed");
}

TEST_F(HtmlPage, OnlyTheLatestRefreshAndOnlyToAFileThatExists) {
  TDialogModel dialog = Page("1");
  files.files["C:\\Work\\index.htm"] = "";
  files.files["C:\\Work\\b.htm"] = "";
  pages.LoadHtmlPage(dialog, *dialog.FindControl("Viewer"), viewer);
  pages.MetaRefresh(viewer, 1, "missing.htm");
  // A target missing from the work folder sets no timer.
  EXPECT_TRUE(viewer.timers.empty());
  files.files["C:\\Work\\a.htm"] = "";
  pages.MetaRefresh(viewer, 1, "a.htm");
  pages.MetaRefresh(viewer, 2, "b.htm");
  viewer.FireTimer(0);
  // The second MetaRefresh superseded the first timer, so firing the first one does nothing.
  EXPECT_EQ(viewer.file, "C:\\Work\\index.htm");
  viewer.FireTimer(1);
  EXPECT_EQ(viewer.file, "C:\\Work\\b.htm");
}

// The viewers outlive the pages in the engine: nothing of the pages may be
// called after they are gone.
TEST(HtmlPagesGone, TheViewersLoseTheirHandlersAndThePendingRefresh) {
  TFakeFileSystem files;
  TFakeActions actions;
  TFakeViewer viewer;
  files.files["C:\\Work\\page2.htm"] = "";
  TDialogModel dialog = Page("1");
  {
    dialogs::THtmlPages pages(files, actions, "C:\\Work\\");
    pages.LoadHtmlPage(dialog, *dialog.FindControl("Viewer"), viewer);
    pages.MetaRefresh(viewer, 5, "page2.htm");
  }
  // Destroying the pages clears the viewer's handler and stops its refresh timer once.
  EXPECT_EQ(viewer.events, nullptr);
  EXPECT_EQ(viewer.timersStopped, 1);
}

}  // namespace
}  // namespace corvane::test
