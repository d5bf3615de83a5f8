// A dialog's Flash frame (TFlashFrame with Tag 1): the movie of the dialog
// folder played by the system's Flash player inside the frame, the setup's
// own player file deployed and registered when the system has none or an
// older one, and one caption for every way it can fail. The decisions are
// here; the player control and the library calls are the platform's.
#pragma once

#include <optional>
#include <string>

#include "core/file_system.h"
#include "core/message_table.h"
#include "dialogs/controls/dialog_model.h"
#include "dialogs/flash/swf_header.h"

namespace corvane::dialogs {

// Where the player goes in its frame: over all of it, or at its top-left
// corner, with this size (authored units) when there is one.
struct TPlayerPlace {
  bool fillsFrame = true;
  std::optional<TMovieSize> size;
  friend bool operator==(const TPlayerPlace&, const TPlayerPlace&) = default;
};

// The player control of each frame; a frame has one at most.
class TFlashPlayers {
public:
  virtual ~TFlashPlayers() = default;
  // A player made as the frame's child, given the movie file; false when
  // it cannot be made (its class is not registered).
  virtual bool Create(const TControl& frame, const std::string& movie) = 0;
  // How much of the movie the player has, 0 to 100; 0 without a player.
  virtual int PercentLoaded(const TControl& frame) = 0;
  virtual void Place(const TControl& frame, const TPlayerPlace& place) = 0;
  // Errors of the player are ignored.
  virtual void SetLoop(const TControl& frame, bool loop) = 0;
  // Made active as a click at its corner would, then playing.
  virtual void Play(const TControl& frame) = 0;
  // Stopped and freed; nothing without a player.
  virtual void Release(const TControl& frame) = 0;
};

// A library's own registration entry (DllRegisterServer) called: true when
// the library has one. The library is unloaded after.
class TServerRegistrar {
public:
  virtual ~TServerRegistrar() = default;
  virtual bool Register(const std::string& library) = 0;
};

struct TFlashParts {
  TFileSystem& files;
  TFlashPlayers& players;
  TServerRegistrar& registrar;
  const TMessageTable& messages;
  std::string systemFolder;  // with a trailing backslash
};

inline constexpr const char* kMovieFile = "movie.swf";
inline constexpr const char* kSetupPlayerFile = "flash.ocx";
inline constexpr const char* kMissingMovieText = "Add a movie.swf file to your project to display it here.";

// A frame with Tag 1 during the fill; dialogFolder ends with a backslash.
// Other controls are left alone.
void ShowFlashMovie(TDialogModel& dialog, const TControl& frame, const std::string& dialogFolder,
                    const TFlashParts& parts);

// At the restore: the movie stopped and the player released.
void ReleaseFlashMovie(const TControl& frame, TFlashPlayers& players);

// The frame size of the movie file; none when the file cannot be read or
// is not a movie.
std::optional<TMovieSize> MovieFrameSize(TFileSystem& files, const std::string& movie);

}  // namespace corvane::dialogs
