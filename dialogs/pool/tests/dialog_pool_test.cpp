/*
 * Tests the pool against an in-memory file system, a fake current folder starting at C:\Setup\,
 * and fake windows that log into one journal where each was made, hides, pending-message runs and
 * property writes. Each test writes a dialog file from form text and its rules file beside it,
 * loads it and checks handles, keys, rule effects, errors and the order of hides.
 */
#include "dialogs/pool/dialog_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/forms/form_error.h"
#include "dialogs/forms/form_stream_writer.h"
#include "dialogs/forms/form_text_parser.h"
#include "tests/support/fake_file_system.h"

namespace corvane::dialogs {
namespace {

constexpr const char* kFolder = "C:\\Temp\\kel1\\";

// Next starts disabled, so the rules test can see a rule enable it once Agree is checked.
constexpr const char* kPrereq = R"(object PrereqDlg: TPrereqDlg
  Caption = 'Prerequisites'
  object Agree: TRzCheckBox
    Caption = 'I agree'
  end
  object Next: TButton
    Caption = 'Next'
    Enabled = False
  end
end
)";

class TFakeWindow final : public TDialogWindow {
public:
  TFakeWindow(TWindowHandle handle, std::vector<std::string>& journal) : handle_(handle), journal_(journal) {}
  TWindowHandle Handle() const override { return handle_; }
  void Show() override {}
  // Hides are logged as "hide" and the handle, which shows the order instances are freed in.
  void Hide() override { journal_.push_back("hide " + std::to_string(handle_)); }
  void SetEvents(TControlEvents*) override {}
  void RaiseKeptError() override {}
  void PropertyWritten(const TControl& control, const TPropertySlot& property) override {
    // Logs each write as "Control.Property := text", the form rule checks compare against.
    journal_.push_back(control.Name() + "." + std::string(property.info->name) + " := " + property.text);
  }

private:
  TWindowHandle handle_;
  std::vector<std::string>& journal_;
};

// The process's current folder; a window notes the one it was made in.
class TFakeCurrentFolder final : public TCurrentFolder {
public:
  std::string Get() override { return folder; }
  bool Set(const std::string& to) override {
    folder = to;
    return true;
  }
  std::string folder = "C:\\Setup\\";
};

class TFakeWindows final : public TDialogWindowFactory {
public:
  explicit TFakeWindows(TFakeCurrentFolder& current) : current_(current) {}
  std::unique_ptr<TDialogWindow> Create(TDialogModel& model) override {
    journal.push_back("made in " + current_.folder);
    // Handles count from 1 in creation order, and the window observes the model, so property
    // writes reach the journal.
    auto window = std::make_unique<TFakeWindow>(++made, journal);
    model.SetObserver(window.get());
    return window;
  }
  void HandlePendingMessages() override { journal.push_back("pending messages"); }

  TWindowHandle made = 0;
  std::vector<std::string> journal;

private:
  TFakeCurrentFolder& current_;
};

class DialogPool : public testing::Test {
protected:
  void PutDialog(const std::string& name, const char* text, const char* rules = "") {
    // The dialog is stored in its binary form and its rules at the same path plus ".kelf".
    files.Put(std::string(kFolder) + name + ".dfm", forms::WriteDialogFile(forms::ParseFormText(text)));
    files.Put(std::string(kFolder) + name + ".dfm.kelf", rules);
  }

  test::TFakeFileSystem files;
  TFakeCurrentFolder current;
  TFakeWindows windows{current};
  TDialogPool pool{files, windows, current};
};

TEST_F(DialogPool, TwoLinesNamingOneDialogGetTwoInstancesUnderTheirIndexes) {
  PutDialog("prereq", kPrereq);
  pool.Create("C:\\Temp\\kel1");
  EXPECT_EQ(pool.State().dialogFolder, kFolder);
  // Two keys naming one file get separate instances with handles 1 and 2.
  EXPECT_EQ(pool.Load("43", std::string(kFolder) + "prereq.dfm"), 1u);
  EXPECT_EQ(pool.Load("47", std::string(kFolder) + "prereq.dfm"), 2u);

  ASSERT_EQ(pool.Size(), 2u);
  TPoolTemplate* first = pool.Find("43");
  TPoolTemplate* second = pool.Find("47");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Hint(), "prereq.dfm");
  EXPECT_EQ(first->window->Handle(), 1u);
  EXPECT_EQ(pool.Find("45"), nullptr);

  // A write to one instance's model leaves the other's Next disabled.
  first->model.WriteProperty("Next", "Enabled", "True");
  EXPECT_EQ(first->model.ReadProperty("Next", "Enabled"), "True");
  EXPECT_EQ(second->model.ReadProperty("Next", "Enabled"), "False");
}

TEST_F(DialogPool, KeysMatchWithoutRegardToCase) {
  PutDialog("welcome", kPrereq);
  pool.Create(kFolder);
  pool.Load("key", std::string(kFolder) + "welcome.dfm");
  EXPECT_NE(pool.Find("KEY"), nullptr);
  EXPECT_NE(pool.Find("Key"), nullptr);
}

TEST_F(DialogPool, ReloadUnderAKeyHidesAndReplacesTheOldInstance) {
  PutDialog("welcome", kPrereq);
  pool.Create(kFolder);
  pool.Load("3", std::string(kFolder) + "welcome.dfm");
  windows.journal.clear();
  // The same key in another case of file name: the old window hides and pending messages run
  // before the new window is made.
  pool.Load("3", std::string(kFolder) + "WELCOME.dfm");

  EXPECT_EQ(pool.Size(), 1u);
  ASSERT_GE(windows.journal.size(), 2u);
  EXPECT_EQ(windows.journal[0], "hide 1");
  EXPECT_EQ(windows.journal[1], "pending messages");
  EXPECT_EQ(windows.journal[2], "made in C:\\Temp\\kel1\\");
  EXPECT_EQ(pool.Find("3")->window->Handle(), 2u);
  // Hint follows the newly loaded path's spelling.
  EXPECT_EQ(pool.Find("3")->Hint(), "WELCOME.dfm");
}

TEST_F(DialogPool, RulesAreKeptAsCommaTextAndRunInOrder) {
  PutDialog("welcome", kPrereq,
            "IF (Agree.Checked = True)  THEN  Next.Enabled := True;\r\n"
            "IF (Next.Enabled = True)  THEN  Next.Caption := Go, \"now\";\r\n");
  pool.Create(kFolder);
  pool.Load("0", std::string(kFolder) + "welcome.dfm");
  TPoolTemplate& dialog = *pool.Find("0");

  ApplyRules(dialog);
  // With Agree unchecked no rule fires.
  EXPECT_EQ(dialog.model.ReadProperty("Next", "Enabled"), "False");
  dialog.model.WriteProperty("Agree", "Checked", "True");
  windows.journal.clear();
  ApplyRules(dialog);
  // The second rule sees Enabled set by the first in the same pass, so order matters; the journal
  // was cleared after the Agree write.
  EXPECT_EQ(windows.journal, (std::vector<std::string>{"Next.Enabled := True", "Next.Caption := Go, \"now\""}));
}

TEST_F(DialogPool, AnEmptyRulesFileGivesADialogWithoutRules) {
  PutDialog("welcome", kPrereq, "");
  pool.Create(kFolder);
  pool.Load("0", std::string(kFolder) + "welcome.dfm");
  TPoolTemplate& dialog = *pool.Find("0");
  EXPECT_EQ(dialog.rulesText, "");
  windows.journal.clear();
  ApplyRules(dialog);
  EXPECT_TRUE(windows.journal.empty());
}

TEST_F(DialogPool, MissingOrBadFilesRaiseTheirErrors) {
  PutDialog("welcome", kPrereq);
  // A dialog file without a rules file beside it.
  files.Put(std::string(kFolder) + "norules.dfm", files.files[std::string(kFolder) + "welcome.dfm"]);
  files.Put(std::string(kFolder) + "bad.dfm", "\xFE\x0A\x00rest");
  files.Put(std::string(kFolder) + "bad.dfm.kelf", "");
  PutDialog("alien", "object D: TD\n  object X: TWebBrowser\n  end\nend\n");
  pool.Create(kFolder);

  const auto errorOf = [&](const std::string& name) -> std::string {
    try {
      pool.Load("1", std::string(kFolder) + name);
    } catch (const std::exception& error) {
      return error.what();
    }
    return "no error";
  };
  // Each failure keeps its own message, and a missing rules file names the ".kelf" path.
  EXPECT_EQ(errorOf("missing.dfm"), "Cannot open file \"C:\\Temp\\kel1\\missing.dfm\"");
  EXPECT_EQ(errorOf("norules.dfm"), "Cannot open file \"C:\\Temp\\kel1\\norules.dfm.kelf\"");
  EXPECT_EQ(errorOf("bad.dfm"), "Invalid stream format");
  EXPECT_EQ(errorOf("alien.dfm"), "Class TWebBrowser not found");
  EXPECT_EQ(current.folder, "C:\\Setup\\");  // given back after a failed load too
}

TEST_F(DialogPool, TheDialogFilesFolderIsCurrentWhileItLoads) {
  files.Put("D:\\Pages\\welcome.dfm", forms::WriteDialogFile(forms::ParseFormText(kPrereq)));
  files.Put("D:\\Pages\\welcome.dfm.kelf", "");
  pool.Create(kFolder);
  pool.Load("1", "D:\\Pages\\welcome.dfm");
  // The window was made with the dialog file's own folder current.
  EXPECT_EQ(windows.journal.front(), "made in D:\\Pages\\");
  EXPECT_EQ(current.folder, "C:\\Setup\\");
}

TEST_F(DialogPool, DestroyFreesEveryInstanceAndCreateStartsOver) {
  PutDialog("welcome", kPrereq);
  pool.Create(kFolder);
  pool.Load("1", std::string(kFolder) + "welcome.dfm");
  pool.Load("2", std::string(kFolder) + "welcome.dfm");
  pool.State().currentKey = "2";
  windows.journal.clear();

  pool.Destroy();
  EXPECT_EQ(pool.Size(), 0u);
  EXPECT_EQ(pool.State().currentKey, "");
  // Instance 2 hides before instance 1: freed latest first.
  EXPECT_EQ(windows.journal, (std::vector<std::string>{"hide 2", "hide 1"}));

  pool.Create("D:\\other\\");
  EXPECT_EQ(pool.State().dialogFolder, "D:\\other\\");
  // Create gives back a fresh state with recentre set.
  EXPECT_TRUE(pool.State().recentre);
}

}  // namespace
}  // namespace corvane::dialogs
