// An HTML page of a wizard page under Wine, as a user meets it: index.htm
// with pictures, a table and lists, scrolled by keys and wheel; a link to a
// second page; a hot spot that runs a program with its parameter; a refresh
// header that changes page and caption after its delay unless a link was
// clicked first. CORVANE_HOLD_SECONDS keeps the first page on the screen,
// the mouse over a link, for a screenshot.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/html_page.h"
#include "dialogs/pool/dialog_pool.h"
#include "platform/dialogs/html_viewer.h"
#include "platform/dialogs/win_current_folder.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/dialogs/win_hot_spot_actions.h"
#include "platform/system/windows_file_system.h"
#include "platform/ui/window_kit.h"
#include "tests/support/fixture_paths.h"

namespace corvane {
namespace {

// The refresh header moves the viewer to page3.htm two seconds after loading unless a link was
// followed first. record.exe /q is the hot spot, a program that SetUp copies into the folder. The
// four img tags point at the BMP, PNG, GIF and JPEG in the same order in which the first test
// checks their sizes.
constexpr const char* kIndex = R"(<html><head><title>Welcome</title>
<meta http-equiv="refresh" content="2; URL=page3.htm">
<style>
  h1 { color: #003366; font-family: Arial; font-size: 20px }
  .note { background-color: #ffffcc; padding: 4px }
  a:hover { color: #cc0000 }
</style></head>
<body bgcolor="#ffffff">
<h1>Welcome to Product</h1>
<p>This wizard installs <b>Product 2.0</b> on your computer. <a href="page2.htm">Read what is new</a>
or <a href="record.exe /q">run the checker</a>.</p>
<table border=1 cellpadding=4 cellspacing=0 width="90%">
<tr bgcolor="#dde4ee"><th>Part<th>Size
<tr><td><img src="logo.bmp"> Program files<td align=right>12 MB
<tr><td><img src="logo.png"> Samples<td align=right>3 MB
<tr><td><img src="logo.gif"> <img src="logo.jpg"> Extras<td align=right>1 MB
</table>
<ul><li>Fast set-up<li>Documentation in <i>three</i> languages<li>Free updates</ul>
<p class="note">Close other programs before you continue.</p>
<ol><li>Read the licence<li>Choose the features</ol>
<hr>
<p><font face="Courier New" size=2 color=gray>&copy; 2026 Product makers</font></p>
</body></html>
)";

constexpr const char* kSecond = "<title>What is new</title><h1>New</h1><p><a href=\"index.htm\">Back</a>";
// Its title is what the refresh test expects the dialog caption to become.
constexpr const char* kThird = "<title>Third page</title><p>Refreshed";

// A 24 x 16 PNG with an alpha channel.
constexpr char kPng[] =
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x18\x00\x00\x00\x10"
    "\x08\x06\x00\x00\x00\x0C\x24\xBF\x95\x00\x00\x00\x6F\x49\x44\x41\x54\x78\xDA\xED\xCD\x11\x16\x02"
    "\x01\x00\x40\xC1\x8E\x12\x86\x61\xF8\x31\x0C\xC3\x30\x0C\xC3\xC5\x30\x0C\xC3\x30\x0C\x17\xC3\xB0"
    "\xDB\xD4\x5C\x63\xDF\x5B\x18\x9E\xC5\x72\x18\x7F\x2B\xD6\x6C\x88\x2D\x3B\xF6\x1C\x38\x72\xE2\xCC"
    "\xC0\x85\x2B\x37\xEE\x3C\x78\xF2\x62\xE4\xCD\x87\x2F\x8B\x39\x98\x83\x49\x04\x09\x12\x24\x48\x90"
    "\x20\x41\x82\x04\x09\x12\x24\x48\x90\x20\x41\x82\x04\x09\x12\x24\x48\x90\x20\x41\x82\xE6\x60\x0E"
    "\xA6\x10\xFC\x01\x58\x71\xB8\xAE\xAB\x63\x2C\xCA\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";

// A 12 x 10 GIF and a 14 x 8 JPEG.
constexpr char kGif[] =
    "\x47\x49\x46\x38\x39\x61\x0C\x00\x0A\x00\xF0\x00\x00\x22\xAA\x77\xFF\xCC\x00\x21\xF9\x04\x00\x00"
    "\x00\x00\x00\x2C\x00\x00\x00\x00\x0C\x00\x0A\x00\x00\x02\x13\x8C\x0F\xA9\x87\x9A\x6C\xDC\x83\x12"
    "\xC0\x50\x6F\xA6\x52\x77\xEE\x78\x4E\x01\x00\x3B";
constexpr char kJpeg[] =
    "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43"
    "\x00\x03\x02\x02\x03\x02\x02\x03\x03\x03\x03\x04\x03\x03\x04\x05\x08\x05\x05\x04\x04\x05\x0A\x07"
    "\x07\x06\x08\x0C\x0A\x0C\x0C\x0B\x0A\x0B\x0B\x0D\x0E\x12\x10\x0D\x0E\x11\x0E\x0B\x0B\x10\x16\x10"
    "\x11\x13\x14\x15\x15\x15\x0C\x0F\x17\x18\x16\x14\x18\x12\x14\x15\x14\xFF\xDB\x00\x43\x01\x03\x04"
    "\x04\x05\x04\x05\x09\x05\x05\x09\x14\x0D\x0B\x0D\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\xFF\xC0\x00\x11\x08\x00\x08\x00\x0E\x03"
    "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xFF\xC4\x00\x15\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x06\xFF\xC4\x00\x16\x10\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x16\x62\xFF\xC4\x00\x15\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x05\xFF\xC4\x00\x17\x11\x00\x03\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x16\x62\x17\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00\x96\x59"
    "\x82\xB6\x87\x65\xD4\x58\x0B\x30\x34\x3B\x08\xB0\x7F\xFF\xD9";

// A 40 x 30 bitmap, 24 bits, blue above and orange below.
std::string Bitmap() {
  // A positive biHeight makes the rows bottom-up, and each pixel is three bytes in blue, green,
  // red order. A row is 40 x 3 = 120 bytes, already a multiple of four, so no padding is needed.
  // The header is 14 + 40 = 54 bytes, and the file size is 54 + 120 x 30 = 3654.
  const int width = 40, height = 30, row = width * 3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + row * height;
  std::string data(reinterpret_cast<const char*>(&file), sizeof(file));
  data.append(reinterpret_cast<const char*>(&info), sizeof(info));
  // The first 15 rows (y below height / 2) get one colour and the last 15 the other; with
  // bottom-up order the first group is the lower half of the picture.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      data += y < height / 2 ? std::string("\x20\x80\xF0", 3) : std::string("\xC0\x40\x10", 3);
  }
  return data;
}

DWORD HoldMilliseconds() {
  const char* seconds = std::getenv("CORVANE_HOLD_SECONDS");
  // When the variable is unset there is no hold, and text that atoi cannot read also gives 0; "5"
  // gives 5000 ms.
  return seconds != nullptr ? static_cast<DWORD>(std::atoi(seconds)) * 1000u : 0u;
}

// Runs the message loop until `done` or the time is up.
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds) {
  // Comparing the signed difference still ends the wait on time if GetTickCount wraps before the
  // end. done is checked first, so it returns true at once when it already holds. A done that is
  // never true just handles messages for the whole time.
  const DWORD end = GetTickCount() + milliseconds;
  while (!done()) {
    if (static_cast<LONG>(GetTickCount() - end) >= 0) return false;
    HandlePendingMessages();
    Sleep(10);
  }
  return true;
}

// Binary mode and an explicit size keep the bytes exact: no newline translation, and zero bytes
// inside picture data are written rather than ending it.
void Write(const std::string& path, std::string_view content) {
  std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

class HtmlViewer : public testing::Test {
protected:
  // Each process gets its own folder, named by its id. The hot spot program is copied in as
  // record.exe so that the link "record.exe /q" names a program in that folder. The last assertion
  // checks that the dialog window reports, for the control, the same viewer found through its live
  // window.
  void SetUp() override {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "corvane-html-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    CopyFileA(test::FixturePath("dialogs/html.dfm").c_str(), (folder + "html.dfm").c_str(), FALSE);
    CopyFileA(test::FixturePath("dialogs/html.dfm.kelf").c_str(), (folder + "html.dfm.kelf").c_str(), FALSE);
    CopyFileA(test::WinePathOf(CORVANE_HOT_SPOT_PROGRAM).c_str(), (folder + "record.exe").c_str(), FALSE);
    Write(folder + "index.htm", kIndex);
    Write(folder + "page2.htm", kSecond);
    Write(folder + "page3.htm", kThird);
    Write(folder + "logo.bmp", Bitmap());
    // sizeof - 1 drops only the zero that the string literal adds, keeping the zero bytes inside
    // the picture.
    Write(folder + "logo.png", std::string_view(kPng, sizeof(kPng) - 1));
    Write(folder + "logo.gif", std::string_view(kGif, sizeof(kGif) - 1));
    Write(folder + "logo.jpg", std::string_view(kJpeg, sizeof(kJpeg) - 1));
    pages.emplace(files, actions, folder);
    pool.Create(folder);
    pool.Load("1", folder + "html.dfm");
    dialog = pool.Find("1");
    window = dynamic_cast<TWinDialogWindow*>(dialog->window.get());
    viewerWindow = window->LiveOf(Control())->window;
    viewer = HtmlViewerOf(viewerWindow);
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(window->HtmlViewer(Control()), viewer);
  }

  void TearDown() override {
    pages.reset();  // it takes its handlers from the viewers, which go with the pool
    // The folder goes only after the pool has released its windows; the error_code form of
    // remove_all reports a failure instead of throwing.
    pool.Destroy();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // FindControl is dereferenced directly, so the loaded dialog must contain a control named
  // Viewer.
  const dialogs::TControl& Control() const { return *dialog->model.FindControl("Viewer"); }

  // The page is loaded before the window is shown, and pending messages are handled once before
  // the test inspects the viewer.
  void Fill() {
    pages->LoadHtmlPage(dialog->model, Control(), *viewer);
    window->Show();
    HandlePendingMessages();
    window->RaiseKeptError();
  }

  // Where the link to `href` is, in the viewer's client area.
  POINT LinkPoint(std::string_view href) {
    // Returns the centre of the first link area whose href matches exactly. Areas are in page
    // coordinates, so the scroll position is subtracted: an area from 100 to 120 on a page
    // scrolled by 60 gives y = 50. With no match, a non-fatal failure is recorded and (0, 0) is
    // returned.
    const html::TDisplayList& page = viewer->Page();
    for (const html::TDisplayItem& item : page.items) {
      const auto* area = std::get_if<html::TLinkArea>(&item);
      if (area != nullptr && page.links[area->link].href == href)
        return {(area->rect.left + area->rect.right) / 2,
                (area->rect.top + area->rect.bottom) / 2 - viewer->ScrollTop()};
    }
    ADD_FAILURE() << "no link to " << href;
    return {};
  }

  void ClickLink(std::string_view href) {
    const POINT at = LinkPoint(href);
    // Both buttons are posted and then handled in one pump, so the viewer sees them in order, as a
    // real click, and what they start runs before the test looks.
    PostMessageA(viewerWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(viewerWindow, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    HandlePendingMessages();
    window->RaiseKeptError();
  }

  // SendMessage returns only after the key is handled, so the scroll position read next already
  // reflects it.
  int Key(WPARAM key) {
    SendMessageA(viewerWindow, WM_KEYDOWN, key, 0);
    return viewer->ScrollTop();
  }

  std::string Caption() const { return WindowText(reinterpret_cast<HWND>(window->Handle())); }

  // Keeps display items of type T in page order, which is why the pictures line up with the img
  // tags of kIndex.
  template <typename T>
  std::vector<T> All() {
    std::vector<T> found;
    for (const html::TDisplayItem& item : viewer->Page().items) {
      if (const T* shown = std::get_if<T>(&item)) found.push_back(*shown);
    }
    return found;
  }

  std::string folder;
  TWindowsFileSystem files;
  const TMessageTable messages;
  TWinDialogWindows windows{messages};
  TWinCurrentFolder currentFolder;
  dialogs::TDialogPool pool{files, windows, currentFolder};
  dialogs::TPoolTemplate* dialog = nullptr;
  TWinDialogWindow* window = nullptr;
  HWND viewerWindow = nullptr;
  TWinHtmlViewer* viewer = nullptr;
  TWinHotSpotActions actions;
  std::optional<dialogs::THtmlPages> pages;  // made once the folder is
};

TEST_F(HtmlViewer, ShowsTheIndexWithPicturesATableAndLists) {
  Fill();
  EXPECT_EQ(viewer->CurrentFile(), folder + "index.htm");
  EXPECT_EQ(viewer->Title(), "Welcome");
  const std::vector<html::TPicture> pictures = All<html::TPicture>();
  // Sized by the pictures themselves: BMP, PNG, GIF and JPEG were read.
  ASSERT_EQ(pictures.size(), 4u);
  const std::pair<int, int> sizes[] = {{40, 30}, {24, 16}, {12, 10}, {14, 8}};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].rect.Width(), sizes[i].first) << pictures[i].source;
    EXPECT_EQ(pictures[i].rect.Height(), sizes[i].second) << pictures[i].source;
  }
  EXPECT_EQ(All<html::TFrame>().size(), 9u);  // eight cells and the table
  EXPECT_EQ(All<html::TBullet>().size(), 3u);
  bool heading = false;
  for (const html::TTextRun& run : All<html::TTextRun>())
    heading = heading || run.text == "Welcome to Product";
  EXPECT_TRUE(heading);

  // Only with a hold: the cursor rests over the first link and messages keep being handled for the
  // whole hold.
  if (const DWORD hold = HoldMilliseconds()) {
    POINT at = LinkPoint("page2.htm");
    ClientToScreen(viewerWindow, &at);
    SetCursorPos(at.x, at.y);
    WaitFor([] { return false; }, hold);
  }
}

TEST_F(HtmlViewer, ScrollsByKeysAndWheel) {
  Fill();
  RECT client{};
  GetClientRect(viewerWindow, &client);
  // The largest scroll top is the page height less the client height; without a page taller than
  // the view every key below would leave it at 0.
  const int most = viewer->Page().height - client.bottom;
  ASSERT_GT(most, 0);
  // A line is 20 pixels, and a page down moves one client height less one line; End and a further
  // page down both stay at the bottom.
  EXPECT_EQ(Key(VK_DOWN), 20);
  EXPECT_EQ(Key(VK_UP), 0);
  EXPECT_EQ(Key(VK_NEXT), client.bottom - 20);
  EXPECT_EQ(Key(VK_END), most);
  EXPECT_EQ(Key(VK_NEXT), most);
  EXPECT_EQ(Key(VK_HOME), 0);
  // One wheel notch down, a negative delta, scrolls 60 pixels, three lines of 20, and the scroll
  // bar follows.
  SendMessageA(viewerWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(viewer->ScrollTop(), 60);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(viewerWindow, SB_VERT, &info);
  EXPECT_EQ(info.nPos, 60);
  // nMax closes an inclusive range from 0, so nMax + 1 equals the page height.
  EXPECT_EQ(info.nMax + 1, viewer->Page().height);
}

TEST_F(HtmlViewer, ALinkLeadsToTheSecondPageAndTheRefreshThenDoesNothing) {
  Fill();
  ClickLink("page2.htm");
  EXPECT_EQ(viewer->CurrentFile(), folder + "page2.htm");
  // Three seconds outlasts the index's two-second refresh, so staying on page2.htm shows that
  // following the link cancelled it.
  WaitFor([] { return false; }, 3000);
  EXPECT_EQ(viewer->CurrentFile(), folder + "page2.htm");
  EXPECT_EQ(Caption(), "Product - Welcome");
}

TEST_F(HtmlViewer, TheRefreshChangesPageAndCaptionAfterItsDelay) {
  // Timing starts before Fill, so the delay is measured in full; 1900 rather than 2000 ms allows
  // for the coarse steps of GetTickCount.
  const DWORD start = GetTickCount();
  Fill();
  EXPECT_TRUE(WaitFor([&] { return viewer->CurrentFile() == folder + "page3.htm"; }, 6000));
  EXPECT_GE(GetTickCount() - start, 1900u);
  EXPECT_EQ(Caption(), "Third page");
}

TEST_F(HtmlViewer, AHotSpotRunsItsProgramWithItsParameter) {
  Fill();
  ClickLink("record.exe /q");
  std::string ran;
  // The program writes its command line to ran.txt beside itself, and starting it takes time, so
  // the file is polled for up to ten seconds until it has content.
  EXPECT_TRUE(WaitFor(
      [&] {
        ran = files.ReadWholeFile(folder + "ran.txt").value_or("");
        return !ran.empty();
      },
      10000));
  // The command line is the program's full path followed by the parameter, and the viewer stays on
  // the index because a hot spot runs a program instead of opening a page.
  EXPECT_EQ(ran, folder + "record.exe /q");
  EXPECT_EQ(viewer->CurrentFile(), folder + "index.htm");
}

TEST_F(HtmlViewer, WithoutAnIndexTheFallbackAndAfterTheRestoreNoHandlers) {
  DeleteFileA((folder + "index.htm").c_str());
  Fill();
  EXPECT_EQ(viewer->CurrentFile(), "");
  const std::vector<html::TTextRun> runs = All<html::TTextRun>();
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().text.substr(0, 20), "Add an index.htm fil");
  // After the release, the viewer loads the index itself and the hot spot runs no program. The 2.5
  // second wait also outlasts the index's refresh delay, yet the viewer is still on the index.
  pages->ReleaseHtmlPage(*viewer);
  Write(folder + "index.htm", kIndex);
  viewer->LoadFile(folder + "index.htm");
  ClickLink("record.exe /q");  // left to the viewer, which finds no such page
  WaitFor([] { return false; }, 2500);
  EXPECT_FALSE(files.FileExists(folder + "ran.txt"));
  EXPECT_EQ(viewer->CurrentFile(), folder + "index.htm");
}

}  // namespace
}  // namespace corvane
