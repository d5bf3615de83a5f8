// Feature and document pages compiled by corvane-dialog, filled from a
// feature model and from files, used as a user would: a click on a node's
// picture opens the state menu, a key chooses an item, a click ticks a
// check list item; what the windows show is read back from them.
// CORVANE_HOLD_SECONDS keeps each page (and the open menu) on the screen
// that long, for a screenshot.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/documents.h"
#include "dialogs/feature_page.h"
#include "dialogs/size_format.h"
#include "dialogs/tests/fake_variables.h"
#include "platform/dialogs/tests/page_test.h"

namespace corvane {
namespace {

using dialogs::TControl;

using test::Hold;
using test::HoldMilliseconds;
using test::PageTest;

// The user's changes handed to the page, as the dialog's handlers do.
class TFeatureEvents final : public dialogs::TControlEvents {
public:
  // Forwards the window's reports to the feature page, the way the dialog's handlers do.
  explicit TFeatureEvents(dialogs::TFeaturePage& page) : page_(page) {}
  void Clicked(const TControl&) override {}
  // Dispatches on the control's class name: tree changes go to TreeChanged, check list changes to
  // CheckListClicked, and other classes are ignored.
  void Changed(const TControl& control) override {
    if (control.controlClass->name == "TTreeView") page_.TreeChanged(control);
    if (control.controlClass->name == "TCheckListBox") page_.CheckListClicked(control);
  }
  void Ticked(const TControl& list) override { page_.Ticked(list); }
  void PictureReleased(const TControl& tree, std::size_t node, dialogs::TScreenPoint at) override {
    page_.PictureReleased(tree, node, at);
  }

private:
  dialogs::TFeaturePage& page_;
};

// One node as the tree shows it: its label and its picture index. operator<< lets gtest print a
// node when a comparison fails.
struct TShownNode {
  std::string text;
  int picture;
  friend bool operator==(const TShownNode&, const TShownNode&) = default;
};

std::ostream& operator<<(std::ostream& out, const TShownNode& node) { return out << node.text << ":" << node.picture; }

class FeaturePage : public PageTest {
protected:
  // The model is reset and defined before the page is built and filled. The events hold a
  // reference to the page, so they are made after it, and they are attached to the window only
  // once Fill has run. ProgramData, defined with true, is expected ticked and shown with picture
  // 1.
  void SetUp() override {
    Load("features");
    model.ResetForFirstInstall();
    model.Define("Program", "The program's files", false);
    model.Define("Program\\Help", "Manuals and tutorials", false);
    model.Define("Program\\Samples", "Examples to start from", false);
    model.Define("ProgramData", "Settings shared by every user", true);
    page.emplace(dialog->model, *window, dialogs::TFeaturePageParts{model, variables, files, messages}, focused);
    events.emplace(*page);
    page->Fill();
    window->SetEvents(&*events);
    window->Show();
    // After the fill, as its last step does.
    page->TreeChanged(Control("Tree"));
    page->Ticked(Control("Checks"));
  }
  // Detached so the window keeps no pointer to events once the fixture's members are destroyed.
  void TearDown() override { window->SetEvents(nullptr); }

  // Every node of the real tree, in tree order.
  std::vector<HTREEITEM> Items() const {
    std::vector<HTREEITEM> items;
    HWND tree = WindowOf("Tree");
    for (HTREEITEM root = TreeView_GetRoot(tree); root != nullptr; root = TreeView_GetNextSibling(tree, root)) {
      items.push_back(root);
      for (HTREEITEM child = TreeView_GetChild(tree, root); child != nullptr;
           child = TreeView_GetNextSibling(tree, child))
        items.push_back(child);
    }
    return items;
  }
  std::vector<TShownNode> Shown() const {
    std::vector<TShownNode> shown;
    for (HTREEITEM item : Items()) {
      // c_str() cuts the 256-character buffer at the label's terminating NUL.
      std::string text(256, '\0');
      TVITEMA read{};
      read.mask = TVIF_TEXT | TVIF_IMAGE;
      read.hItem = item;
      read.pszText = text.data();
      read.cchTextMax = static_cast<int>(text.size());
      SendMessageA(WindowOf("Tree"), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read));
      shown.push_back({text.c_str(), read.iImage});
    }
    return shown;
  }
  std::string Text(std::string_view control) const { return WindowText(WindowOf(control)); }

  // Clicks the node's picture and, once the menu is up, presses Down that
  // many times and Enter.
  void ChooseFromMenu(std::size_t node, int downs) {
    HWND tree = WindowOf("Tree");
    RECT label{};
    const HTREEITEM item = Items().at(node);
    // TVM_GETITEMRECT reads the item from the rectangle's first bytes. TRUE asks for the label's
    // rectangle only.
    std::memcpy(&label, &item, sizeof(item));  // the message takes the item in the rectangle
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    // The point is half of a scaled 32 pixels, plus one, left of the label, on the node's picture.
    // At Scale(32) = 32 and label.left = 40, x is 23.
    POINT at{label.left - window->Scale(32) / 2 - 1, (label.top + label.bottom) / 2};
    POINT screen = at;
    ClientToScreen(tree, &screen);
    SetCursorPos(screen.x, screen.y);
    // The menu runs its own modal loop on this thread while the click is handled. A second thread
    // therefore waits up to 250 × 20 ms for a visible "#32768" window, the system's menu class,
    // and posts the keys to it.
    std::thread chooser([downs] {
      HWND menu = nullptr;
      for (int tries = 0; tries < 250 && menu == nullptr; ++tries) {
        Sleep(20);
        menu = FindWindowA("#32768", nullptr);
        if (menu != nullptr && !IsWindowVisible(menu)) menu = nullptr;
      }
      Sleep(HoldMilliseconds());
      for (int i = 0; i < downs; ++i)
        PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
      PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
    // The click is posted, not sent, so it is handled inside HandlePendingMessages while the
    // chooser thread is running.
    PostMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    HandlePendingMessages();
    // After the join, pending messages are handled again to finish what the choice caused. Then
    // any error kept by the window during its handlers is raised.
    chooser.join();
    HandlePendingMessages();
    window->RaiseKeptError();
  }

  // Pairs of feature name and size in bytes. Sizes show as KB rounded down: 2097152 is 2,048 KB,
  // and 1984470 is 1,937 KB.
  const std::vector<std::string> sizes = {"ZOLT-PREDEF-COMPONENT", "1984470", "Program",          "2097152",
                                          "Program\\Help",         "1048576", "Program\\Samples", "3145728"};
  TFeatureModel model{sizes};
  const test::TFakeVariables variables{{"TARGETDIR", "C:\\Program Files\\Product"}};
  std::string focused;
  // Built in SetUp only once Load has provided the dialog and window the page needs.
  std::optional<dialogs::TFeaturePage> page;
  std::optional<TFeatureEvents> events;
};

TEST_F(FeaturePage, TheTreeAndTheCheckListShowTheModel) {
  EXPECT_EQ(Shown(), (std::vector<TShownNode>{{"Program", 0}, {"Help", 0}, {"Samples", 0}, {"ProgramData", 1}}));
  EXPECT_EQ(TreeView_GetSelection(WindowOf("Tree")), Items().front());
  // The check list shows only the two top-level features.
  EXPECT_EQ(SendMessageA(WindowOf("Checks"), LB_GETCOUNT, 0, 0), 2);  // Program and ProgramData
  EXPECT_EQ(window->Ticks(Control("Checks")), (std::vector<bool>{false, true}));
  EXPECT_EQ(Text("Description"), "The program's files");
  EXPECT_EQ(Text("Size"), "2,048 KB");
  // Only the first size entry is required at the start: 1984470 bytes, rounded down to 1,937 KB.
  EXPECT_EQ(Text("Required"), "1,937 KB");
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &free, nullptr, nullptr));
  // Formatted the same way from the C: drive's free space, so the expectation follows the machine.
  EXPECT_EQ(Text("Available"), FormatSize(static_cast<std::int64_t>(free.QuadPart), messages));
  Hold();
}

TEST_F(FeaturePage, TheStateMenuOnANodesPictureChangesStatesPicturesAndSpaceTexts) {
  ChooseFromMenu(2, 1);  // Samples: "Will be installed on local hard drive"
  EXPECT_EQ(focused, "Program\\Samples");
  EXPECT_TRUE(model.IsSelected("Program\\Samples"));
  EXPECT_TRUE(model.IsSelected("Program"));
  EXPECT_FALSE(model.IsSelected("Program\\Help"));
  EXPECT_EQ(Shown(), (std::vector<TShownNode>{{"Program", 1}, {"Help", 0}, {"Samples", 1}, {"ProgramData", 1}}));
  EXPECT_EQ(Text("Description"), "Examples to start from");
  EXPECT_EQ(Text("Size"), "3,072 KB");
  EXPECT_EQ(Text("Required"), "7,057 KB");  // 1984470 + 2097152 + 3145728 bytes

  ChooseFromMenu(0, 3);  // Program: past the separator to "Entire feature will be unavailable"
  EXPECT_FALSE(model.IsSelected("Program"));
  EXPECT_FALSE(model.IsSelected("Program\\Samples"));
  EXPECT_EQ(Shown(), (std::vector<TShownNode>{{"Program", 0}, {"Help", 0}, {"Samples", 0}, {"ProgramData", 1}}));
  EXPECT_EQ(Text("Required"), "1,937 KB");
}

TEST_F(FeaturePage, TickingACheckListItemAppliesEveryTickToTheNamesItBegins) {
  HWND list = WindowOf("Checks");
  RECT item{};
  SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  // Three pixels in from the item's left edge is on the item's check box.
  const LPARAM box = MAKELPARAM(item.left + 3, (item.top + item.bottom) / 2);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, box);  // Program's box
  SendMessageA(list, WM_LBUTTONUP, 0, box);
  window->RaiseKeptError();
  EXPECT_EQ(window->Ticks(Control("Checks")), (std::vector<bool>{true, true}));
  EXPECT_TRUE(model.IsSelected("Program\\Help"));
  EXPECT_TRUE(model.IsSelected("Program\\Samples"));
  EXPECT_TRUE(model.IsSelected("ProgramData"));
  // 1984470 + 2097152 + 1048576 + 3145728 = 8275926 bytes, rounded down to 8,081 KB. ProgramData
  // has no size entry.
  EXPECT_EQ(Text("Required"), "8,081 KB");
  EXPECT_EQ(focused, "Program");  // the click selected the item too

  SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  const LPARAM second = MAKELPARAM(item.left + 3, (item.top + item.bottom) / 2);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, second);  // ProgramData unticked: it wins over Program
  SendMessageA(list, WM_LBUTTONUP, 0, second);
  EXPECT_FALSE(model.IsSelected("ProgramData"));
  EXPECT_TRUE(model.IsSelected("Program"));
  Hold();
}

class DocumentPage : public test::PageWithFiles {
protected:
  // Loads the document for the given language into the Document control, then reads back what its
  // window shows.
  std::string Show(std::string_view language) {
    dialogs::LoadDocument(dialog->model, Control("Document"), files, folder, language);
    return WindowText(WindowOf("Document"));
  }
};

TEST_F(DocumentPage, AReadmeInTheActiveLanguageFirstThenTheDefault) {
  Load("readme");
  Put("readme.German.txt", "Bitte lesen Sie diese Hinweise.\nZweite Zeile\n");
  Put("readme.txt", "Please read these notes.\r\nSecond line\r\n");
  // The file has LF line ends, but the window shows CRLF, and the trailing line break is dropped.
  EXPECT_EQ(Show("German"), "Bitte lesen Sie diese Hinweise.\r\nZweite Zeile");
  EXPECT_EQ(Show(""), "Please read these notes.\r\nSecond line");
  window->Show();
  Hold();
}

TEST_F(DocumentPage, ALicenceInRichTextIsShownAsFormattedText) {
  Load("licence");
  Put("license.rtf",
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs20{\\b End-user licence agreement}\\par\\par "
      "This product is licensed, not sold.\\par {\\i Read every term before you accept.}\\par}");
  const std::string shown = Show("");
  // The file must be shown as formatted text, not as its raw RTF source.
  EXPECT_EQ(shown.find("{\\rtf"), std::string::npos) << shown;
  EXPECT_EQ(shown.rfind("End-user licence agreement", 0), 0u) << shown;
  EXPECT_NE(shown.find("This product is licensed, not sold."), std::string::npos) << shown;
  CHARFORMAT2A format{};
  format.cbSize = sizeof(format);
  // The first three characters belong to the bold heading.
  SendMessageA(WindowOf("Document"), EM_SETSEL, 0, 3);
  SendMessageA(WindowOf("Document"), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  EXPECT_TRUE((format.dwEffects & CFE_BOLD) != 0);

  files.RemoveFile(folder + "license.rtf");
  Put("license.txt", "Plain licence text");
  // With the RTF removed, the plain-text file is used instead.
  EXPECT_EQ(Show(""), "Plain licence text");  // a plain file in a rich edit
  Put("license.rtf",
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs20{\\b End-user licence agreement}\\par\\par "
      "This product is licensed, not sold.\\par {\\i Read every term before you accept.}\\par}");
  // The RTF is put back and shown again, so that the held page shows the formatted licence.
  Show("");
  window->Show();
  Hold();
}

}  // namespace
}  // namespace corvane
