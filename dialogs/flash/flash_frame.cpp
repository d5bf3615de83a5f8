/*
 * Shows the movie of a dialog's movie frame through a player control, and decides when the setup's
 * own player file must be copied to the system folder and registered. ShowFlashMovie passes only
 * TFlashFrame controls with Tag 1 to a short-lived TFlashMovie. That object either writes a
 * caption on the frame or sizes, places, loops and starts the player. MovieFrameSize takes the
 * frame size from the movie file's header, which serves AutoSize and a player that is not scaled
 * to the frame.
 */
#include "dialogs/flash/flash_frame.h"

#include <algorithm>

namespace corvane::dialogs {
namespace {

constexpr const char* kPlayerPattern = "*flash*.ocx";
constexpr const char* kProbeCopy = "myflash.ocx";  // the setup's player file, only to read its version

// Only the exact text "True" counts; a missing property reads as false.
bool IsTrueProperty(const TControl& control, std::string_view property) {
  const TPropertySlot* slot = control.Find(property);
  return slot != nullptr && slot->text == "True";
}

bool IsMovieFrame(const TControl& control) {
  const TPropertySlot* tag = control.Find("Tag");
  return control.controlClass->name == "TFlashFrame" && tag != nullptr && tag->text == "1";
}

class TFlashMovie {
public:
  TFlashMovie(TDialogModel& dialog, const TControl& frame, const std::string& dialogFolder, const TFlashParts& parts)
      : dialog_(dialog),
        frame_(frame),
        parts_(parts),
        setupPlayer_(dialogFolder + kSetupPlayerFile),
        movie_(dialogFolder + kMovieFile) {}

  void Show() {
    if (!parts_.files.FileExists(movie_)) {
      dialog_.WriteProperty(frame_, "Caption", kMissingMovieText);
      return;
    }
    if (!CreatePlayer()) return Fail();
    // A player that was made but still lacks part of the movie is released, and one more try
    // follows a registration. If registration is refused or the movie still is not whole, the
    // frame gets the failure caption.
    if (!FullyLoaded()) {
      parts_.players.Release(frame_);
      if (!RegisterSetupPlayer() || !CreatePlayer() || !FullyLoaded()) return Fail();
    }
    const std::optional<TMovieSize> size = MovieFrameSize(parts_.files, movie_);
    if (size && IsTrueProperty(frame_, "AutoSize")) {
      dialog_.WriteProperty(frame_, "Width", std::to_string(size->width));
      dialog_.WriteProperty(frame_, "Height", std::to_string(size->height));
    }
    TPlayerPlace place;
    if (!IsTrueProperty(frame_, "AutoScale")) {
      place.fillsFrame = false;
      // Two pixels less each way: a 550 x 400 movie gives a 548 x 398 player at the frame's
      // corner.
      if (size) place.size = TMovieSize{size->width - 2, size->height - 2};
    }
    parts_.players.Place(frame_, place);
    parts_.players.SetLoop(frame_, IsTrueProperty(frame_, "Loop"));
    parts_.players.Play(frame_);
  }

private:
  void Fail() {
    parts_.players.Release(frame_);
    dialog_.WriteProperty(frame_, "Caption", parts_.messages.Text(TMessage::FlashMovieFailed));
  }

  // This is also false right after a CreatePlayer that returned a registration's success without
  // making a player, since PercentLoaded is 0 then.
  bool FullyLoaded() { return parts_.players.PercentLoaded(frame_) >= 100; }

  // The setup's player is registered first when it is newer than every
  // player of the system folder; a player that still cannot be made is
  // registered again, and that registration's outcome is the answer.
  bool CreatePlayer() {
    if (SetupPlayerIsNewer()) RegisterSetupPlayer();
    if (parts_.players.Create(frame_, movie_)) return true;
    return RegisterSetupPlayer();
  }

  std::optional<TFileVersion> NewestSystemPlayer() {
    std::optional<TFileVersion> newest;
    for (const TFoundEntry& entry : parts_.files.Find(parts_.systemFolder + kPlayerPattern)) {
      if (entry.folder) continue;
      const std::optional<TFileVersion> version = parts_.files.FileVersion(parts_.systemFolder + entry.name);
      if (version && (!newest || *newest < *version)) newest = version;
    }
    return newest;
  }

  // True when the setup's version is readable and beats the newest system player, or when no
  // system player has a readable version. The version is read from a temporary copy, which is
  // removed whether or not the copying worked.
  bool SetupPlayerIsNewer() {
    const std::optional<TFileVersion> installed = NewestSystemPlayer();
    const std::string probe = parts_.systemFolder + kProbeCopy;
    std::optional<TFileVersion> setup;
    if (parts_.files.Copy(setupPlayer_, probe)) setup = parts_.files.FileVersion(probe);
    parts_.files.RemoveFile(probe);
    return setup && (!installed || *installed < *setup);
  }

  bool RegisterSetupPlayer() {
    // With registration off every retry fails, which ends in the failure caption.
    if (!IsTrueProperty(frame_, "AutoRegisterFlash")) return false;
    const std::string deployed = parts_.systemFolder + kSetupPlayerFile;
    return parts_.files.Copy(setupPlayer_, deployed) && parts_.registrar.Register(deployed);
  }

  TDialogModel& dialog_;
  const TControl& frame_;
  const TFlashParts& parts_;
  const std::string setupPlayer_;
  const std::string movie_;
};

}  // namespace

void ShowFlashMovie(TDialogModel& dialog, const TControl& frame, const std::string& dialogFolder,
                    const TFlashParts& parts) {
  if (IsMovieFrame(frame)) TFlashMovie(dialog, frame, dialogFolder, parts).Show();
}

void ReleaseFlashMovie(const TControl& frame, TFlashPlayers& players) {
  if (frame.controlClass->name == "TFlashFrame") players.Release(frame);
}

std::optional<TMovieSize> MovieFrameSize(TFileSystem& files, const std::string& movie) {
  const std::unique_ptr<TFileReader> reader = files.OpenForReading(movie);
  if (!reader) return std::nullopt;
  std::string start;
  while (start.size() < kSwfHeaderReadSize) {
    const std::string part = reader->Read(kSwfHeaderReadSize - start.size());
    if (part.empty()) break;
    start += part;
  }
  const std::optional<TSwfHeader> header = ReadSwfHeader(start);
  if (!header) return std::nullopt;
  return header->FrameSize();
}

}  // namespace corvane::dialogs
