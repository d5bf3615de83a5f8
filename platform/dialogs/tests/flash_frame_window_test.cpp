// The Flash frame in a real dialog window. No Flash player exists here: the
// failure paths run against the system as it is (no player registered, a
// setup player file that is no library, registering not allowed), and the
// success path against a stand-in player that registers itself under the
// player's class and notes what it is asked. Cases that leave the stand-in
// registered come last. CORVANE_HOLD_SECONDS keeps each dialog on the screen
// that long, for a screenshot.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/text_lines.h"
#include "dialogs/flash/flash_frame.h"
#include "platform/dialogs/flash_players.h"
#include "platform/dialogs/tests/page_test.h"
#include "platform/system_library.h"

namespace corvane {
namespace {

using dialogs::TControl;

constexpr const char* kFailed = "Unable to play Flash movie";

// A 550 x 400 movie.
constexpr char kMovieBytes[] = "FWS\x0a\x17\0\0\0\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x18\x01\x00\x40\x00";
const std::string kMovie(kMovieBytes, sizeof(kMovieBytes) - 1);

class FlashFrameWindow : public test::PageWithFiles {
protected:
  void SetUp() override {
    PageWithFiles::SetUp();
    RemovePlayer();
    Load("movie");
    players.emplace(*window);
    Put("movie.swf", kMovie);
  }
  void TearDown() override {
    for (const TControl& control : dialog->model.Controls())
      dialogs::ReleaseFlashMovie(control, *players);
    RemovePlayer();
    PageWithFiles::TearDown();
  }
  // The system as it was: no player registered, none in the system folder.
  void RemovePlayer() {
    const std::string deployed = SystemFolder() + "flash.ocx";
    TSystemLibrary library(deployed, TSystemLibrary::TLookup::FullPath);
    if (const auto unregister = library.Bind<HRESULT(STDAPICALLTYPE*)()>("DllUnregisterServer")) unregister();
    files.RemoveFile(deployed);
    files.RemoveFile(deployed + ".log");
  }

  // Both frames filled and the dialog shown, as the fill does.
  void Show() {
    const dialogs::TFlashParts parts{files, *players, registrar, messages, SystemFolder()};
    for (const TControl& control : dialog->model.Controls()) {
      dialogs::ShowFlashMovie(dialog->model, control, folder, parts);
    }
    window->Show();
    HandlePendingMessages();
    test::Hold();
  }
  static std::vector<std::string> PlayerNotes() {
    return SplitTextLines(TWindowsFileSystem().ReadWholeFile(SystemFolder() + "flash.ocx.log").value_or(""));
  }

  std::optional<TWinFlashPlayers> players;
  TWinServerRegistrar registrar;
};

TEST_F(FlashFrameWindow, WithoutAMovieTheFrameSaysWhatToAdd) {
  files.RemoveFile(folder + "movie.swf");
  Show();
  EXPECT_EQ(WindowText(WindowOf("Intro")), "Add a movie.swf file to your project to display it here.");
}

struct TFailure {
  const char* what;
  const char* playerFile;  // the setup's flash.ocx; none when null
  bool autoRegister;
};

// With no player on the system, each way of not getting one ends in the
// caption, with no player window in the frame.
TEST_F(FlashFrameWindow, EveryFailureShowsUnableToPlay) {
  const std::string library = test::WinePathOf(CORVANE_STAND_IN_PLAYER);
  const TFailure cases[] = {
      {"no setup player file", nullptr, true},
      {"a setup player file that is no library", "not a library", true},
      {"registering not allowed", "library", false},
  };
  for (const TFailure& c : cases) {
    SCOPED_TRACE(c.what);
    files.RemoveFile(folder + "flash.ocx");
    if (c.playerFile != nullptr && std::string(c.playerFile) == "library") {
      ASSERT_TRUE(files.Copy(library, folder + "flash.ocx"));
    } else if (c.playerFile != nullptr) {
      files.WriteFile(folder + "flash.ocx", {c.playerFile});
    }
    dialog->model.WriteProperty("Intro", "AutoRegisterFlash", c.autoRegister ? "True" : "False");
    dialog->model.WriteProperty("Small", "AutoRegisterFlash", c.autoRegister ? "True" : "False");
    Show();
    EXPECT_EQ(WindowText(WindowOf("Intro")), kFailed);
    EXPECT_EQ(WindowText(WindowOf("Small")), kFailed);
    EXPECT_EQ(players->PlayerWindow(Control("Intro")), nullptr);
    EXPECT_EQ(GetWindow(WindowOf("Intro"), GW_CHILD), nullptr);
    EXPECT_FALSE(files.FileExists(SystemFolder() + "myflash.ocx"));
  }
}

// The setup's player, newer than none, is copied into the system folder,
// registered and made in each frame; the restore stops and closes it.
TEST_F(FlashFrameWindow, TheSetupsPlayerIsRegisteredAndPlaysInEachFrame) {
  ASSERT_TRUE(files.Copy(test::WinePathOf(CORVANE_STAND_IN_PLAYER), folder + "flash.ocx"));
  Show();
  EXPECT_EQ(WindowText(WindowOf("Intro")), "");
  EXPECT_FALSE(files.FileExists(SystemFolder() + "myflash.ocx"));

  // AutoSize: the frame takes the movie's 550 x 400; the player fills it.
  RECT frame{};
  GetClientRect(WindowOf("Intro"), &frame);
  EXPECT_EQ(frame.right, window->Scale(550));
  EXPECT_EQ(frame.bottom, window->Scale(400));
  HWND player = players->PlayerWindow(Control("Intro"));
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(GetParent(player), WindowOf("Intro"));
  RECT shown{};
  GetClientRect(player, &shown);
  EXPECT_EQ(shown.right, frame.right);
  EXPECT_EQ(shown.bottom, frame.bottom);
  // Without AutoScale: at the corner, two pixels less than the movie.
  GetClientRect(players->PlayerWindow(Control("Small")), &shown);
  EXPECT_EQ(shown.right, window->Scale(548));

  const std::vector<std::string> notes = PlayerNotes();
  const std::string movie = folder + "movie.swf";
  for (const std::string& expected :
       {"registered at " + SystemFolder() + "flash.ocx", std::string("activated"), "movie " + movie,
        std::string("loop off"), std::string("loop on"), std::string("button down 0,0"), std::string("play")}) {
    EXPECT_NE(std::find(notes.begin(), notes.end(), expected), notes.end()) << expected;
  }

  dialogs::ReleaseFlashMovie(Control("Intro"), *players);
  EXPECT_EQ(players->PlayerWindow(Control("Intro")), nullptr);
  EXPECT_FALSE(IsWindow(player));
  const std::vector<std::string> after = PlayerNotes();
  EXPECT_NE(std::find(after.begin() + static_cast<std::ptrdiff_t>(notes.size()), after.end(), "stop"), after.end());
  EXPECT_NE(std::find(after.begin() + static_cast<std::ptrdiff_t>(notes.size()), after.end(), "close"), after.end());
}

// A player that never has the whole movie is let go.
TEST_F(FlashFrameWindow, AMovieThatNeverLoadsWholeShowsUnableToPlay) {
  ASSERT_TRUE(files.Copy(test::WinePathOf(CORVANE_STAND_IN_PLAYER), folder + "flash.ocx"));
  Put("movie.swf", kMovie + "partial");
  Show();
  EXPECT_EQ(WindowText(WindowOf("Intro")), kFailed);
  EXPECT_EQ(players->PlayerWindow(Control("Intro")), nullptr);
}

}  // namespace
}  // namespace corvane
