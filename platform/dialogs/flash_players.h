// The Flash player controls of a dialog's frames: the system's player made
// through COM and activated in place inside the frame's window, and the
// registration of a player library.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "dialogs/flash/flash_frame.h"
#include "platform/com_apartment.h"

namespace corvane {

class TWinDialogWindow;

class TWinFlashPlayers final : public dialogs::TFlashPlayers {
public:
  explicit TWinFlashPlayers(TWinDialogWindow& dialog);
  ~TWinFlashPlayers() override;
  TWinFlashPlayers(const TWinFlashPlayers&) = delete;
  TWinFlashPlayers& operator=(const TWinFlashPlayers&) = delete;

  bool Create(const dialogs::TControl& frame, const std::string& movie) override;
  int PercentLoaded(const dialogs::TControl& frame) override;
  void Place(const dialogs::TControl& frame, const dialogs::TPlayerPlace& place) override;
  void SetLoop(const dialogs::TControl& frame, bool loop) override;
  void Play(const dialogs::TControl& frame) override;
  void Release(const dialogs::TControl& frame) override;

  // The player's own window in the frame; nullptr without a player.
  HWND PlayerWindow(const dialogs::TControl& frame) const;

  class TPlayer;

private:
  TPlayer* Find(const dialogs::TControl& frame) const;

  TComApartment apartment_;
  TWinDialogWindow& dialog_;
  std::map<const dialogs::TControl*, std::unique_ptr<TPlayer>> players_;
};

class TWinServerRegistrar final : public dialogs::TServerRegistrar {
public:
  bool Register(const std::string& library) override;
};

}  // namespace corvane
