// The feature tree, the feature check list, the space texts and the
// documents of a page, over a dialog read from a text form and feature
// controls held in memory.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogs/documents.h"
#include "dialogs/feature_check_list.h"
#include "dialogs/feature_page.h"
#include "dialogs/feature_tree.h"
#include "dialogs/forms/form_text_parser.h"
#include "dialogs/space_texts.h"
#include "dialogs/tests/fake_feature_controls.h"
#include "dialogs/tests/fake_variables.h"
#include "tests/support/fake_file_system.h"

namespace corvane::dialogs {
namespace {

using Nodes = std::vector<TTreeNodeContent>;
// Parent value of a top-level node; in the expected nodes below, every other node gives instead
// the index of its parent in the same list.
constexpr std::size_t kRoot = TTreeNodeContent::kNoParent;

using test::TFakeFeatureControls;

// Wraps the given control text in a TPage named Features, so each control string must be indented
// object blocks closed by their own end lines; the outer end is added here.
TDialogModel Page(const std::string& controls) {
  return TDialogModel(forms::ParseFormText("object Features: TPage\n" + controls + "end\n"));
}

// Tag picks each control's role: the tree and the check list share 1, then 2 to 6 are description,
// size, required, available and remaining; Plain has no Tag, so the space texts leave its designed
// caption alone, as the first SpaceTexts test checks.
const std::string kFeatureControls =
    "  object Tree: TTreeView\n    Tag = 1\n  end\n"
    "  object Checks: TCheckListBox\n    Tag = 1\n  end\n"
    "  object Description: TStaticText\n    Tag = 2\n  end\n"
    "  object Size: TStaticText\n    Tag = 3\n  end\n"
    "  object Required: TStaticText\n    Tag = 4\n  end\n"
    "  object Available: TStaticText\n    Tag = 5\n  end\n"
    "  object Remaining: TStaticText\n    Tag = 6\n  end\n"
    "  object Plain: TStaticText\n    Caption = 'as designed'\n  end\n";

// One component for ModelOf: a backslash-separated path and whether it starts selected.
struct TDefinition {
  const char* name;
  bool selected;
};

// Resets the model first, so the predefined entry sits at table index 0, then defines each path in
// order with an empty description; that order fixes each component's table index, which the tree
// tests read back as data.
TFeatureModel ModelOf(std::initializer_list<TDefinition> definitions) {
  TFeatureModel model;
  model.ResetForFirstInstall();
  for (const TDefinition& definition : definitions)
    model.Define(definition.name, "", definition.selected);
  return model;
}

// Each expected node is name, parent, a value that follows the component's selected state, and
// data; a node made only as a path part has 0 in both of the last two. The lists are in tree
// order, a parent's children right after it, so in the third case b, defined last, comes before
// Program. In the second case Program is defined fourth, table index 3, hence data 4, while Help
// and Samples get 2 and 3.
TEST(FeatureTree, PathsMakeOneRootWithChildrenInEitherDefinitionOrder) {
  struct TCase {
    const char* label;
    TFeatureModel model;
    Nodes expected;
  };
  // The predefined component is index 0 of the table: data is index + 1.
  const TCase cases[] = {
      {"parent first",
       ModelOf({{"Program", true}, {"Program\\Help", false}, {"Program\\Samples", true}}),
       {{"Program", kRoot, 1, 2}, {"Help", 0, 0, 3}, {"Samples", 0, 1, 4}}},
      {"children first, the root gaining its component when it is defined",
       ModelOf({{"Program\\Help", false}, {"Program\\Samples", true}, {"Program", true}}),
       {{"Program", kRoot, 1, 4}, {"Help", 0, 0, 2}, {"Samples", 0, 1, 3}}},
      {"parts found without regard to case, a missing parent made without a component",
       ModelOf({{"tools\\a", true}, {"Program", false}, {"TOOLS\\b", false}}),
       {{"tools", kRoot, 0, 0}, {"a", 0, 1, 2}, {"b", 0, 0, 4}, {"Program", kRoot, 0, 3}}},
      {"a first part is looked for in the whole tree",
       ModelOf({{"A\\B", true}, {"B\\C", true}}),
       {{"A", kRoot, 0, 0}, {"B", 0, 1, 2}, {"C", 1, 1, 3}}},
  };
  for (const TCase& c : cases) {
    // Names the case in any failure reported from the loop body.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(TFeatureTree(c.model).Nodes(), c.expected);
  }
}

// Append takes names and state strings in parallel; TRUE installs, while lowercase true and -1
// both give the not-installed picture, so only the exact text counts.
TEST(FeatureTree, OnlyTheExactStateTrueShowsTheInstalledPicture) {
  TFeatureModel model;
  const std::vector<std::string> names = {"Upper", "Lower", "Minus"}, states = {"TRUE", "true", "-1"};
  model.Append(names, states);
  const TFeatureTree tree(model);
  EXPECT_EQ(tree.Pictures(), (std::vector<int>{kPictureInstalled, kPictureNotInstalled, kPictureNotInstalled}));
  // The path of a root node is its name alone.
  EXPECT_EQ(tree.Path(0), "Upper");
}

TEST(FeatureTree, MenuItemsSetTheNodeItsDescendantsAndItsAncestors) {
  struct TCase {
    const char* label;
    TFeatureMenuItem item;
    std::size_t node;
    std::vector<bool> expected;  // Program, Program\Help, Program\Samples, Program\Samples\Extra
  };
  // Node indexes follow tree order, 0 Program and 2 Samples. Installing a component alone also
  // selects each ancestor, installing with sub-components adds its whole subtree, and Unavailable
  // clears the node and everything below it.
  const TCase cases[] = {
      {"install only Samples: its ancestors too, not its sibling or child",
       TFeatureMenuItem::InstallComponentOnly,
       2,
       {true, false, true, false}},
      {"the entire Samples feature", TFeatureMenuItem::InstallWithSubComponents, 2, {true, false, true, true}},
      {"Program unavailable: everything below it", TFeatureMenuItem::Unavailable, 0, {false, false, false, false}},
      {"the entire Program feature", TFeatureMenuItem::InstallWithSubComponents, 0, {true, true, true, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh model and tree for each case, so one case's Apply cannot carry into the next; Other
    // is a separate root that no case touches.
    TFeatureModel model = ModelOf({{"Program", false},
                                   {"Program\\Help", false},
                                   {"Program\\Samples", false},
                                   {"Program\\Samples\\Extra", false},
                                   {"Other", true}});
    // The four Program entries sit at table indexes 1 to 4, behind the predefined entry at 0;
    // selecting them first makes the clearing by Unavailable visible.
    if (c.item == TFeatureMenuItem::Unavailable) {
      for (std::size_t i = 1; i <= 4; ++i)
        model.SetSelectedAt(i, true);
    }
    TFeatureTree tree(model);
    // Apply writes the new states into the model passed to it and refreshes the tree's own
    // pictures, checked below.
    tree.Apply(c.item, c.node, model);
    std::vector<bool> states;
    for (const char* name : {"Program", "Program\\Help", "Program\\Samples", "Program\\Samples\\Extra"})
      states.push_back(model.IsSelected(name));
    EXPECT_EQ(states, c.expected);
    EXPECT_TRUE(model.IsSelected("Other"));
    // Tree nodes 0 to 3 are the same four paths in tree order, so each picture must match the
    // state just read.
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(tree.Nodes()[i].picture, c.expected[i] ? kPictureInstalled : kPictureNotInstalled) << i;
  }
}

TEST(FeatureTree, TheMenuOpensOnlyOnANodeThatCarriesAComponent) {
  const TDialogModel dialog = Page(kFeatureControls);
  const TControl& tree = *dialog.FindControl("Tree");
  TFakeFeatureControls windows;
  TFeatureModel model = ModelOf({{"Tools\\Samples", false}});
  // Fills the fake window's nodes from the model: node 0 is Tools, made only as a path part, and
  // node 1 is Tools\Samples.
  FillFeatureTree(windows, tree, model);
  windows.choice = TFeatureMenuItem::InstallComponentOnly;

  // ChooseFeatureState returns whether a state changed; the fake records the point's first
  // coordinate as where the menu opened.
  EXPECT_FALSE(ChooseFeatureState(windows, tree, 0, {7, 9}, model));  // Tools: a path part only
  EXPECT_TRUE(windows.menuOpenedAt.empty());
  windows.choice = std::nullopt;  // dismissed
  // A dismissed menu still counts as opened, at 5, but leaves the model as it was and returns
  // false.
  EXPECT_FALSE(ChooseFeatureState(windows, tree, 1, {5, 9}, model));
  EXPECT_FALSE(model.IsSelected("Tools\\Samples"));

  windows.choice = TFeatureMenuItem::InstallComponentOnly;
  EXPECT_TRUE(ChooseFeatureState(windows, tree, 1, {6, 9}, model));
  // Both openings on node 1 are recorded, the dismissed one first; none was recorded for node 0.
  EXPECT_EQ(windows.menuOpenedAt, (std::vector<int>{5, 6}));
  EXPECT_TRUE(model.IsSelected("Tools\\Samples"));
  // The change reaches the fake window's node picture too, not only the model.
  EXPECT_EQ(windows.nodes[1].picture, kPictureInstalled);
  // SelectedFeaturePath reads the window's selected node and gives its full backslash-joined path.
  windows.selected = 1;
  EXPECT_EQ(SelectedFeaturePath(windows, tree), "Tools\\Samples");
}

TEST(FeatureCheckList, ListsFirstLevelComponentsAndTicksApplyToEveryNameTheyBegin) {
  TDialogModel dialog = Page(kFeatureControls);
  const TControl& list = *dialog.FindControl("Checks");
  TFakeFeatureControls windows;
  TFeatureModel model = ModelOf(
      {{"Program", true}, {"Program\\Help", true}, {"Program\\Samples", true}, {"ProgramData", true}, {"Docs", false}});

  // Writes the first-level names into the control's Items property joined by CRLF and ticks each
  // from its selected state; deeper names such as Program\Help are not listed.
  FillFeatureCheckList(dialog, windows, list, model);
  EXPECT_EQ(dialog.ReadProperty("Checks", "Items"), "Program\r\nProgramData\r\nDocs");
  EXPECT_EQ(windows.ticks, (std::vector<bool>{true, true, false}));

  windows.ticks = {false, true, false};  // Program unticked; ProgramData, later, stays ticked
  // Ticks apply in list order to every component whose name begins with the item's text, so
  // unticking Program also clears ProgramData until ProgramData's own tick sets it again.
  ApplyFeatureCheckList(windows, list, model);
  EXPECT_FALSE(model.IsSelected("Program"));
  EXPECT_FALSE(model.IsSelected("Program\\Help"));
  // The lookup ignores case, so the lowercase path finds Program\Samples.
  EXPECT_FALSE(model.IsSelected("program\\samples"));
  EXPECT_TRUE(model.IsSelected("ProgramData"));

  windows.ticks = {true, false, true};  // the later ProgramData overrides what Program set for it
  ApplyFeatureCheckList(windows, list, model);
  EXPECT_TRUE(model.IsSelected("Program\\Help"));
  EXPECT_FALSE(model.IsSelected("ProgramData"));
  EXPECT_TRUE(model.IsSelected("Docs"));

  // SelectedCheckItem reads ItemIndex through the control taken from this same dialog, so the
  // write just made is seen; -1, meaning no item, gives an empty name.
  dialog.WriteProperty("Checks", "ItemIndex", "1");
  EXPECT_EQ(SelectedCheckItem(list), "ProgramData");
  dialog.WriteProperty("Checks", "ItemIndex", "-1");
  EXPECT_EQ(SelectedCheckItem(list), "");
}

TEST(SpaceTexts, ShowTheFocusedComponentAndWhatTheSelectionNeeds) {
  // The size table lists a name and its byte count in turn; the first pair is the predefined
  // entry, which is counted as required.
  const std::vector<std::string> sizes = {"ZOLT-PREDEF-COMPONENT", "1984470", "Help", "2048"};
  TFeatureModel model(sizes);
  model.ResetForFirstInstall();
  // $NEWLINE$ in a description becomes CRLF in the caption.
  model.Define("Help", "Manuals$NEWLINE$and samples", false);
  TDialogModel dialog = Page(kFeatureControls);
  const TMessageTable messages;

  // The focused name help finds Help ignoring case. Help is unselected, so Required is the
  // predefined 1984470 bytes alone: 1984470 / 1024 = 1937.96, truncated to 1,937 KB. Available
  // 5368709120 bytes is 5,120 MB, and remaining 5368709120 - 1984470 = 5366724650 bytes is 5,118
  // MB.
  ShowSpaceTexts(dialog, model, "help", 5368709120, messages);
  EXPECT_EQ(dialog.ReadProperty("Description", "Caption"), "Manuals\r\nand samples");
  EXPECT_EQ(dialog.ReadProperty("Size", "Caption"), "2,048 bytes");
  EXPECT_EQ(dialog.ReadProperty("Required", "Caption"), "1,937 KB");
  EXPECT_EQ(dialog.ReadProperty("Available", "Caption"), "5,120 MB");
  EXPECT_EQ(dialog.ReadProperty("Remaining", "Caption"), "5,118 MB");
  EXPECT_EQ(dialog.ReadProperty("Plain", "Caption"), "as designed");

  // An unknown name clears the description and gives size 0; available -1 stays -1, and remaining
  // becomes -1 - 1984470 = -1984471, shown in bytes like every negative count.
  ShowSpaceTexts(dialog, model, "Missing", -1, messages);
  EXPECT_EQ(dialog.ReadProperty("Description", "Caption"), "");
  EXPECT_EQ(dialog.ReadProperty("Size", "Caption"), "0 bytes");
  EXPECT_EQ(dialog.ReadProperty("Available", "Caption"), "-1 bytes");
  EXPECT_EQ(dialog.ReadProperty("Remaining", "Caption"), "-1,984,471 bytes");
}

TEST(SpaceTexts, SpaceAvailableIsOnTheTargetsDriveAndMinusOneWithoutTarget) {
  test::TFakeFileSystem files;
  files.folders.insert("D:\\");
  files.diskSpace = {123456, 999999};
  EXPECT_EQ(SpaceAvailable(files, "D:\\Program Files\\Vendor"), 123456);
  EXPECT_EQ(SpaceAvailable(files, "Q:\\Nowhere"), 0);  // the system cannot tell
  EXPECT_EQ(SpaceAvailable(files, ""), -1);
}

TEST(FeaturePage, FillFocusAndChoicesRefreshTheSpaceTexts) {
  // This size table has no predefined entry, so nothing is required until a component is selected.
  const std::vector<std::string> sizes = {"Program", "2097152", "Program\\Help", "1048576"};
  TFeatureModel model(sizes);
  model.ResetForFirstInstall();
  model.Define("Program", "The program", false);
  model.Define("Program\\Help", "Its help", false);
  TDialogModel dialog = Page(kFeatureControls);
  TFakeFeatureControls windows;
  test::TFakeFileSystem files;
  files.folders.insert("C:\\");
  files.diskSpace = {10485760, 0};
  // TARGETDIR puts the target on C:\, the one drive the fake file system knows, with 10485760
  // bytes available, shown as 10,240 KB.
  const test::TFakeVariables variables{{"TARGETDIR", "C:\\Apps\\Product"}};
  const TMessageTable messages;
  std::string focused;
  // The page writes the name of the focused component into focused, which the test reads back.
  TFeaturePage page(dialog, windows, {model, variables, files, messages}, focused);

  page.Fill();
  // The tree change focuses the window's selected node, here node 0, Program, and refreshes the
  // space texts.
  page.TreeChanged(*dialog.FindControl("Tree"));
  EXPECT_EQ(focused, "Program");
  EXPECT_EQ(dialog.ReadProperty("Description", "Caption"), "The program");
  EXPECT_EQ(dialog.ReadProperty("Required", "Caption"), "0 bytes");
  EXPECT_EQ(dialog.ReadProperty("Available", "Caption"), "10,240 KB");

  windows.choice = TFeatureMenuItem::InstallWithSubComponents;
  // Selecting Program with its sub-components requires 2097152 + 1048576 = 3145728 bytes, 3,072
  // KB, leaving 10485760 - 3145728 = 7340032 bytes, 7,168 KB.
  page.PictureReleased(*dialog.FindControl("Tree"), 0, {1, 1});
  EXPECT_EQ(dialog.ReadProperty("Required", "Caption"), "3,072 KB");
  EXPECT_EQ(dialog.ReadProperty("Remaining", "Caption"), "7,168 KB");

  // The check list holds one first-level item, Program; unticking it clears Program and
  // Program\Help, so the required space drops back to 0.
  windows.ticks = {false};
  page.Ticked(*dialog.FindControl("Checks"));
  EXPECT_FALSE(model.IsSelected("Program\\Help"));
  EXPECT_EQ(dialog.ReadProperty("Required", "Caption"), "0 bytes");

  // With node 1 focused, Help's 1048576 bytes show as 1,024 KB; clicking the check list then
  // focuses its item at index 0, Program.
  dialog.WriteProperty("Checks", "ItemIndex", "0");
  windows.selected = 1;
  page.TreeChanged(*dialog.FindControl("Tree"));
  EXPECT_EQ(dialog.ReadProperty("Size", "Caption"), "1,024 KB");
  page.CheckListClicked(*dialog.FindControl("Checks"));
  EXPECT_EQ(focused, "Program");
}

class Documents : public testing::Test {
protected:
  std::string Shown(const std::string& control, const std::string& language) {
    LoadDocument(dialog, *dialog.FindControl(control), files, "C:\\Work\\", language);
    return dialog.ReadProperty(control, "Lines");
  }

  test::TFakeFileSystem files;
  TDialogModel dialog = Page(
      "  object Readme: TMemo\n    Tag = 1\n  end\n"
      "  object License: TMemo\n    Tag = 2\n  end\n"
      "  object RichReadme: TRichEdit\n    Tag = 1\n  end\n"
      "  object RichLicense: TRichEdit\n    Tag = 2\n  end\n"
      "  object Notes: TMemo\n    Tag = 3\n    Lines.Strings = ('as designed')\n  end\n");
};

// A language file such as readme.German.txt is tried before readme.txt; a memo takes the lines
// with CRLF breaks and without the final break, so the German text shows as two CRLF-joined lines.
TEST_F(Documents, TheLanguagesFileComesFirstAndAMemoTakesItsLinesWithCrLf) {
  files.Put("C:\\Work\\readme.German.txt", "Liesmich\nZeile zwei\n");
  files.Put("C:\\Work\\readme.txt", "Read me\r\n");
  EXPECT_EQ(Shown("Readme", "German"), "Liesmich\r\nZeile zwei");
  // No French file exists, so readme.txt answers; an empty language does the same.
  EXPECT_EQ(Shown("Readme", "French"), "Read me");
  EXPECT_EQ(Shown("Readme", ""), "Read me");
  EXPECT_EQ(Shown("Notes", "German"), "as designed");  // no role
}

// A rich edit tries language rtf, plain rtf, language txt and plain txt in the order its fallback
// message gives, so license.rtf beats license.German.txt, and the rich text goes into Lines
// unchanged.
TEST_F(Documents, ARichEditPrefersRichTextAndTakesAPlainFile) {
  files.Put("C:\\Work\\license.German.txt", "Lizenz");
  files.Put("C:\\Work\\license.rtf", "{\\rtf1 Licence}");
  EXPECT_EQ(Shown("RichLicense", "German"), "{\\rtf1 Licence}");
  files.Remove("C:\\Work\\license.rtf");
  EXPECT_EQ(Shown("RichLicense", "German"), "Lizenz");
  EXPECT_EQ(Shown("License", "German"), "Lizenz");
  files.Put("C:\\Work\\license.rtf", "{\\rtf1 Licence}");
  files.Remove("C:\\Work\\license.German.txt");
  // A memo takes no rich text.
  EXPECT_EQ(Shown("License", "German"),
            "Add a license.German.txt or license.txt file to your project as a support "
            "file/creative to display it here.");
}

// With no file the control shows a message naming the files it tried; an empty language goes into
// the name as it stands, giving readme..txt.
TEST_F(Documents, WithoutAFileTheFallbackTellsTheAuthorWhatToAdd) {
  EXPECT_EQ(Shown("Readme", ""),
            "Add a readme..txt or readme.txt file to your project as a support file/creative to display it here.");
  EXPECT_EQ(Shown("RichReadme", "German"),
            "Add a readme.German.rtf or readme.rtf, or readme.German.txt or readme.txt file to your project as a "
            "support file/creative to display it here.");
  EXPECT_EQ(Shown("RichLicense", ""),
            "Add a license..rtf or license.rtf, or license..txt or license.txt file to your project as a support "
            "file/creative to display it here.");
}

}  // namespace
}  // namespace corvane::dialogs
