// A page's controls and the script's variables: fill, the handlers that
// store what the user changed, the navigation roles, destination fields,
// mirrors and the restore.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>

#include "dialogs/pages/tests/page_fixture.h"

namespace corvane::test {
namespace {

using dialogs::TControlEvent;
using dialogs::TPageBinding;
using TVariables = std::vector<std::pair<std::string, std::string>>;

// One fill case: a control named C, the variables set in the store, the property read after the
// fill, and its expected text.
struct TFillCase {
  const char* title;
  std::string control;  // one object of the text form, named C
  TVariables variables;
  const char* property;
  const char* shown;
};

TEST(PageFill, EachKindShowsItsVariable) {
  // Edits collapse doubled backslashes and substitute $...$ references but keep a leading UNC
  // pair, while mask edits keep the text raw. Empty or missing variables leave the design unless
  // Tag 2, 3 or 4 supplies TARGETDIR, USER or COMPANY. Check boxes accept "true" in any case or
  // "-1", and "yes" unchecks a designed check. List items match case-insensitively, with -1 when
  // there is no match. File controls take the folder part. A missing folder gives an empty
  // Directory, and a missing drive falls back to C. Panels stay as designed.
  const TFillCase cases[] = {
      {"EditNormalised",
       "object C: TEdit\n Hint = 'DIR'\n end\n",
       {{"DIR", "C:\\\\Apps\\\\$SUB$"}, {"SUB", "X"}},
       "Text",
       "C:\\Apps\\X"},
      {"EditKeepsUncPair",
       "object C: TEdit\n Hint = 'DIR'\n end\n",
       {{"DIR", "\\\\host\\\\share"}},
       "Text",
       "\\\\host\\share"},
      {"MaskEditNotNormalised",
       "object C: TMaskEdit\n Hint = 'DIR'\n end\n",
       {{"DIR", "C:\\\\Apps"}},
       "Text",
       "C:\\\\Apps"},
      {"MissingVariableLeavesDesign",
       "object C: TEdit\n Hint = 'NOPE'\n Text = 'designed'\n end\n",
       {},
       "Text",
       "designed"},
      {"UnboundEditKeepsReferenceLiterally",
       "object C: TEdit\n Text = '$USER$'\n end\n",
       {{"USER", "Ann"}},
       "Text",
       "$USER$"},
      {"EditTag3DefaultsToUser", "object C: TEdit\n Tag = 3\n end\n", {{"USER", "Ann"}}, "Text", "Ann"},
      {"EditTag2EmptyTarget",
       "object C: TEdit\n Hint = 'TARGETDIR'\n Tag = 2\n end\n",
       {{"TARGETDIR", ""}},
       "Text",
       ""},
      {"EditTag2Default", "object C: TEdit\n Tag = 2\n end\n", {{"TARGETDIR", "C:\\\\P"}}, "Text", "C:\\P"},
      {"MaskEditTag4NotNormalised", "object C: TMaskEdit\n Tag = 4\n end\n", {{"COMPANY", "A\\\\B"}}, "Text", "A\\\\B"},
      {"MemoLines", "object C: TMemo\n Hint = 'NOTES'\n end\n", {{"NOTES", "a$NEWLINE$b"}}, "Lines", "a\r\nb"},
      {"BoundMemoWritable", "object C: TMemo\n Hint = 'NOTES'\n end\n", {{"NOTES", "x"}}, "ReadOnly", "False"},
      {"UnboundMemoReadOnly", "object C: TMemo\n end\n", {}, "ReadOnly", "True"},
      {"RichEditScrollBars", "object C: TRichEdit\n Hint = 'NOTES'\n end\n", {{"NOTES", "x"}}, "ScrollBars", "ssBoth"},
      {"CheckBoxTrue", "object C: TRzCheckBox\n Hint = 'FLAG'\n end\n", {{"FLAG", "true"}}, "Checked", "True"},
      {"CheckBoxMinusOne", "object C: TRzCheckBox\n Hint = 'FLAG'\n end\n", {{"FLAG", "-1"}}, "Checked", "True"},
      {"CheckBoxYes",
       "object C: TRzCheckBox\n Hint = 'FLAG'\n Checked = True\n end\n",
       {{"FLAG", "yes"}},
       "Checked",
       "False"},
      {"RadioButton", "object C: TRzRadioButton\n Hint = 'FLAG'\n end\n", {{"FLAG", "TRUE"}}, "Checked", "True"},
      {"ListBoxItem",
       "object C: TListBox\n Hint = 'PICK'\n Items.Strings = ('One' 'Two')\n end\n",
       {{"PICK", "two"}},
       "ItemIndex",
       "1"},
      {"ListBoxNoSuchItem",
       "object C: TListBox\n Hint = 'PICK'\n Items.Strings = ('One' 'Two')\n end\n",
       {{"PICK", "three"}},
       "ItemIndex",
       "-1"},
      {"CheckListItem",
       "object C: TCheckListBox\n Hint = 'PICK'\n Items.Strings = ('One' 'Two')\n end\n",
       {{"PICK", "ONE"}},
       "ItemIndex",
       "0"},
      {"ComboText", "object C: TComboBox\n Hint = 'PICK'\n end\n", {{"PICK", "Typed"}}, "Text", "Typed"},
      {"TrackBar", "object C: TTrackBar\n Hint = 'LEVEL'\n end\n", {{"LEVEL", "7"}}, "Position", "7"},
      {"FileListFolderPart",
       "object C: TFileListBox\n Hint = 'F'\n end\n",
       {{"F", "C:\\Data\\f.txt"}},
       "Directory",
       "C:\\Data\\"},
      {"DirectoryList",
       "object C: TDirectoryListBox\n Hint = 'F'\n end\n",
       {{"F", "C:\\Data"}},
       "Directory",
       "C:\\Data"},
      {"DirectoryListMissingFolder",
       "object C: TDirectoryListBox\n Hint = 'F'\n end\n",
       {{"F", "C:\\Gone"}},
       "Directory",
       ""},
      {"DriveCombo", "object C: TDriveComboBox\n Hint = 'F'\n end\n", {{"F", "D:\\Stuff"}}, "Drive", "D"},
      {"DriveComboMissingDrive", "object C: TDriveComboBox\n Hint = 'F'\n end\n", {{"F", "Q:\\Stuff"}}, "Drive", "C"},
      {"ShellTree", "object C: TPTShellTree\n Hint = 'F'\n end\n", {{"F", "C:\\Data"}}, "Path", "C:\\Data"},
      {"ShellTreeSelectionStays", "object C: TPTShellTree\n end\n", {}, "HideSelection", "False"},
      {"ShellList", "object C: TPTShellList\n Hint = 'F'\n end\n", {{"F", "C:\\Data\\f.txt"}}, "Path", "C:\\Data\\"},
      {"ShellCombo", "object C: TPTShellCombo\n Hint = 'F'\n end\n", {{"F", "C:\\Data"}}, "Path", "C:\\Data"},
      {"FolderControlTag1AtBase",
       "object C: TDirectoryListBox\n Tag = 1\n end\n",
       {{"TARGETDIR", "C:\\Data\\Vendor\\App"}},
       "Directory",
       "C:\\Data\\"},
      {"ShellComboTag1AtDrive",
       "object C: TPTShellCombo\n Tag = 1\n end\n",
       {{"TARGETDIR", "C:\\Data\\App"}},
       "Path",
       "C"},
      {"TreeNodesSubstituted",
       "object C: TTreeView\n Items.Strings = ('$WHAT$')\n end\n",
       {{"WHAT", "Docs"}},
       "Items",
       "Docs"},
      {"TreeReadOnly", "object C: TTreeView\n end\n", {}, "ReadOnly", "True"},
      {"LabelSubstituted",
       "object C: TLabel\n Caption = 'Hello $NAME$'\n end\n",
       {{"NAME", "Ann"}},
       "Caption",
       "Hello Ann"},
      {"ListItemsSubstituted",
       "object C: TListBox\n Items.Strings = ('$A$' 'b')\n end\n",
       {{"A", "a"}},
       "Items",
       "a\r\nb"},
      {"ProgressTextAtFill",
       "object C: TStaticText\n Tag = 1\n Caption = 'x'\n end\n",
       {{"PROGRESSTEXT", "Copying"}},
       "Caption",
       "Copying"},
      {"ProgressBarClamped", "object C: TProgressBar\n Tag = 1\n end\n", {{"PROGRESS", "250"}}, "Position", "100"},
      {"ProgressBarNotANumber", "object C: TProgressBar\n Tag = 1\n end\n", {{"PROGRESS", "abc"}}, "Position", "100"},
      {"ProgressBarEmptyUntouched",
       "object C: TProgressBar\n Tag = 1\n Position = 5\n end\n",
       {{"PROGRESS", ""}},
       "Position",
       "5"},
      {"GaugeEmptyIsFull", "object C: TGauge\n Tag = 1\n end\n", {{"PROGRESS", ""}}, "Progress", "100"},
      {"GaugeNegativeIsZero",
       "object C: TGauge\n Tag = 1\n Progress = 5\n end\n",
       {{"PROGRESS", "-3"}},
       "Progress",
       "0"},
      {"PanelAsDesigned", "object C: TPanel\n Caption = '$A$'\n end\n", {{"A", "a"}}, "Caption", "$A$"},
  };
  for (const TFillCase& c : cases) {
    TPageRun run;
    run.files.folders = {"C:\\", "D:\\", "C:\\Data"};
    TFakePage& page = run.windows.Add("0", "page.dfm", c.control);
    // Only Fill runs, so each shown value comes from the fill alone and not from any user event.
    run.WithBinding(page, c.variables, [&](TPageBinding& binding, TRunContext&) { binding.Fill(); });
    EXPECT_EQ(page.Read("C", c.property), c.shown) << c.title;
  }
}

// A window that reports every write as a change, as a real edit does.
class TEchoingWindows : public dialogs::TPropertyObserver {
public:
  // When set as the model's observer, this turns each property write into a change and a click
  // event, as a live window would report them.
  explicit TEchoingWindows(TPageBinding& binding) : binding_(binding) {}
  void PropertyWritten(const TControl& control, const dialogs::TPropertySlot&) override {
    binding_.ControlEvent(control, TControlEvent::Change);
    binding_.ControlEvent(control, TControlEvent::Click);
  }

private:
  TPageBinding& binding_;
};

// The edit shows "Ann" through its Tag 3 default while NAME stays empty. This proves that the
// echoed events stored nothing and did not press any button role.
TEST(PageFill, NeverWritesBackThoughTheWindowsReportEveryWrite) {
  TPageRun run;
  TFakePage& page = run.windows.Add("0", "page.dfm",
                                    "object E: TEdit\n Hint = 'NAME'\n Tag = 3\n end\n"
                                    "object K: TRzCheckBox\n Hint = 'FLAG'\n end\n"
                                    "object L: TListBox\n Hint = 'PICK'\n Items.Strings = ('a' 'b')\n end\n");
  run.WithBinding(page, {{"NAME", ""}, {"USER", "Ann"}, {"FLAG", "TRUE"}, {"PICK", "b"}},
                  [&](TPageBinding& binding, TRunContext& context) {
                    TEchoingWindows echo(binding);
                    // The observer is removed again before the lambda ends, because echo is a
                    // local that dies at that point and must not be called afterwards.
                    page.Model().SetObserver(&echo);
                    binding.Fill();
                    page.Model().SetObserver(nullptr);
                    EXPECT_EQ(page.Read("E", "Text"), "Ann");
                    EXPECT_EQ(context.Store().Get("NAME"), "");
                    EXPECT_EQ(context.Store().Get("FLAG"), "TRUE");
                    EXPECT_EQ(context.Store().Get("PICK"), "b");
                    EXPECT_FALSE(context.Engine().flags.cancel);
                  });
}

// One store case. The user's value goes into the model, then the event fires. The marker
// "<undefined>" in stored means a variable the loop treats as never written.
struct TStoreCase {
  const char* title;
  std::string controls;  // the user works on the one named C
  const char* property;  // what the user changed, into the model
  const char* value;
  TControlEvent event;
  TVariables stored;  // what the store holds after
};

TEST(PageStore, EachKindWritesTheUsersValueBack) {
  // The Hint 'name' stores under NAME, so names are upper-cased. Memos encode CRLF as $NEWLINE$,
  // check boxes store "TRUE", and list boxes store the item text. A drive letter E stores "E:\".
  // An unselected check list or an empty shell-list path stores nothing. Edits store on Change
  // only, while combos store on both events. Clicking one radio button stores TRUE for it and
  // FALSE for the others.
  const TStoreCase cases[] = {
      {"Edit", "object C: TEdit\n Hint = 'name'\n end\n", "Text", "Ann", TControlEvent::Change, {{"NAME", "Ann"}}},
      {"MaskEdit",
       "object C: TMaskEdit\n Hint = 'CODE'\n end\n",
       "Text",
       "12-3",
       TControlEvent::Change,
       {{"CODE", "12-3"}}},
      {"MemoEncodesNewlines",
       "object C: TMemo\n Hint = 'NOTES'\n end\n",
       "Lines",
       "a\r\nb",
       TControlEvent::Change,
       {{"NOTES", "a$NEWLINE$b"}}},
      {"RichEdit",
       "object C: TRichEdit\n Hint = 'NOTES'\n end\n",
       "Lines",
       "x\r\ny",
       TControlEvent::Change,
       {{"NOTES", "x$NEWLINE$y"}}},
      {"CheckBox",
       "object C: TRzCheckBox\n Hint = 'FLAG'\n end\n",
       "Checked",
       "True",
       TControlEvent::Click,
       {{"FLAG", "TRUE"}}},
      {"ListBox",
       "object C: TListBox\n Hint = 'PICK'\n Items.Strings = ('One' 'Two')\n end\n",
       "ItemIndex",
       "1",
       TControlEvent::Click,
       {{"PICK", "Two"}}},
      {"CheckListNothingSelected",
       "object C: TCheckListBox\n Hint = 'PICK'\n Items.Strings = ('One')\n end\n",
       "ItemIndex",
       "-1",
       TControlEvent::Click,
       {{"PICK", "<undefined>"}}},
      {"ComboChange",
       "object C: TComboBox\n Hint = 'PICK'\n end\n",
       "Text",
       "Mine",
       TControlEvent::Change,
       {{"PICK", "Mine"}}},
      {"ComboClick",
       "object C: TComboBox\n Hint = 'PICK'\n end\n",
       "Text",
       "Mine",
       TControlEvent::Click,
       {{"PICK", "Mine"}}},
      {"TrackBar",
       "object C: TTrackBar\n Hint = 'LEVEL'\n end\n",
       "Position",
       "3",
       TControlEvent::Change,
       {{"LEVEL", "3"}}},
      {"DriveCombo",
       "object C: TDriveComboBox\n Hint = 'DRIVE'\n end\n",
       "Drive",
       "E",
       TControlEvent::Change,
       {{"DRIVE", "E:\\"}}},
      {"FileList",
       "object C: TFileListBox\n Hint = 'FILE'\n end\n",
       "FileName",
       "C:\\Data\\f.txt",
       TControlEvent::Change,
       {{"FILE", "C:\\Data\\f.txt"}}},
      {"ShellListEmpty",
       "object C: TPTShellList\n Hint = 'F'\n end\n",
       "Path",
       "",
       TControlEvent::Change,
       {{"F", "<undefined>"}}},
      {"WrongEventStoresNothing",
       "object C: TEdit\n Hint = 'NAME'\n end\n",
       "Text",
       "Ann",
       TControlEvent::Click,
       {{"NAME", "<undefined>"}}},
      {"RadioGroup",
       "object A: TRzRadioButton\n Hint = 'A'\n end\nobject C: TRzRadioButton\n Hint = 'B'\n end\n"
       "object D: TRzRadioButton\n Hint = 'C'\n Checked = True\n end\n",
       "Checked",
       "True",
       TControlEvent::Click,
       {{"A", "FALSE"}, {"B", "TRUE"}, {"C", "FALSE"}}},
  };
  for (const TStoreCase& c : cases) {
    TPageRun run;
    TFakePage& page = run.windows.Add("0", "page.dfm", c.controls);
    run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext&) {
      binding.Fill();
      TDialogModel& model = page.Model();
      // D is designed as checked. Unchecking it first leaves C as the only checked radio, as the
      // window would after the user picks C.
      if (std::string_view(c.title) == "RadioGroup") model.TakeUserValue(page.Control("D"), "Checked", "False");
      model.TakeUserValue(page.Control("C"), c.property, c.value);
      const int rulesBefore = page.rulesApplied;
      binding.ControlEvent(page.Control("C"), c.event);
      // Only the first expected entry decides whether anything was stored. The rules must run
      // after a store and only then.
      const bool stored = c.stored[0].second != "<undefined>";
      EXPECT_EQ(page.rulesApplied > rulesBefore, stored) << c.title << ": the rules follow a store";
    });
    // The values are read after the binding is gone, through the runner, so a store must outlast
    // the binding.
    for (const auto& [name, value] : c.stored)
      EXPECT_EQ(run.runner.Value(name), value) << c.title;
  }
}

// The fill stores the selected node. A change with no selection keeps the earlier value, and a new
// selection replaces it.
TEST(PageStore, ATreeStoresItsSelectedNodeAtFillAndOnChange) {
  TPageRun run;
  TFakePage& page = run.windows.Add("0", "page.dfm", "object T: TTreeView\n Hint = 'NODE'\n end\n");
  page.features.nodes = {{.text = "Docs"}, {.text = "Tools"}};
  page.features.Select("Docs");
  run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext& context) {
    binding.Fill();
    EXPECT_EQ(context.Store().Get("NODE"), "Docs");
    page.features.Select(std::nullopt);
    binding.ControlEvent(page.Control("T"), TControlEvent::Change);
    EXPECT_EQ(context.Store().Get("NODE"), "Docs");
    page.features.Select("Tools");
    binding.ControlEvent(page.Control("T"), TControlEvent::Change);
    EXPECT_EQ(context.Store().Get("NODE"), "Tools");
  });
}

// A change that brings the text to MaxLength moves the focus. Inner has the same TabOrder but sits
// inside panel P, so focus goes to Next, a sibling of E. A MaxLength of 0 means no limit. A focus
// attempt that throws is swallowed, so focused stays empty.
TEST(PageStore, AFullEditMovesTheFocusToTheNextInTabOrder) {
  struct {
    const char* title;
    int maxLength;
    const char* typed;
    bool focusFails;
    const char* focused;
  } cases[] = {
      {"Full", 5, "12345", false, "Next"},
      {"NotYetFull", 5, "1234", false, ""},
      {"NoMaximum", 0, "12345", false, ""},
      {"FocusFailsQuietly", 5, "12345", true, ""},
  };
  for (const auto& c : cases) {
    TPageRun run;
    TFakePage& page = run.windows.Add("0", "page.dfm",
                                      "object E: TEdit\n MaxLength = " + std::to_string(c.maxLength) +
                                          "\n TabOrder = 0\n end\n"
                                          "object P: TPanel\n object Inner: TEdit\n TabOrder = 1\n end\n end\n"
                                          "object Next: TEdit\n TabOrder = 1\n end\n");
    page.focusFails = c.focusFails;
    run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext&) {
      binding.Fill();
      page.Model().TakeUserValue(page.Control("E"), "Text", c.typed);
      binding.ControlEvent(page.Control("E"), TControlEvent::Change);
    });
    EXPECT_EQ(page.focused, c.focused) << c.title;
  }
}

// On click, Tag 1 ends the display with 6, Tag 2 with 7, and Tag 5 with 8, naming the control. Tag
// 9 leaves the result pending at -1. Each click runs the rules exactly once, whether or not it
// ended the display.
TEST(PageRoles, ButtonsEndTheDisplayWithTheirResult) {
  struct {
    const char* control;
    int result;
    const char* name;
  } cases[] = {
      {"object C: TButton\n Tag = 1\n end\n", 6, ""},       {"object C: TBitBtn\n Tag = 2\n end\n", 7, ""},
      {"object C: TLabel\n Tag = 1\n end\n", 6, ""},        {"object C: TImage\n Tag = 2\n end\n", 7, ""},
      {"object C: TShape\n Tag = 1\n end\n", 6, ""},        {"object C: TSpeedButton\n Tag = 5\n end\n", 8, "C"},
      {"object C: TRzBmpButton\n Tag = 9\n end\n", -1, ""},
  };
  for (const auto& c : cases) {
    TPageRun run;
    TFakePage& page = run.windows.Add("0", "page.dfm", c.control);
    run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext&) {
      binding.Fill();
      const int rulesBefore = page.rulesApplied;
      binding.ControlEvent(page.Control("C"), TControlEvent::Click);
      EXPECT_EQ(page.rulesApplied, rulesBefore + 1) << c.control;
    });
    // Records are keyed by page address. Indexing creates a pending record if the click made none.
    const dialogs::TPageRecord& record = run.state.records[&page];
    EXPECT_EQ(record.displayResult, c.result) << c.control;
    EXPECT_EQ(record.resultName, c.name) << c.control;
  }
}

// Tag 3 asks with a Question box with Yes and No buttons, defaulting to the second one, No. Yes
// sets the engine's cancel flag, disables the button and records result 2. No changes nothing, and
// the result stays -1.
TEST(PageRoles, CancelAsksFirstWithNoAsTheDefault) {
  for (const TBoxAnswer answer : {TBoxAnswer::Yes, TBoxAnswer::No}) {
    TPageRun run;
    TFakePage& page = run.windows.Add("0", "page.dfm", "object C: TButton\n Tag = 3\n end\n");
    // The fake message box answers from this queue, one answer per box.
    run.runner.host.messageBox.answers = {answer};
    run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext& context) {
      binding.Fill();
      binding.ControlEvent(page.Control("C"), TControlEvent::Click);
      EXPECT_EQ(context.Engine().flags.cancel, answer == TBoxAnswer::Yes);
    });
    const bool yes = answer == TBoxAnswer::Yes;
    // The test expects exactly one box for the single click.
    ASSERT_EQ(run.runner.host.messageBox.boxes.size(), 1u);
    const TFakeMessageBox::TBox& box = run.runner.host.messageBox.boxes[0];
    EXPECT_EQ(box.text, "Are you sure you want to cancel?");
    EXPECT_EQ(box.caption, "Corvane Wizard");
    EXPECT_EQ(box.owner, page.Handle());
    EXPECT_EQ(box.style, (TBoxStyle{TBoxIcon::Question, TBoxButtons::YesNo, TBoxDefault::Second}));
    EXPECT_EQ(page.Read("C", "Enabled"), yes ? "False" : "True");
    EXPECT_EQ(run.state.records[&page].displayResult, yes ? 2 : -1);
  }
}

// While bindingPaused is set, even a Tag 1 click records no result.
TEST(PageRoles, NothingHappensWhileTheBindingIsPaused) {
  TPageRun run;
  TFakePage& page = run.windows.Add("0", "page.dfm", "object C: TButton\n Tag = 1\n end\n");
  run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext&) {
    binding.Fill();
    run.state.bindingPaused = true;
    binding.ControlEvent(page.Control("C"), TControlEvent::Click);
  });
  EXPECT_EQ(run.state.records[&page].displayResult, -1);
}

// Dest is the Tag 2 destination edit and Shown is a Tag 100 mirror, both bound to TARGETDIR. Other
// is bound to an unrelated variable and must stay untouched.
constexpr const char* kDestinationPage =
    "object Dest: TEdit\n Hint = 'TARGETDIR'\n Tag = 2\n end\n"
    "object Other: TEdit\n Hint = 'OTHER'\n end\n"
    "object Shown: TEdit\n Hint = 'TARGETDIR'\n Tag = 100\n end\n";

// A Tag 4 TButton or TRzBmpButton asks the shell browser, owned by the page handle 256. A
// TSpeedButton or TLabel asks SelectFolder. An empty answer or no answer keeps the target. Any
// other folder is combined with the recorded remainder "Vendor\App".
TEST(PageBrowse, TheChosenFolderGoesIntoTheDestinationFields) {
  struct {
    const char* button;
    std::optional<std::string> answer;
    const char* asked;
    const char* target;
  } cases[] = {
      {"TButton", "C:\\Program Files", "shell 256", "C:\\Program Files\\Vendor\\App"},
      {"TRzBmpButton", "D:\\Apps", "shell 256", "D:\\Apps\\Vendor\\App"},
      {"TButton", "", "shell 256", "C:\\Program Files\\Vendor\\App"},
      {"TButton", std::nullopt, "shell 256", "C:\\Program Files\\Vendor\\App"},
      {"TSpeedButton", "D:\\Apps", "select", "D:\\Apps\\Vendor\\App"},
      {"TLabel", std::nullopt, "select", "C:\\Program Files\\Vendor\\App"},
  };
  for (const auto& c : cases) {
    TPageRun run;
    run.files.folders = {"C:\\", "C:\\Program Files", "D:\\"};
    run.browser.answers = {c.answer};
    TFakePage& page = run.windows.Add("0", "page.dfm",
                                      std::string(kDestinationPage) + "object B: " + c.button + "\n Tag = 4\n end\n");
    run.WithBinding(page, {{"TARGETDIR", "C:\\Program Files\\Vendor\\App"}, {"OTHER", "o"}},
                    [&](TPageBinding& binding, TRunContext&) {
                      binding.Fill();
                      // RecordDestination runs after Fill and before the click. It notes the
                      // target and the remainder below C:\Program Files, which the browse then
                      // combines with the chosen folder.
                      binding.RecordDestination();
                      binding.ControlEvent(page.Control("B"), TControlEvent::Click);
                    });
    // The destination edit, its mirror and the store all receive the new target, while Other keeps
    // "o".
    EXPECT_EQ(run.browser.asked, std::vector<std::string>{c.asked}) << c.button;
    EXPECT_EQ(page.Read("Dest", "Text"), c.target) << c.button;
    EXPECT_EQ(page.Read("Shown", "Text"), c.target) << c.button << ": the mirror follows";
    EXPECT_EQ(page.Read("Other", "Text"), "o") << c.button;
    EXPECT_EQ(run.runner.Value("TARGETDIR"), c.target) << c.button;
  }
}

// The Tag 1 file list opens at the base C:\Program Files\. Picking a file in D:\Apps, which does
// not contain the target, gives D:\Apps plus the remainder.
TEST(PageBrowse, ADestinationBrowserWithTag1PassesItsFolderOn) {
  TPageRun run;
  run.files.folders = {"C:\\", "C:\\Program Files", "D:\\", "D:\\Apps"};
  TFakePage& page =
      run.windows.Add("0", "page.dfm", std::string(kDestinationPage) + "object F: TFileListBox\n Tag = 1\n end\n");
  run.WithBinding(page, {{"TARGETDIR", "C:\\Program Files\\Vendor\\App"}}, [&](TPageBinding& binding, TRunContext&) {
    binding.Fill();
    EXPECT_EQ(page.Read("F", "Directory"), "C:\\Program Files\\");
    binding.RecordDestination();
    page.Model().TakeUserValue(page.Control("F"), "FileName", "D:\\Apps\\readme.txt");
    binding.ControlEvent(page.Control("F"), TControlEvent::Change);
  });
  EXPECT_EQ(page.Read("Dest", "Text"), "D:\\Apps\\Vendor\\App");
}

TEST(PageMirror, MirrorsFollowTheirVariablesAndNeedThem) {
  TPageRun run;
  run.files.folders = {"C:\\", "C:\\Data", "E:\\"};
  run.files.Put("C:\\Data\\f.txt", "");
  TFakePage& page = run.windows.Add("0", "page.dfm",
                                    "object Typed: TEdit\n Hint = 'WHERE'\n end\n"
                                    "object M1: TEdit\n Hint = 'WHERE'\n Tag = 100\n end\n"
                                    "object M2: TDirectoryListBox\n Hint = 'WHERE'\n Tag = 100\n end\n"
                                    "object M3: TFileListBox\n Hint = 'FILE'\n Tag = 100\n end\n"
                                    "object M4: TDriveComboBox\n Hint = 'WHERE'\n Tag = 100\n end\n");
  // FILE is given with doubled backslashes, so M3 shows the normalised C:\Data\f.txt.
  run.WithBinding(page, {{"WHERE", ""}, {"FILE", "C:\\\\Data\\\\f.txt"}}, [&](TPageBinding& binding, TRunContext&) {
    binding.Fill();
    page.Model().TakeUserValue(page.Control("Typed"), "Text", "E:\\\\Nowhere");
    binding.ControlEvent(page.Control("Typed"), TControlEvent::Change);
    EXPECT_EQ(page.Read("M1", "Text"), "E:\\Nowhere");
    EXPECT_EQ(page.Read("M2", "Directory"), "");  // no such folder
    EXPECT_EQ(page.Read("M4", "Drive"), "E");
    EXPECT_EQ(page.Read("M3", "FileName"), "C:\\Data\\f.txt");
    // Once a folder that exists is typed, the directory-list mirror shows it.
    page.Model().TakeUserValue(page.Control("Typed"), "Text", "C:\\Data");
    binding.ControlEvent(page.Control("Typed"), TControlEvent::Change);
    EXPECT_EQ(page.Read("M2", "Directory"), "C:\\Data");
    // Mirror updates pause the binding only while they run, so the pause is released again
    // afterwards.
    EXPECT_FALSE(run.state.bindingPaused);
  });

  // This mirror is bound to GONE, which the store lacks. The change throws, yet bindingPaused is
  // back to false afterwards.
  TPageRun missing;
  TFakePage& other = missing.windows.Add(
      "0", "page.dfm", "object Typed: TEdit\n end\nobject M: TEdit\n Hint = 'GONE'\n Tag = 100\n end\n");
  missing.Within({}, [&](TRunContext& context) {
    // The binding is built directly from the run's services and state rather than through
    // WithBinding.
    TPageBinding binding(context, missing.services, missing.state, other);
    binding.Fill();
    EXPECT_THROW(binding.ControlEvent(other.Control("Typed"), TControlEvent::Change), std::exception);
    EXPECT_FALSE(missing.state.bindingPaused);
  });
}

// Translates the dialog texts it knows once LANGUAGE is set.
class TDialogTranslator : public TTranslator {
public:
  // Translation is active only once Refresh sees a non-empty LANGUAGE, so Refresh must follow the
  // setting of that variable.
  void Refresh(TRunContext& context) override { active_ = !context.Store().Find("LANGUAGE").value_or("").empty(); }
  // Command texts are never translated by this translator.
  std::optional<std::string> TranslateCommandText(std::string_view, std::string_view, int) const override {
    return std::nullopt;
  }
  std::optional<std::string> TranslateDialogText(std::string_view owner, std::string_view control,
                                                 std::string_view designed) const override {
    if (!active_) return std::nullopt;
    const auto found = texts.find(std::string(owner) + "/" + std::string(control));
    // Keys take the form "file/control", and the dialog's own caption uses "file/file". An unknown
    // pair returns the designed text unchanged, while an inactive translator returns nothing.
    return found == texts.end() ? std::string(designed) : found->second;
  }
  std::map<std::string, std::string> texts;

private:
  bool active_ = false;
};

constexpr const char* kTextsPage =
    "object Greeting: TLabel\n Caption = 'Hello $NAME$'\n end\n"
    "object Untranslated: TLabel\n Caption = 'As $NAME$'\n end\n"
    "object Who: TEdit\n Text = 'designed'\n end\n"
    "object Go: TButton\n Caption = '&Next'\n Tag = 1\n end\n";

// Labels are translated and then substituted, and an untranslated label is still substituted.
// Edits get the translation only, unsubstituted. Restore gives back the designed label, edit and
// button texts and notes the window handle. It keeps the displayed caption and drops the handlers,
// so the Go click leaves the result at -1.
TEST(PageTexts, TranslatedSubstitutedAndGivenBackByTheRestore) {
  for (const char* language : {"", "Deutsch"}) {
    TPageRun run;
    TDialogTranslator translator;
    translator.texts = {{"welcome.dfm/Greeting", "Hallo $NAME$"},
                        {"welcome.dfm/Who", "$NAME$ hier"},
                        {"welcome.dfm/welcome.dfm", "Willkommen"}};
    run.runner.translator = &translator;
    TFakePage& page = run.windows.Add("0", "welcome.dfm", kTextsPage);
    const bool translated = *language != '\0';
    run.WithBinding(page, {{"LANGUAGE", language}, {"NAME", "Ann"}}, [&](TPageBinding& binding, TRunContext& context) {
      context.State().flow = {};
      // Refresh runs inside the binding, after WithBinding has put LANGUAGE into the store.
      translator.Refresh(context);
      binding.Fill();
      EXPECT_EQ(page.Model().Dialog().Find("Caption")->text,
                translated ? "Willkommen - Corvane Wizard" : "Page - Corvane Wizard");
      EXPECT_EQ(page.Read("Greeting", "Caption"), translated ? "Hallo Ann" : "Hello Ann");
      EXPECT_EQ(page.Read("Untranslated", "Caption"), "As Ann");
      EXPECT_EQ(page.Read("Who", "Text"), translated ? "$NAME$ hier" : "designed");  // edits: translation only

      binding.Restore();
      EXPECT_EQ(page.Read("Greeting", "Caption"), "Hello $NAME$");
      EXPECT_EQ(page.Read("Who", "Text"), "designed");
      EXPECT_EQ(page.Read("Go", "Caption"), "&Next");
      EXPECT_EQ(run.state.restoredWindow, page.Handle());
      // The caption keeps the text of its first display.
      EXPECT_NE(page.Model().Dialog().Find("Caption")->text, "Page");
      // The restored page's handlers are gone.
      binding.ControlEvent(page.Control("Go"), TControlEvent::Click);
      EXPECT_EQ(run.state.records[&page].displayResult, -1);
    });
  }
}

// The brand is appended unless it is already there. It is stripped only when NOBRAND is exactly
// "TRUE", and "true" keeps it.
TEST(PageTexts, TheCaptionCarriesTheBrandUnlessNoBrandIsExactlyTrue) {
  struct {
    const char* caption;
    const char* noBrand;
    const char* shown;
  } cases[] = {
      {"Setup", "FALSE", "Setup - Corvane Wizard"},
      {"Setup - Corvane Wizard", "FALSE", "Setup - Corvane Wizard"},
      {"Setup - Corvane Wizard", "TRUE", "Setup"},
      {"Setup - Corvane Wizard", "true", "Setup - Corvane Wizard"},
      {"Setup", "TRUE", "Setup"},
  };
  for (const auto& c : cases) {
    TPageRun run;
    TFakePage& page = run.windows.Add("0", "page.dfm", "");
    // The caption is written into the model before any binding exists, so it acts as the designed
    // caption.
    page.Model().WriteProperty(page.Model().Dialog(), "Caption", c.caption);
    run.WithBinding(page, {{"NOBRAND", c.noBrand}}, [&](TPageBinding& binding, TRunContext&) { binding.Fill(); });
    EXPECT_EQ(page.Model().Dialog().Find("Caption")->text, c.shown) << c.caption << " " << c.noBrand;
  }
}

// Flag is unchecked, so during Fill the rule selects item 1. The check list, which has no PICK
// variable, then stores "b", which shows that the rules ran before the store.
TEST(PageFill, RulesRunBeforeTheCheckListStoresItsSelection) {
  TPageRun run;
  TFakePage& page = run.windows.Add("0", "page.dfm",
                                    "object L: TCheckListBox\n Hint = 'PICK'\n Items.Strings = ('a' 'b')\n end\n"
                                    "object Flag: TRzCheckBox\n end\n");
  page.rules = {"IF (Flag.Checked = False)  THEN  L.ItemIndex := 1;"};
  run.WithBinding(page, {}, [&](TPageBinding& binding, TRunContext& context) {
    binding.Fill();
    EXPECT_EQ(context.Store().Get("PICK"), "b");
  });
}

}  // namespace
}  // namespace corvane::test
