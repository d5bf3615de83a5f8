// The Flash frame's decisions over files in memory and a player that notes
// what it is asked: the movie or its fallback, the system's players against
// the setup's own, registration, and the failure caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/message_table.h"
#include "dialogs/flash/flash_frame.h"
#include "dialogs/flash/tests/fake_flash.h"
#include "dialogs/forms/form_text_parser.h"
#include "tests/support/fake_file_system.h"

namespace corvane::dialogs {
namespace {

constexpr const char* kFolder = "C:\\Work\\";
constexpr const char* kSystem = "C:\\Windows\\system32\\";
// The caption expected from Fail.
constexpr const char* kFailed = "Unable to play Flash movie";

using test::kMovie;
using test::TFakeFlash;

// A 100 x 80 frame with Tag 1, with each case's extra property lines added inside the frame.
TDialogModel Dialog(const std::string& frameProperties) {
  return TDialogModel(
      forms::ParseFormText("object Movie: TPage\n  object Frame: TFlashFrame\n    Tag = 1\n    Width = 100\n"
                           "    Height = 80\n" +
                           frameProperties + "  end\nend\n"));
}

// The files and the player of one case.
struct TRig {
  // The frame shown; its caption after.
  std::string Show(TDialogModel& dialog) {
    // The fake serves as both the player and the registrar.
    const TFlashParts parts{files, flash, flash, messages, kSystem};
    ShowFlashMovie(dialog, *dialog.FindControl("Frame"), kFolder, parts);
    return dialog.ReadProperty("Frame", "Caption");
  }
  // Puts the setup's player file in the dialog folder, with a version only when one is given, plus
  // one versioned system player file for each entry of system.
  void PutPlayers(std::optional<TFileVersion> setup, std::vector<TFileVersion> system) {
    files.Put(std::string(kFolder) + "flash.ocx", "setup player");
    if (setup) files.versions[std::string(kFolder) + "flash.ocx"] = *setup;
    for (std::size_t i = 0; i < system.size(); ++i) {
      const std::string path = std::string(kSystem) + "Flash" + std::to_string(i) + ".ocx";
      files.Put(path, "system player");
      files.versions[path] = system[i];
    }
  }

  test::TFakeFileSystem files;
  TFakeFlash flash;
  const TMessageTable messages;
};

class FlashFrame : public ::testing::Test, protected TRig {};

TEST_F(FlashFrame, WithoutAMovieTheCaptionSaysWhatToAdd) {
  TDialogModel dialog = Dialog("");
  EXPECT_EQ(Show(dialog), "Add a movie.swf file to your project to display it here.");
  // A missing movie returns before any player call.
  EXPECT_TRUE(flash.calls.empty());
}

TEST_F(FlashFrame, OnlyAFrameWithTagOneShowsTheMovie) {
  files.Put(std::string(kFolder) + "movie.swf", kMovie);
  // A TFlashFrame with Tag 2 and a TPanel with Tag 1: each misses one of the two conditions
  // IsMovieFrame needs.
  TDialogModel dialog(forms::ParseFormText(
      "object Movie: TPage\n  object Frame: TFlashFrame\n    Tag = 2\n  end\n  object Panel: TPanel\n    Tag = 1\n"
      "  end\nend\n"));
  const TFlashParts parts{files, flash, flash, messages, kSystem};
  for (const TControl& control : dialog.Controls())
    ShowFlashMovie(dialog, control, kFolder, parts);
  EXPECT_TRUE(flash.calls.empty());
  EXPECT_EQ(dialog.ReadProperty("Frame", "Caption"), "");
}

TEST_F(FlashFrame, ARegisteredPlayerPlaysTheMovieOverTheFrame) {
  files.Put(std::string(kFolder) + "movie.swf", kMovie);
  flash.registered = true;
  TDialogModel dialog = Dialog("    Loop = True\n");
  // A player that is already registered gives create and then play, with no registration in
  // between.
  EXPECT_EQ(Show(dialog), "");
  EXPECT_EQ(flash.calls, (std::vector<std::string>{"create", "play"}));
  EXPECT_EQ(flash.playing, "C:\\Work\\movie.swf");
  EXPECT_EQ(flash.place, TPlayerPlace{});
  EXPECT_EQ(flash.loop, true);
  EXPECT_EQ(dialog.ReadProperty("Frame", "Width"), "100");  // AutoSize is off by default

  ReleaseFlashMovie(*dialog.FindControl("Frame"), flash);
  EXPECT_EQ(flash.calls.back(), "release");
  EXPECT_EQ(flash.playing, "");
}

// width and height are the frame's properties after showing; place is what the player was given.
struct TSizeCase {
  const char* properties;
  std::string movie;
  const char* width;
  const char* height;
  TPlayerPlace place;
};

TEST_F(FlashFrame, AutoSizeAndAutoScaleFollowTheMoviesFrame) {
  // AutoScale False gives the player 548 x 398, the movie's 550 x 400 less two each way. AutoSize
  // changes only the frame's width and height.
  const TSizeCase cases[] = {
      {"    AutoSize = True\n", kMovie, "550", "400", {}},
      {"    AutoScale = False\n", kMovie, "100", "80", {false, TMovieSize{548, 398}}},
      {"    AutoSize = True\n    AutoScale = False\n", kMovie, "550", "400", {false, TMovieSize{548, 398}}},
      // A movie whose header does not read has no frame size.
      {"    AutoSize = True\n    AutoScale = False\n", "not a movie", "100", "80", {false, std::nullopt}},
  };
  // One fake serves every case; place is overwritten on each run, so no case sees another's.
  flash.registered = true;
  for (const TSizeCase& c : cases) {
    files.Put(std::string(kFolder) + "movie.swf", c.movie);
    TDialogModel dialog = Dialog(c.properties);
    EXPECT_EQ(Show(dialog), "") << c.properties;
    EXPECT_EQ(dialog.ReadProperty("Frame", "Width"), c.width) << c.properties;
    EXPECT_EQ(dialog.ReadProperty("Frame", "Height"), c.height) << c.properties;
    EXPECT_EQ(flash.place, c.place) << c.properties;
  }
}

TEST_F(FlashFrame, AnUnregisteredPlayerIsRegisteredFromTheSetupsFile) {
  files.Put(std::string(kFolder) + "movie.swf", kMovie);
  PutPlayers(std::nullopt, {});
  TDialogModel dialog = Dialog("");
  EXPECT_EQ(Show(dialog), "");
  // The registration answers for the failed creation; without a player the
  // movie has not loaded, so the player is registered and made once more.
  const std::string registered = "register C:\\Windows\\system32\\flash.ocx";
  EXPECT_EQ(flash.calls, (std::vector<std::string>{"create", registered, registered, "create", "play"}));
  // The setup's player is copied into the system folder under its own name before it is
  // registered.
  EXPECT_EQ(files.ReadWholeFile(std::string(kSystem) + "flash.ocx"), "setup player");
}

// registers says whether registration succeeds; registered and percentLoaded set the fake's state
// before showing.
struct TFailureCase {
  const char* what;
  const char* properties;
  bool registers;
  bool setupPlayer;
  int percentLoaded;
  bool registered;
};

TEST_F(FlashFrame, EveryFailureEndsInOneCaptionWithThePlayerReleased) {
  // Each case ends in Fail. With registration off or failing, CreatePlayer answers false after a
  // failed create. With the movie at 50 percent, the second try after registering is still not
  // whole, or registering is refused.
  const TFailureCase cases[] = {
      {"registering is not allowed", "    AutoRegisterFlash = False\n", true, true, 100, false},
      {"the library has no registration entry", "", false, true, 100, false},
      {"the setup has no player file", "", true, false, 100, false},
      {"the movie never loads whole", "", true, true, 50, true},
      {"the movie never loads whole, registering not allowed", "    AutoRegisterFlash = False\n", true, true, 50, true},
  };
  for (const TFailureCase& c : cases) {
    // A fresh rig for each case, so no registration carries over.
    TRig rig;
    rig.files.Put(std::string(kFolder) + "movie.swf", kMovie);
    if (c.setupPlayer) rig.PutPlayers(std::nullopt, {});
    rig.flash.registers = c.registers;
    rig.flash.registered = c.registered;
    rig.flash.percentLoaded = c.percentLoaded;
    TDialogModel dialog = Dialog(c.properties);
    EXPECT_EQ(rig.Show(dialog), kFailed) << c.what;
    // Release cleared the fake's movie, so no player is left behind.
    EXPECT_EQ(rig.flash.playing, "") << c.what;
    EXPECT_EQ(std::count(rig.flash.calls.begin(), rig.flash.calls.end(), "play"), 0) << c.what;
  }
}

struct TVersionCase {
  const char* what;
  std::optional<TFileVersion> setup;
  std::vector<TFileVersion> system;
  bool registersFirst;
};

// The setup's player replaces the system's only when it is newer than the
// newest of them.
TEST_F(FlashFrame, TheSetupsPlayerIsRegisteredWhenNewerThanEverySystemPlayer) {
  // registersFirst means the first call is a registration rather than create. That happens only
  // when the setup's version beats every system player's; an equal version does not.
  const TVersionCase cases[] = {
      {"no system player", TFileVersion{10, 0, 0, 1}, {}, true},
      {"older system players", TFileVersion{10, 0, 0, 1}, {{9, 0, 0, 0}, {10, 0, 0, 0}}, true},
      {"one system player as new", TFileVersion{10, 0, 0, 1}, {{9, 0, 0, 0}, {10, 0, 0, 1}}, false},
      {"a newer system player", TFileVersion{10, 0, 0, 1}, {{11, 0, 0, 0}}, false},
      {"the setup's file has no version", std::nullopt, {}, false},
  };
  for (const TVersionCase& c : cases) {
    TRig rig;
    rig.files.Put(std::string(kFolder) + "movie.swf", kMovie);
    rig.PutPlayers(c.setup, c.system);
    // Registered, so create succeeds either way and only the order of calls shows the version
    // decision.
    rig.flash.registered = true;
    TDialogModel dialog = Dialog("");
    EXPECT_EQ(rig.Show(dialog), "") << c.what;
    EXPECT_EQ(rig.flash.calls.front() != "create", c.registersFirst) << c.what;
    // The copy made to read the setup's version is removed in every case.
    EXPECT_FALSE(rig.files.FileExists(std::string(kSystem) + "myflash.ocx")) << c.what;
  }
}

}  // namespace
}  // namespace corvane::dialogs
