// Scripts whose "Display Dialog" lines show pages compiled by corvane-dialog
// on the real dialog windows, run by the interpreter while a user on a
// thread of his own types and clicks as people do: keys and clicks posted
// to the controls, answers given in the real message boxes. Only the
// folder browser answers through its seam. CORVANE_HOLD_SECONDS keeps each
// page on the screen that long before the user acts, for a screenshot.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/message_table.h"
#include "dialogs/feature_model.h"
#include "dialogs/flash/tests/fake_flash.h"
#include "dialogs/pages/tests/fake_pages.h"
#include "dialogs/pages/wizard_pages.h"
#include "platform/dialogs/html_viewer.h"
#include "platform/dialogs/win_current_folder.h"
#include "platform/dialogs/win_hot_spot_actions.h"
#include "platform/dialogs/win_page_windows.h"
#include "platform/system_library.h"
#include "platform/system/windows_system.h"
#include "platform/ui/window_kit.h"
#include "script/core_commands.h"
#include "script/interpreter.h"
#include "script/run_initialiser.h"
#include "script/tests/fake_setup_system.h"
#include "script/worker.h"
#include "tests/support/fixture_paths.h"
#include "tests/support/script_lines.h"

namespace corvane {
namespace {

using test::TLine;

constexpr DWORD kPatience = 15000;  // milliseconds a user waits for a window

DWORD HoldMilliseconds() {
  const char* seconds = std::getenv("CORVANE_HOLD_SECONDS");
  return seconds != nullptr ? static_cast<DWORD>(std::atoi(seconds)) * 1000u : 0u;
}

// Where the user finds a control: the page's key and the control's Name.
using TControlWindows = std::map<std::string, HWND>;

// The user, on a thread of his own; what he sees and does is noted.
class TUser {
public:
  TUser(TControlWindows controls, std::function<void(TUser&)> actions) : controls_(std::move(controls)) {
    thread_ = std::thread([this, actions = std::move(actions)] { actions(*this); });
  }
  ~TUser() { thread_.join(); }

  HWND Window(const std::string& control) const { return controls_.at(control); }

  // Waits until the page is up, notes it and lets it be looked at.
  void On(const std::string& page) {
    HWND frame = Window(page);
    const DWORD end = GetTickCount() + kPatience;
    while (!IsWindowVisible(frame) && GetTickCount() < end)
      Sleep(10);
    Sleep(HoldMilliseconds() + 100);
    seen += IsWindowVisible(frame) ? page : "(" + page + " not shown)";
    for (const auto& [name, window] : controls_) {
      if (name != page && name.find('.') == std::string::npos && IsWindowVisible(window)) seen += "+" + name;
    }
  }
  void Click(const std::string& control) const { PostMessageA(Window(control), BM_CLICK, 0, 0); }
  void Press(const std::string& control, WPARAM key) const {
    PostMessageA(Window(control), WM_KEYDOWN, key, 0);
    PostMessageA(Window(control), WM_KEYUP, key, 0);
  }
  void Type(const std::string& edit, const std::string& text) const {
    PostMessageA(Window(edit), EM_SETSEL, 0, -1);
    for (char c : text)
      PostMessageA(Window(edit), WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  std::string Text(const std::string& control) const { return WindowText(Window(control)); }
  // What the page's frame offers besides its controls: its system menu's
  // About entry and Close, its task-bar button, and whether it stays up
  // when asked to close.
  std::string Frame(const std::string& page) const {
    HWND frame = Window(page);
    HMENU menu = GetSystemMenu(frame, FALSE);
    char about[64] = {};
    GetMenuStringA(menu, 1025, about, sizeof(about), MF_BYCOMMAND);
    std::string shown = about;
    shown += (GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0 ? ", Close greyed" : ", Close enabled";
    shown += (GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0 ? ", task-bar button" : "";
    PostMessageA(frame, WM_CLOSE, 0, 0);
    Sleep(200);
    return shown + (IsWindowVisible(frame) ? ", stays up" : ", closed");
  }
  // The control's text once it is no longer the one given.
  std::string TextOtherThan(const std::string& control, const std::string& old) const {
    const DWORD end = GetTickCount() + kPatience;
    while (Text(control) == old && GetTickCount() < end)
      Sleep(10);
    return Text(control);
  }

  // The engine's message box in front: its text, whether No is its default
  // button; then the given button is pressed.
  std::string Answer(int button) {
    HWND box = nullptr;
    const DWORD end = GetTickCount() + kPatience;
    while ((box = FindBox()) == nullptr && GetTickCount() < end)
      Sleep(10);
    if (box == nullptr) return "(no box)";
    Sleep(HoldMilliseconds() + 100);
    char text[512] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
    const bool noIsDefault = (GetWindowLongA(GetDlgItem(box, IDNO), GWL_STYLE) & BS_DEFPUSHBUTTON) != 0;
    PostMessageA(GetDlgItem(box, button), BM_CLICK, 0, 0);
    // Until it is gone, so the next box is not taken for this one.
    while (IsWindow(box) && GetTickCount() < end)
      Sleep(10);
    return std::string(text) + (noIsDefault ? " [No]" : " [Yes]");
  }

  std::string seen;

private:
  static HWND FindBox() {
    HWND found = nullptr;
    EnumWindows(TakeOwnBox, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  // A visible message box of this process.
  static BOOL CALLBACK TakeOwnBox(HWND window, LPARAM result) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (std::string(name) != "#32770" || process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
  }

  TControlWindows controls_;
  std::thread thread_;
};

// The engine's parts for a run with pages: the pool loaded with the
// script's dialogs, keyed by their lines, and the interpreter.
class WizardWindows : public testing::Test {
protected:
  // The page of the "Display Dialog" at index key; its controls become
  // findable as "page" and "page.Control".
  void Load(std::size_t key, const std::string& page) {
    const std::string file = test::FixturePath("dialogs/wizard_" + page + ".dfm");
    if (pool.Size() == 0) pool.Create(file.substr(0, file.rfind('\\')));
    Add(key, page, file);
  }
  // A page copied with its rules into the scratch folder, which the pool
  // then has as its dialog folder.
  void LoadFromScratch(std::size_t key, const std::string& page) {
    for (const char* suffix : {".dfm", ".dfm.kelf"})
      CopyFileA(test::FixturePath("dialogs/" + page + suffix).c_str(), (scratch + page + suffix).c_str(), FALSE);
    if (pool.Size() == 0) pool.Create(scratch);
    Add(key, page, scratch + page + ".dfm");
  }
  void Add(std::size_t key, const std::string& page, const std::string& file) {
    pool.Load(std::to_string(key), file);
    dialogs::TPoolTemplate* instance = pool.Find(std::to_string(key));
    auto* window = dynamic_cast<TWinDialogWindow*>(instance->window.get());
    controls[page] = reinterpret_cast<HWND>(window->Handle());
    for (const auto& live : window->Controls())
      controls[page + "." + live->control->Name()] = live->window;
  }

  int Run(const std::vector<TLine>& lines, TStartOptions options = {}) {
    engine.emplace(std::move(options), system.letterCase);
    const TScriptContainer container(test::MakeSections(lines));
    TEngineRunInitialiser initialiser({.system = setupSystem, .product = product});
    TInterpreter interpreter(*engine, system.ScriptHost(), commands, {.initialiser = initialiser, .hooks = {&pages}});
    return interpreter.Run(container, test::kTestPackagePath);
  }
  std::string Value(std::string_view name) const { return engine->store.Find(name).value_or("<undefined>"); }

  void SetUp() override {
    RegisterCoreCommands(commands);
    dialogs::RegisterPageCommands(commands, pages);
    pageWindows.ReportTo(pages);
  }
  void TearDown() override { system.files.DeleteFolderTree(scratch); }
  static std::string ScratchFolder() {
    char temporary[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temporary);
    const std::string folder =
        std::string(temporary) + "corvane-wizard-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
  }

  TWindowsSystem system;
  const TMessageTable messages;
  TWinDialogWindows windows{messages};
  TWinCurrentFolder currentFolder;
  dialogs::TDialogPool pool{system.files, windows, currentFolder};
  TWinPageWindows pageWindows{pool};
  test::TFakeFolderBrowser browser;
  TFeatureModel features;
  const std::string scratch = ScratchFolder();  // the documents of pages loaded from it
  TWinHotSpotActions hotSpotActions;
  dialogs::THtmlPages htmlPages{system.files, hotSpotActions, scratch};
  TWinServerRegistrar flashRegistrar;
  dialogs::TWizardPages pages{
      {pageWindows, system.files, browser, &features, scratch, &htmlPages, &flashRegistrar, SystemFolder()}};
  TCommandTable commands;
  test::TFakeSetupSystem setupSystem;
  test::TFakeProductStart product;
  std::optional<TEngineContext> engine;
  TControlWindows controls;
};

std::vector<TLine> Wizard() {
  return {test::Set("PRODUCT", "Sample"),
          test::Set("USERNAME", "nobody"),
          test::Set("TYPICAL", "TRUE"),
          test::Set("CUSTOM", "FALSE"),
          test::Set("TARGETDIR", "C:\\Program Files\\Vendor\\App"),
          test::WizardLoop(),
          test::Dialog("welcome", "WIZARD"),   // 6
          test::Dialog("options", "WIZARD"),   // 7
          test::Dialog("progress", "WIZARD"),  // 8
          test::End()};
}

// Enter on the edit is the default button; the typed name, the radio
// button and the browsed folder are in their variables after Next and Back.
TEST_F(WizardWindows, TheUserTypesClicksAndGoesBackAndForth) {
  Load(6, "welcome");
  Load(7, "options");
  Load(8, "progress");
  browser.answers = {"D:\\Apps"};
  std::string typedBack, folderShown, intro, frame, seen;
  {
    TUser user(controls, [&](TUser& u) {
      u.On("welcome");
      intro = u.Text("welcome.Intro");
      frame = u.Frame("welcome");
      u.Type("welcome.UserName", "Ann");
      u.Press("welcome.UserName", VK_RETURN);
      u.On("options");
      u.Click("options.Custom");
      const std::string before = u.Text("options.Folder");
      u.Click("options.Browse");
      folderShown = u.TextOtherThan("options.Folder", before);
      u.Click("options.Back");
      u.On("welcome");
      typedBack = u.Text("welcome.UserName");
      u.Click("welcome.Next");
      u.On("options");
      u.Click("options.Next");
      u.On("progress");
      u.Click("progress.Next");
      seen = u.seen;
    });
    Run(Wizard());
  }
  // One page at a time.
  EXPECT_EQ(seen, "welcomeoptionswelcomeoptionsprogress");
  EXPECT_EQ(Value("WIZARD"), "NEXT");
  EXPECT_EQ(Value("USERNAME"), "Ann");
  EXPECT_EQ(typedBack, "Ann");
  EXPECT_EQ(Value("TYPICAL"), "FALSE");
  EXPECT_EQ(Value("CUSTOM"), "TRUE");
  // C:\Program Files exists, Vendor\App below it does not: it follows the chosen folder.
  EXPECT_EQ(folderShown, "D:\\Apps\\Vendor\\App");
  EXPECT_EQ(Value("TARGETDIR"), "D:\\Apps\\Vendor\\App");
  EXPECT_EQ(browser.asked,
            std::vector<std::string>{"shell " + std::to_string(reinterpret_cast<TWindowHandle>(controls["options"]))});
  EXPECT_EQ(WindowText(controls["welcome"]), "Sample Setup - Corvane Wizard");
  EXPECT_EQ(intro, "This wizard installs Sample on your computer.");
  EXPECT_EQ(frame, "About Corvane Wizard..., Close greyed, task-bar button, stays up");
}

TEST_F(WizardWindows, CancelAsksWithNoAsDefaultAndOnlyYesCancels) {
  Load(6, "welcome");
  Load(7, "options");
  Load(8, "progress");
  std::string declined, confirmed;
  bool cancelEnabled = true;
  {
    TUser user(controls, [&](TUser& u) {
      u.On("welcome");
      u.Click("welcome.Next");
      u.On("options");
      u.Press("options.Folder", VK_ESCAPE);  // Esc is the Cancel button
      declined = u.Answer(IDNO);
      u.Click("options.Cancel");
      confirmed = u.Answer(IDYES);
      Sleep(100);
      cancelEnabled = IsWindowEnabled(u.Window("options.Cancel")) != FALSE;
    });
    std::vector<TLine> script = Wizard();
    script.push_back(test::Set("AFTER", "$ABORT$"));
    Run(script);
  }
  EXPECT_EQ(declined, "Are you sure you want to cancel? [No]");
  EXPECT_EQ(confirmed, "Are you sure you want to cancel? [No]");
  EXPECT_EQ(Value("WIZARD"), "CANCEL");
  EXPECT_EQ(Value("AFTER"), "TRUE");
  EXPECT_FALSE(cancelEnabled);
}

// A worker runs while the progress page is up non-modally: the page's
// timer shows the progress state, a byte count above 2^31 scaled.
TEST_F(WizardWindows, AProgressPageFollowsTheWorkUntilHidden) {
  Load(1, "progress");
  std::string shown;
  commands.Register("Work", [&](TRunContext& run) {
    const TBusyScope busy(run.Engine().flags);
    run.Engine().progress.Set("Copying files", 0, 3000000000, 1500000000);
    const DWORD end = GetTickCount() + 1500 + HoldMilliseconds();
    while (GetTickCount() < end)
      run.WaitStep();
  });
  commands.Register("Look", [&](TRunContext& run) {
    HWND page = controls["progress"];
    HWND bar = controls["progress.Bar"];
    shown +=
        run.Store().Get("WINDOWHANDLE") == std::to_string(reinterpret_cast<TWindowHandle>(page)) ? "handle " : "0 ";
    shown += IsWindowVisible(page) ? "shown " : "hidden ";
    shown += std::to_string(SendMessageA(bar, PBM_GETRANGE, FALSE, 0)) + "/" +
             std::to_string(SendMessageA(bar, PBM_GETPOS, 0, 0)) + " " + WindowText(controls["progress.Status"]);
  });
  Run({test::Set("PRODUCT", "Sample"),
       {"Display Dialog", {"progress", "MODE", "FALSE", "", "", "FALSE"}},
       {"Work", {}},
       {"Look", {}},
       {"Hide Dialog", {}},
       {"Look", {}}});
  EXPECT_EQ(Value("MODE"), "NOTMODAL");
  EXPECT_EQ(shown, "handle shown 2929687/1464843 Copying files0 hidden 2929687/1464843 Copying files");
  EXPECT_EQ(Value("WINDOWHANDLE"), "0");
}

TEST_F(WizardWindows, ASilentRunGoesOnWithNextAndShowsNothing) {
  Load(6, "welcome");
  Load(7, "options");
  Load(8, "progress");
  Run(Wizard(), {.silent = true});
  EXPECT_EQ(Value("WIZARD"), "NEXT");
  for (const char* page : {"welcome", "options", "progress"})
    EXPECT_FALSE(IsWindowVisible(controls[page])) << page;
}

// The fill shows index.htm of the dialog folder in the HTML page's viewer
// and plays the movie in the Flash page's frames; no Flash player exists
// here, so both frames say so. The restore before the next page leaves
// what the viewer shows.
TEST_F(WizardWindows, AnHtmlPageAndAFlashPageInTheLoop) {
  system.files.WriteFile(scratch + "index.htm",
                         {"<title>Welcome</title><h1>Welcome to Sample</h1><p>This wizard installs <b>Sample</b>."
                          "<ul><li>Fast<li>Small</ul><p><a href=\"page2.htm\">What is new</a>"});
  system.files.WriteFile(scratch + "movie.swf", {test::kMovie});
  LoadFromScratch(2, "html");
  LoadFromScratch(3, "movie");
  std::string seen;
  {
    TUser user(controls, [&](TUser& u) {
      u.On("html");
      u.Click("html.Next");
      u.On("movie");
      u.Click("movie.Next");
      seen = u.seen;
    });
    Run({test::Set("PRODUCT", "Sample"), test::WizardLoop(), test::Dialog("html", "WIZARD"),  // 2
         test::Dialog("movie", "WIZARD"),                                                     // 3
         test::End()});
  }
  EXPECT_EQ(seen, "htmlmovie");
  EXPECT_EQ(Value("WIZARD"), "NEXT");
  const TWinHtmlViewer* viewer = HtmlViewerOf(controls["html.Viewer"]);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->CurrentFile(), scratch + "index.htm");
  EXPECT_EQ(viewer->Title(), "Welcome");
  EXPECT_EQ(WindowText(controls["movie.Intro"]), "Unable to play Flash movie");
  EXPECT_EQ(WindowText(controls["movie.Small"]), "Unable to play Flash movie");
}

}  // namespace
}  // namespace corvane
