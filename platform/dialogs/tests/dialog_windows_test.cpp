// A dialog compiled by corvane-dialog that holds every registered class,
// loaded through the pool: its windows read back, written to, clicked and
// keyed as a user would.
#include "platform/dialogs/win_current_folder.h"
#include "platform/dialogs/win_dialog_window.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/text_rules.h"
#include "dialogs/pool/dialog_pool.h"
#include "platform/system/windows_file_system.h"
#include "platform/ui/window_kit.h"
#include "tests/support/fixture_paths.h"

namespace corvane {
namespace {

using dialogs::TControl;

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

std::string TextOf(HWND window) { return WindowText(window); }

// An item of a list box or a list view.
std::string ItemText(HWND list, int index) {
  // The buffer starts zeroed, so a read that is skipped or fails returns an empty string.
  char text[MAX_PATH] = {};
  // Only a window whose class is exactly "ListBox" is read as a list box; any other window is read
  // as a list view.
  if (ClassOf(list) == WC_LISTBOXA) {
    // The length is checked first so that LB_GETTEXT never writes past the MAX_PATH buffer; an
    // item of MAX_PATH characters or more comes back empty.
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < MAX_PATH)
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // iSubItem stays zero, so this reads the item's main label, at most cchTextMax characters of it.
  LVITEMA item{};
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

// The window's rectangle in its parent's client area.
RECT PlaceOf(HWND window) {
  // GetWindowRect gives screen coordinates; MapWindowPoints from the desktop into the parent's
  // client area converts both corners, treating the RECT as two POINTs. For example, with the
  // parent's client origin at screen (100, 200) and the window at (130, 250), the result starts at
  // (30, 50).
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Records each Clicked and Changed call as "click Name" or "change Name", in the order they
// arrive. Tests compare the whole sequence, so an extra or missing event fails them.
class TEventLog final : public dialogs::TControlEvents {
public:
  void Clicked(const TControl& control) override { events.push_back("click " + control.Name()); }
  void Changed(const TControl& control) override { events.push_back("change " + control.Name()); }
  std::vector<std::string> events;
};

class DialogWindows : public testing::Test {
protected:
  // The pool is created on the fixture's folder, everything before the last backslash, and loads
  // the dialog under the key "43". A fatal ASSERT here stops the test before its body runs.
  void SetUp() override {
    const std::string file = test::FixturePath("dialogs/every_control.dfm");
    // If there is no backslash, rfind returns npos and substr keeps the whole path.
    pool.Create(std::string(file.substr(0, file.rfind('\\'))));
    pool.Load("43", file);
    dialog = pool.Find("43");
    ASSERT_NE(dialog, nullptr);
    // The cast fails, and the test stops, unless the pool built a Win dialog window.
    window = dynamic_cast<TWinDialogWindow*>(dialog->window.get());
    ASSERT_NE(window, nullptr);
    // From here on, every click and change the window reports lands in log.
    window->SetEvents(&log);
  }

  // Goes from a control's name to its model control, then to its live control, then to that
  // control's window. The result is nullptr for an unknown name or a control with no live window,
  // which callers check with ASSERT_NE.
  HWND WindowOf(std::string_view name) const {
    const TControl* control = dialog->model.FindControl(name);
    const TLiveControl* live = control != nullptr ? window->LiveOf(*control) : nullptr;
    return live != nullptr ? live->window : nullptr;
  }
  // Reads the design value from the model and scales it with the window's own Scale. Expected
  // sizes are then in the same device pixels the window was laid out in.
  int Scaled(std::string_view name, std::string_view property) const {
    return window->Scale(ReadInteger(dialog->model.ReadProperty(name, property)));
  }

  TWindowsFileSystem files;
  const TMessageTable messages;
  TWinDialogWindows windows{messages};
  TWinCurrentFolder currentFolder;
  // The pool takes files, windows and currentFolder by reference. Members are built in declaration
  // order, so these three must stay declared above it, and the pool is destroyed before them.
  dialogs::TDialogPool pool{files, windows, currentFolder};
  // Set in SetUp; the pool owns the template, and window points into its window.
  dialogs::TPoolTemplate* dialog = nullptr;
  TWinDialogWindow* window = nullptr;
  TEventLog log;
};

// The window class each registered class is realised on.
struct TRealisation {
  const char* controlClass;
  const char* windowClass;
  const char* textProperty;  // the property the window's text shows; nullptr: none
};

// One row per registered control class. The first test checks that the dialog holds exactly as
// many distinct classes as are registered, so a class added to the registry needs a row here.
constexpr TRealisation kRealisations[] = {
    {"TLabel", "CorvanePainted", "Caption"},
    {"TEdit", "Edit", "Text"},
    {"TMemo", "Edit", "Lines"},
    {"TButton", "Button", "Caption"},
    {"TRzCheckBox", "Button", "Caption"},
    {"TRzRadioButton", "Button", "Caption"},
    {"TListBox", "ListBox", nullptr},
    {"TComboBox", "ComboBox", nullptr},
    {"TGroupBox", "CorvaneContainer", "Caption"},
    {"TPanel", "CorvaneContainer", "Caption"},
    {"TBitBtn", "Button", "Caption"},
    {"TSpeedButton", "Button", "Caption"},
    {"TMaskEdit", "Edit", "Text"},
    {"TImage", "CorvanePainted", nullptr},
    {"TShape", "CorvanePainted", nullptr},
    {"TBevel", "CorvanePainted", nullptr},
    {"TStaticText", "Static", "Caption"},
    {"TGauge", "CorvanePainted", nullptr},
    {"TRichEdit", "RichEdit20A", "Lines"},
    {"TTrackBar", "msctls_trackbar32", nullptr},
    {"TProgressBar", "msctls_progress32", nullptr},
    {"TUpDown", "msctls_updown32", nullptr},
    {"TAnimate", "SysAnimate32", nullptr},
    {"TCheckListBox", "ListBox", nullptr},
    {"TTreeView", "SysTreeView32", nullptr},
    {"THTMLViewer", "CorvaneHtmlViewer", nullptr},
    {"TFileListBox", "ListBox", nullptr},
    {"TDirectoryListBox", "ListBox", nullptr},
    {"TDriveComboBox", "ComboBox", nullptr},
    {"TFilterComboBox", "ComboBox", nullptr},
    {"TPTShellTree", "SysTreeView32", nullptr},
    {"TPTShellList", "SysListView32", nullptr},
    {"TPTShellCombo", "ComboBox", nullptr},
    {"TFlashFrame", "CorvaneContainer", nullptr},
    {"TRzFormShape", "CorvanePainted", nullptr},
    {"TRzBmpButton", "Button", "Caption"},
};

// This is a linear scan by exact class name. An unlisted class throws with its name, and the
// exception fails the test that asked.
const TRealisation& RealisationOf(std::string_view controlClass) {
  for (const TRealisation& realisation : kRealisations) {
    if (controlClass == realisation.controlClass) return realisation;
  }
  throw std::runtime_error("no realisation listed for " + std::string(controlClass));
}

TEST_F(DialogWindows, EveryRegisteredClassIsAHiddenWindowPlacedAsDesigned) {
  // The dialog has been loaded but not shown, so it must not be visible yet.
  EXPECT_FALSE(IsWindowVisible(window->Handle() ? reinterpret_cast<HWND>(window->Handle()) : nullptr));
  EXPECT_EQ(ClassOf(reinterpret_cast<HWND>(window->Handle())), "TPoolTemplate");
  EXPECT_EQ(TextOf(reinterpret_cast<HWND>(window->Handle())), "Every control");
  // The client area, not the frame, is what must match the scaled design size of 600 by 478.
  RECT client{};
  GetClientRect(reinterpret_cast<HWND>(window->Handle()), &client);
  EXPECT_EQ(client.right, window->Scale(600));
  EXPECT_EQ(client.bottom, window->Scale(478));

  // This set counts distinct class names; several controls of one class count once.
  std::set<std::string> classes;
  for (const TControl& control : dialog->model.Controls()) {
    // Every failure in this iteration is tagged with the control's name.
    SCOPED_TRACE(control.Name());
    const std::string_view className = control.controlClass->name;
    classes.emplace(className);
    HWND child = WindowOf(control.Name());
    ASSERT_NE(child, nullptr);
    const TRealisation& realisation = RealisationOf(className);
    // Class names are compared ignoring case, as Windows itself treats them.
    EXPECT_TRUE(EqualIgnoringCase(ClassOf(child), realisation.windowClass)) << ClassOf(child);
    // A control with no parent must sit directly on the dialog window. Any other control must sit
    // on the window of the control at index parent in Controls().
    const HWND parent = control.parent == TControl::kNoParent
                            ? reinterpret_cast<HWND>(window->Handle())
                            : WindowOf(dialog->model.Controls()[control.parent].Name());
    EXPECT_EQ(GetParent(child), parent);

    // Left and Top are checked for every control; only the size check below has exceptions.
    const RECT place = PlaceOf(child);
    EXPECT_EQ(place.left, Scaled(control.Name(), "Left"));
    EXPECT_EQ(place.top, Scaled(control.Name(), "Top"));
    // Labels take their text's size; a drop-down combo's window holds its list.
    const bool sizesItself = className == "TLabel" || ClassOf(child) == "ComboBox";
    // Width and Height are checked only for controls whose window keeps the designed size.
    if (!sizesItself) {
      EXPECT_EQ(place.right - place.left, Scaled(control.Name(), "Width"));
      EXPECT_EQ(place.bottom - place.top, Scaled(control.Name(), "Height"));
    }
    // Carriage returns are stripped on both sides, so "A\r\nB" in the model matches "A\nB" in the
    // window and the other way round.
    if (realisation.textProperty != nullptr) {
      std::string text = TextOf(child);
      std::erase(text, '\r');
      std::string expected = dialog->model.ReadProperty(control.Name(), realisation.textProperty);
      std::erase(expected, '\r');
      EXPECT_EQ(text, expected);
    }
  }
  // Together with the class lookup above, this requires the fixture to hold at least one control
  // of every registered class.
  EXPECT_EQ(classes.size(), dialogs::RegisteredControlClasses().size());
}

// The expected counts, positions and selections are the values every_control.dfm gives these
// controls.
TEST_F(DialogWindows, ContentsComeFromTheProperties) {
  EXPECT_EQ(SendMessageA(WindowOf("List"), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(WindowOf("List"), LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TextOf(WindowOf("Mode")), "Typical");
  EXPECT_EQ(SendMessageA(WindowOf("Features"), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(WindowOf("Tree"), TVM_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(WindowOf("Volume"), TBM_GETPOS, 0, 0), 3);
  EXPECT_EQ(SendMessageA(WindowOf("Progress"), PBM_GETPOS, 0, 0), 40);
  EXPECT_EQ(SendMessageA(WindowOf("Spin"), UDM_GETPOS32, 0, 0), 5);
  // The up-down control must have the Count edit as its buddy.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(WindowOf("Spin"), UDM_GETBUDDY, 0, 0)), WindowOf("Count"));
  EXPECT_EQ(SendMessageA(WindowOf("Typical"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(WindowOf("Filter"), CB_GETCOUNT, 0, 0), 2);
  // The drive and shell counts depend on the machine; only non-empty lists are required.
  EXPECT_TRUE(SendMessageA(WindowOf("Drives"), CB_GETCOUNT, 0, 0) > 0);
  EXPECT_EQ(TextOf(WindowOf("ShellCombo")).find("windows") != std::string::npos, true)
      << TextOf(WindowOf("ShellCombo"));
  EXPECT_TRUE(SendMessageA(WindowOf("Files"), LB_GETCOUNT, 0, 0) > 0);  // C:\windows holds programs
  EXPECT_TRUE(SendMessageA(WindowOf("ShellList"), LVM_GETITEMCOUNT, 0, 0) > 0);
  EXPECT_TRUE(SendMessageA(WindowOf("ShellTree"), TVM_GETCOUNT, 0, 0) > 2);  // opened down to system32
  // Next starts disabled; a later test enables it through the rules.
  EXPECT_FALSE(IsWindowEnabled(WindowOf("Next")));
  // Default and Cancel belong to the buttons that say so.
  EXPECT_EQ(GetWindowLongPtrA(WindowOf("Next"), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  // The tab order follows TabOrder among the dialog's own controls.
  HWND first = GetWindow(reinterpret_cast<HWND>(window->Handle()), GW_CHILD);
  EXPECT_EQ(first, WindowOf("Panel1"));
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), WindowOf("Readme"));
}

// Pairs one property write with a check that reads the write back from the control's window.
struct TWrite {
  const char* control;
  const char* property;
  const char* value;
  std::function<bool(HWND)> shown;
};

TEST_F(DialogWindows, PropertyWritesReachTheWindowsAtOnce) {
  // The writes run in this order, and some build on earlier ones. Mode is first set to ItemIndex
  // 1, which shows "Custom", and then back to "Typical" through Text, which must select item 0.
  // Folder's visibility is read from its WS_VISIBLE style bit, because the dialog itself is hidden
  // and IsWindowVisible would be false anyway.
  const TWrite writes[] = {
      {"Next", "Enabled", "True", [](HWND w) { return IsWindowEnabled(w) != FALSE; }},
      {"Folder", "Visible", "False", [](HWND w) { return (GetWindowLongPtrA(w, GWL_STYLE) & WS_VISIBLE) == 0; }},
      {"Back", "Caption", "&Previous", [](HWND w) { return TextOf(w) == "&Previous"; }},
      {"Title", "Caption", "Another title", [](HWND w) { return TextOf(w) == "Another title"; }},
      {"Agree", "Checked", "True", [](HWND w) { return SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED; }},
      {"Count", "Text", "7", [](HWND w) { return TextOf(w) == "7"; }},
      {"Readme", "Lines", "One\r\nTwo", [](HWND w) { return TextOf(w) == "One\r\nTwo"; }},
      {"List", "ItemIndex", "2", [](HWND w) { return SendMessageA(w, LB_GETCURSEL, 0, 0) == 2; }},
      {"List", "Items", "A\r\nB\r\nC\r\nD", [](HWND w) { return SendMessageA(w, LB_GETCOUNT, 0, 0) == 4; }},
      {"Mode", "ItemIndex", "1", [](HWND w) { return TextOf(w) == "Custom"; }},
      {"Mode", "Text", "Typical", [](HWND w) { return SendMessageA(w, CB_GETCURSEL, 0, 0) == 0; }},
      {"Progress", "Position", "75", [](HWND w) { return SendMessageA(w, PBM_GETPOS, 0, 0) == 75; }},
      {"Volume", "Position", "7", [](HWND w) { return SendMessageA(w, TBM_GETPOS, 0, 0) == 7; }},
      {"Spin", "Position", "8", [](HWND w) { return SendMessageA(w, UDM_GETPOS32, 0, 0) == 8; }},
      {"Tree", "Items", "One\r\n Two", [](HWND w) { return SendMessageA(w, TVM_GETCOUNT, 0, 0) == 2; }},
      {"Options", "Caption", "Choices", [](HWND w) { return TextOf(w) == "Choices"; }},
      {"Folder", "ReadOnly", "True", [](HWND w) { return (GetWindowLongPtrA(w, GWL_STYLE) & ES_READONLY) != 0; }},
  };
  // Each check runs right after its write, with no message pumping in between, so the window must
  // change during the write itself.
  for (const TWrite& write : writes) {
    SCOPED_TRACE(std::string(write.control) + "." + write.property);
    dialog->model.WriteProperty(write.control, write.property, write.value);
    // The window is looked up again after the write, in case the write made the control a new
    // window.
    EXPECT_TRUE(write.shown(WindowOf(write.control)));
  }
  dialog->model.WriteProperty("Folder", "Left", "20");
  EXPECT_EQ(PlaceOf(WindowOf("Folder")).left, window->Scale(20));
  // Dialog-level properties go through WriteDialogProperty and reach the dialog's own window.
  dialog->model.WriteDialogProperty("Caption", "Renamed");
  EXPECT_EQ(TextOf(reinterpret_cast<HWND>(window->Handle())), "Renamed");
}

TEST_F(DialogWindows, WhatTheUserDoesReachesTheModelAndTheRules) {
  // BM_CLICK works like a mouse click. The window's handler must write the new Checked state back
  // to the model.
  SendMessageA(WindowOf("Agree"), BM_CLICK, 0, 0);
  EXPECT_EQ(dialog->model.ReadProperty("Agree", "Checked"), "True");
  // The rules are applied by this explicit call. With Agree checked, they enable Next.
  dialogs::ApplyRules(*dialog);
  EXPECT_TRUE(IsWindowEnabled(WindowOf("Next")));

  // Custom and Typical behave as one radio group: checking Custom unchecks Typical in both the
  // model and the window.
  SendMessageA(WindowOf("Custom"), BM_CLICK, 0, 0);
  EXPECT_EQ(dialog->model.ReadProperty("Custom", "Checked"), "True");
  EXPECT_EQ(dialog->model.ReadProperty("Typical", "Checked"), "False");
  EXPECT_EQ(SendMessageA(WindowOf("Typical"), BM_GETCHECK, 0, 0), BST_UNCHECKED);

  // Text set from outside the model still reaches the model's Text property.
  SetWindowTextA(WindowOf("Folder"), "D:\\Elsewhere");
  EXPECT_EQ(dialog->model.ReadProperty("Folder", "Text"), "D:\\Elsewhere");
  EXPECT_EQ(TextOf(WindowOf("Folder")), "D:\\Elsewhere");

  // A filter combo's choice is its Mask.
  HWND filter = WindowOf("Filter");
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification a user's pick would cause is sent to
  // the parent by hand, with the control's ID and handle.
  SendMessageA(filter, CB_SETCURSEL, 1, 0);
  SendMessageA(GetParent(filter), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(filter), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(filter));
  // The filter's second entry carries the mask "*.*".
  EXPECT_EQ(dialog->model.ReadProperty("Filter", "Mask"), "*.*");

  SendMessageA(WindowOf("Back"), BM_CLICK, 0, 0);
  // Each user action is reported once, in order. The check box and radio clicks arrive as changes;
  // only the push button arrives as a click.
  EXPECT_EQ(log.events, (std::vector<std::string>{"change Agree", "change Custom", "change Folder", "change Filter",
                                                  "click Back"}));
}

// A list's sorting and a combo's kind hold from a window's creation on: a
// write makes the window again, in its place in the tab order, still
// reporting to the model.
TEST_F(DialogWindows, SortedAndStyleWritesMakeTheWindowAgain) {
  // The window just before List in z-order, which is its place in the tab order; a remade List
  // must come back right after it.
  HWND before = GetWindow(WindowOf("List"), GW_HWNDPREV);
  dialog->model.WriteProperty("List", "Items", "Cherry\r\nApple\r\nBanana");
  // The items are written unsorted first, so Apple coming first proves the remade window sorts
  // them and keeps them.
  dialog->model.WriteProperty("List", "Sorted", "True");
  // Read the window again, because the write replaced the old one.
  HWND list = WindowOf("List");
  EXPECT_NE(GetWindowLongPtrA(list, GWL_STYLE) & LBS_SORT, 0);
  EXPECT_EQ(ItemText(list, 0), "Apple");
  EXPECT_EQ(GetWindow(list, GW_HWNDPREV), before);

  dialog->model.WriteProperty("Mode", "Style", "csDropDown");
  HWND mode = WindowOf("Mode");
  // The low two style bits hold the combo's kind (simple, drop-down or drop-down list), so masking
  // with 3 isolates it.
  EXPECT_EQ(GetWindowLongPtrA(mode, GWL_STYLE) & 3, CBS_DROPDOWN);
  // Both items survive the remaking.
  EXPECT_EQ(SendMessageA(mode, CB_GETCOUNT, 0, 0), 2);
  RECT dropped{};
  SendMessageA(mode, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_GT(dropped.bottom - dropped.top, window->Scale(13) * 3);  // its list still drops down whole
  // The notification is sent by hand again. ItemIndex "1" in the model proves the new window still
  // reports to it.
  SendMessageA(mode, CB_SETCURSEL, 1, 0);
  SendMessageA(GetParent(mode), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(mode), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(mode));
  EXPECT_EQ(dialog->model.ReadProperty("Mode", "ItemIndex"), "1");
}

// The user's choice in a file or shell control is its Directory, FileName or
// Path; a list that moved to another folder shows it.
TEST_F(DialogWindows, FolderControlsTakeTheUsersChoiceIntoTheModel) {
  // Sends the parent the WM_COMMAND the control itself would send for the given notification code.
  const auto command = [](HWND control, WORD code) {
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
  };
  HWND dirs = WindowOf("Dirs");
  const std::string wanted = "    system32";  // below c:\ and windows
  // A start index of -1 searches the whole list. The match is exact apart from case, leading
  // spaces included.
  const LRESULT system32 =
      SendMessageA(dirs, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted.c_str()));
  ASSERT_NE(system32, LB_ERR);
  SendMessageA(dirs, LB_SETCURSEL, static_cast<WPARAM>(system32), 0);
  command(dirs, LBN_SELCHANGE);
  EXPECT_EQ(dialog->model.ReadProperty("Dirs", "Directory"), "C:\\windows\\system32");
  EXPECT_EQ(SendMessageA(dirs, LB_GETCURSEL, 0, 0), 2);  // now the list's own folder, its subfolders below

  HWND fileList = WindowOf("Files");
  // The first file is picked. FileName must be the list's folder joined with that item's text,
  // compared ignoring case.
  SendMessageA(fileList, LB_SETCURSEL, 0, 0);
  command(fileList, LBN_SELCHANGE);
  EXPECT_TRUE(
      EqualIgnoringCase(dialog->model.ReadProperty("Files", "FileName"), "C:\\windows\\" + ItemText(fileList, 0)))
      << dialog->model.ReadProperty("Files", "FileName");

  HWND combo = WindowOf("ShellCombo");
  // The shell combo's first entry stands for C:\.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  command(combo, CBN_SELCHANGE);
  EXPECT_EQ(dialog->model.ReadProperty("ShellCombo", "Path"), "C:\\");

  // The tree takes only what the user selects, not its own selection.
  HWND tree = WindowOf("ShellTree");
  // action stays zero, as for a selection the tree makes itself; the Path must not change.
  // itemNew.lParam is 0, which the code treats as the first drive.
  NMTREEVIEWA change{};
  change.hdr = {tree, static_cast<UINT_PTR>(GetDlgCtrlID(tree)), TVN_SELCHANGEDA};
  change.itemNew.lParam = 0;  // the first drive
  SendMessageA(GetParent(tree), WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
  EXPECT_EQ(dialog->model.ReadProperty("ShellTree", "Path"), "C:\\windows\\system32");
  // Only with TVC_BYMOUSE does the same notification count as the user's choice, and Path becomes
  // C:\.
  change.action = TVC_BYMOUSE;
  SendMessageA(GetParent(tree), WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
  EXPECT_EQ(dialog->model.ReadProperty("ShellTree", "Path"), "C:\\");

  // A selected entry of a shell list is its Path; an opened folder is shown.
  HWND list = WindowOf("ShellList");
  const std::string first = "C:\\" + ItemText(list, 0);
  NMLISTVIEW selected{};
  selected.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), LVN_ITEMCHANGED};
  selected.uNewState = LVIS_SELECTED;
  SendMessageA(GetParent(list), WM_NOTIFY, selected.hdr.idFrom, reinterpret_cast<LPARAM>(&selected));
  EXPECT_EQ(dialog->model.ReadProperty("ShellList", "Path"), first);
  // The rest of the test opens this entry, so it has to be a folder.
  ASSERT_EQ(GetFileAttributesA(first.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);  // folders first
  // Activation, as on a double click, opens the folder. Path stays on it while the list switches
  // to the folder's contents.
  NMITEMACTIVATE opened{};
  opened.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), LVN_ITEMACTIVATE};
  SendMessageA(GetParent(list), WM_NOTIFY, opened.hdr.idFrom, reinterpret_cast<LPARAM>(&opened));
  EXPECT_EQ(dialog->model.ReadProperty("ShellList", "Path"), first);
  // substr(3) drops "C:\" and leaves the entry's own name, which must no longer be the list's
  // first item.
  EXPECT_NE(ItemText(list, 0), first.substr(3));  // the folder's own entries now

  // The tree's own selection is reported too, as it always was, but changes nothing.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"change Dirs", "change Files", "change ShellCombo", "change ShellTree",
                                      "change ShellTree", "change ShellList", "change ShellList"}));
}

// Alt and a label's mnemonic move the focus to the label's FocusControl;
// a label without one leaves the focus where it is.
TEST_F(DialogWindows, ALabelsMnemonicFocusesItsFocusControl) {
  dialog->model.WriteProperty("Title", "FocusControl", "Count");
  // The '&' makes 's' the Note label's mnemonic, and its FocusControl is Folder.
  dialog->model.WriteProperty("Note", "Caption", "&Static note");
  dialog->model.WriteProperty("Note", "FocusControl", "Folder");
  // The dialog is shown so that its windows can take the focus.
  window->Show();
  const auto press = [](char letter) {
    // Bit 29 of lParam is the context code, which marks the key as pressed with Alt. The message
    // is posted to the focused window and handled by the pump.
    PostMessageA(GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(letter), 1 << 29);  // with Alt
    HandlePendingMessages();
  };
  SetFocus(WindowOf("Back"));
  press('e');
  EXPECT_EQ(GetFocus(), WindowOf("Count"));
  press('s');
  EXPECT_EQ(GetFocus(), WindowOf("Folder"));
  // With Title's FocusControl cleared, pressing its key again leaves the focus on Folder.
  dialog->model.WriteProperty("Title", "FocusControl", "");
  press('e');
  EXPECT_EQ(GetFocus(), WindowOf("Folder"));
  window->Hide();
}

// A visible form shape cuts its dialog's window to the pixels of its
// picture that are not of the transparent colour; hidden, it leaves the
// window whole.
TEST_F(DialogWindows, AFormShapeCutsTheDialogToItsPicture) {
  HWND root = reinterpret_cast<HWND>(window->Handle());
  // An empty region for GetWindowRgn to copy into. GetWindowRgn returns ERROR while the window has
  // no region set.
  const TGdiHandle region(CreateRectRgn(0, 0, 0, 0));
  const auto shaped = [&] { return GetWindowRgn(root, static_cast<HRGN>(region.Get())) != ERROR; };
  EXPECT_FALSE(shaped());

  dialog->model.WriteProperty("Shaped", "Visible", "True");
  ASSERT_TRUE(shaped());
  // Where the shape is, in the window's coordinates.
  RECT shape{}, frame{};
  GetWindowRect(WindowOf("Shaped"), &shape);
  GetWindowRect(root, &frame);
  // A window region is relative to the window's top-left corner, frame included, so the shape's
  // screen rectangle is shifted by the frame's origin.
  OffsetRect(&shape, -frame.left, -frame.top);
  RECT box{};
  GetRgnBox(static_cast<HRGN>(region.Get()), &box);
  EXPECT_FALSE(IsRectEmpty(&box));
  EXPECT_TRUE(box.left >= shape.left && box.top >= shape.top && box.right <= shape.right && box.bottom <= shape.bottom)
      << "the region reaches out of the shape";
  // The picture (16 x 16, centred) has the transparent colour in its bottom left corner.
  const int inset = (window->Scale(24) - 16) / 2;
  EXPECT_FALSE(PtInRegion(static_cast<HRGN>(region.Get()), shape.left + inset, shape.top + inset + 15));

  // Hiding the shape must remove the region again.
  dialog->model.WriteProperty("Shaped", "Visible", "False");
  EXPECT_FALSE(shaped());
}

TEST_F(DialogWindows, EnterAndEscClickTheDefaultAndTheCancelButton) {
  // Next must be enabled, or Enter could not click it.
  dialog->model.WriteProperty("Next", "Enabled", "True");
  window->Show();
  HWND folder = WindowOf("Folder");
  SetFocus(folder);
  for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    PostMessageA(folder, WM_KEYDOWN, key, 1);
    // lParam 0xC0000001 is a key-up: previous-state and transition bits set, repeat count 1.
    PostMessageA(folder, WM_KEYUP, key, 0xC0000001);
    HandlePendingMessages();
  }
  window->Hide();
  // Only the two clicks are logged; the keys cause no change events for Folder.
  EXPECT_EQ(log.events, (std::vector<std::string>{"click Next", "click Cancel"}));
}

}  // namespace
}  // namespace corvane
