// A Flash player and registrar that note what they are asked, and a small
// movie, for the tests of the Flash frame and of the pages that fill it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/flash/flash_frame.h"

namespace corvane::test {

// A 550 x 400 movie.
inline constexpr char kMovieBytes[] = "FWS\x0a\x17\0\0\0\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x18\x01\x00\x40\x00";
inline const std::string kMovie(kMovieBytes, sizeof(kMovieBytes) - 1);

// The player is registered once a registration ran; it then loads the
// movie whole unless told otherwise.
class TFakeFlash final : public dialogs::TFlashPlayers, public dialogs::TServerRegistrar {
public:
  bool Create(const dialogs::TControl&, const std::string& movie) override {
    calls.push_back("create");
    if (!registered) return false;
    playing = movie;
    return true;
  }
  int PercentLoaded(const dialogs::TControl&) override { return playing.empty() ? 0 : percentLoaded; }
  void Place(const dialogs::TControl&, const dialogs::TPlayerPlace& shown) override { place = shown; }
  void SetLoop(const dialogs::TControl&, bool on) override { loop = on; }
  void Play(const dialogs::TControl&) override { calls.push_back("play"); }
  void Release(const dialogs::TControl&) override {
    if (!playing.empty()) calls.push_back("release");
    playing.clear();
  }
  bool Register(const std::string& library) override {
    calls.push_back("register " + library);
    registered = registered || registers;
    return registers;
  }

  bool registered = false;
  bool registers = true;  // the library has its entry
  int percentLoaded = 100;
  std::string playing;
  std::optional<dialogs::TPlayerPlace> place;
  std::optional<bool> loop;
  std::vector<std::string> calls;
};

}  // namespace corvane::test
