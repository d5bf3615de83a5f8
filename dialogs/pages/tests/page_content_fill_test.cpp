// Feature and document pages through the fill and the user's events: the
// tree and check list built from the feature model, the space texts
// following the focused component, ticks and the state menu changing the
// model, the readme loaded after the binding, and the HTML page and the
// Flash movie shown by the fill and released by the restore.
#include <gtest/gtest.h>

#include "dialogs/feature_tree.h"
#include "dialogs/pages/tests/page_fixture.h"

namespace corvane::test {
namespace {

using dialogs::TControlEvent;
using dialogs::TFeatureMenuItem;
using dialogs::TPageBinding;

// The feature page's form: the tree's Hint names NODE, the variable its change handler sets;
// Description shows the focused component's description; Required shows a space text that the
// tests expect to change when the ticks change.
constexpr const char* kFeaturePage =
    "  object Tree: TTreeView\n    Hint = 'NODE'\n    Tag = 1\n  end\n"
    "  object Checks: TCheckListBox\n    Tag = 1\n  end\n"
    "  object Description: TStaticText\n    Tag = 2\n  end\n"
    "  object Required: TStaticText\n    Tag = 4\n  end\n";

// A run whose services hold a feature model of three components, Program with its child Help and
// the top-level Tools, of which only Program is defined true. Help is 4096 bytes and Tools 1 << 20
// = 1048576 bytes, so moving the selection from Program to Tools changes the space the page
// reports.
struct TFeatureRun : TPageRun {
  TFeatureRun() {
    model.ResetForFirstInstall();
    model.Define("Program", "The program", true);
    model.Define("Program\\Help", "Manuals", false);
    model.Define("Tools", "Little helpers", false);
    model.SetSize("Program\\Help", 4096);
    model.SetSize("Tools", 1 << 20);
    // The binding reaches the model only through services.features, so this run must outlive the
    // binding.
    services.features = &model;
  }
  TFeatureModel model;
};

TEST(PageFeatures, TheFillBuildsTreeAndCheckListThenRunsTheirHandlers) {
  TFeatureRun run;
  TFakePage& page = run.windows.Add("0", "features.dfm", kFeaturePage);
  run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext& context) {
    binding.Fill();
    std::vector<std::string> texts;
    for (const auto& node : page.features.nodes)
      texts.push_back(node.text);
    // Tree nodes show only the last part of each path, so Program\Help appears as Help, while the
    // check list holds just the two top-level components, joined by CRLF.
    EXPECT_EQ(texts, (std::vector<std::string>{"Program", "Help", "Tools"}));
    EXPECT_EQ(page.Read("Checks", "Items"), "Program\r\nTools");
    // One tick per check-list row, in row order, following the true and false the components were
    // defined with.
    EXPECT_EQ(page.features.ticks, (std::vector<bool>{true, false}));
    // The first node's change handler: its variable and the focused component.
    EXPECT_EQ(context.Store().Get("NODE"), "Program");
    EXPECT_EQ(page.Read("Description", "Caption"), "The program");
    // The check list's click-check handler after the fill: a tick covers
    // every component its name begins.
    EXPECT_TRUE(run.model.IsSelected("Program\\Help"));
    EXPECT_FALSE(run.model.IsSelected("Tools"));
  });
}

TEST(PageFeatures, TicksTheStateMenuAndSelectionsChangeModelAndSpaceTexts) {
  TFeatureRun run;
  TFakePage& page = run.windows.Add("0", "features.dfm", kFeaturePage);
  run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext& context) {
    binding.Fill();
    const std::string required = page.Read("Required", "Caption");

    // The user unticks Program and ticks Tools; the Tick event reads this whole vector by row
    // index rather than one clicked row.
    page.features.ticks = {false, true};
    const int rulesBefore = page.rulesApplied;
    binding.ControlEvent(page.Control("Checks"), TControlEvent::Tick);
    // Help leaves with Program and Tools comes in; the space text is rebuilt and the page's rules
    // run again.
    EXPECT_FALSE(run.model.IsSelected("Program\\Help"));
    EXPECT_TRUE(run.model.IsSelected("Tools"));
    EXPECT_NE(page.Read("Required", "Caption"), required);
    EXPECT_GT(page.rulesApplied, rulesBefore);

    // Focusing Help and sending Change sets NODE to the node's text and shows Help's description.
    page.features.Select("Help");
    binding.ControlEvent(page.Control("Tree"), TControlEvent::Change);
    EXPECT_EQ(context.Store().Get("NODE"), "Help");
    EXPECT_EQ(page.Read("Description", "Caption"), "Manuals");

    page.features.choice = TFeatureMenuItem::InstallComponentOnly;
    // Releasing the mouse over picture 1 of the Tree at (40, 50) opens the state menu at x 40; the
    // fake answers InstallComponentOnly, which selects Help and gives node 1, Help, the installed
    // picture.
    binding.PictureReleased(page.Control("Tree"), 1, {40, 50});
    EXPECT_EQ(page.features.menuOpenedAt, (std::vector<int>{40}));
    EXPECT_TRUE(run.model.IsSelected("Program\\Help"));
    EXPECT_EQ(page.features.nodes[1].picture, dialogs::kPictureInstalled);
  });
}

// With no feature model in services, the fill leaves the designed tree as it is, yet still runs
// the change handler for the selected node, so NODE takes its text.
TEST(PageFeatures, WithoutAFeatureModelTreeAndCheckListStayAsDesigned) {
  TPageRun run;
  TFakePage& page = run.windows.Add("0", "features.dfm", kFeaturePage);
  page.features.nodes = {{.text = "Designed"}};
  page.features.selected = 0;
  run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext& context) {
    binding.Fill();
    EXPECT_EQ(page.features.nodes.size(), 1u);
    EXPECT_EQ(context.Store().Get("NODE"), "Designed");
  });
}

TEST(PageDocuments, TheReadmeReplacesWhatTheBindingFilledInTheActiveLanguage) {
  struct {
    const char* language;
    const char* shown;
  } cases[] = {{"", "Read me"}, {"German", "Lies mich"}};
  for (const auto& c : cases) {
    TPageRun run;
    run.services.dialogFolder = "C:\\Work\\";
    run.files.Put("C:\\Work\\readme.txt", "Read me");
    run.files.Put("C:\\Work\\readme.German.txt", "Lies mich");
    TFakePage& page = run.windows.Add("0", "readme.dfm",
                                      "  object Readme: TMemo\n    Hint = 'NOTES'\n    Tag = 1\n  end\n"
                                      "  object Notes: TMemo\n    Hint = 'NOTES'\n  end\n");
    run.WithBinding(page, {{"NOTES", "from the variable"}, {"LANGUAGE", c.language}},
                    [&](TPageBinding& binding, TRunContext&) {
                      binding.Fill();
                      EXPECT_EQ(page.Read("Readme", "Lines"), c.shown) << c.language;
                      EXPECT_EQ(page.Read("Notes", "Lines"), "from the variable");
                    });
  }
}

// The fill shows index.htm from the dialog folder in the Html viewer, with the HTML pages object
// as its event sink, and plays movie.swf through the registrar; the restore detaches the sink and
// releases the movie.
TEST(PageMedia, TheFillShowsTheHtmlPageAndTheMovieTheRestoreReleasesThem) {
  TPageRun run;
  TFakeActions actions;
  dialogs::THtmlPages html(run.files, actions, "C:\\Work\\");
  TFakePage& page = run.windows.Add("0", "media.dfm",
                                    "  object Html: THTMLViewer\n    Tag = 1\n  end\n"
                                    "  object Movie: TFlashFrame\n    Tag = 1\n  end\n");
  run.services.dialogFolder = "C:\\Work\\";
  run.services.htmlPages = &html;
  run.services.flashRegistrar = &page.flash;
  run.services.systemFolder = "C:\\Windows\\system32\\";
  run.files.Put("C:\\Work\\index.htm", "<p>Welcome");
  run.files.Put("C:\\Work\\movie.swf", kMovie);
  page.flash.registered = true;
  run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext&) {
    binding.Fill();
    const TFakeViewer& viewer = page.viewers.viewers["Html"];
    EXPECT_EQ(viewer.shown, "file C:\\Work\\index.htm");
    EXPECT_EQ(viewer.events, &html);
    EXPECT_EQ(page.flash.playing, "C:\\Work\\movie.swf");
    EXPECT_EQ(page.flash.calls, (std::vector<std::string>{"create", "play"}));

    binding.Restore();
    EXPECT_EQ(viewer.events, nullptr);
    EXPECT_EQ(page.flash.calls, (std::vector<std::string>{"create", "play", "release"}));
  });
}

}  // namespace
}  // namespace corvane::test
