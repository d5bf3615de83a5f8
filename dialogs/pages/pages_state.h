// What the wizard pages keep between displays: the pool state of the
// display commands and, per dialog instance, its display outcome and the
// handlers its fill attached.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/file_system.h"
#include "dialogs/feature_model.h"
#include "dialogs/pages/page_windows.h"

namespace corvane::dialogs {

inline constexpr int kDisplayPending = -1;

// A control's handlers, as bits.
enum THandler : std::uint8_t { kClickHandler = 1, kChangeHandler = 2 };

struct TPageRecord {
  int displayResult = kDisplayPending;
  std::string resultName;  // the Name of the control that ended a display with code 8
  // Recorded when the page becomes visible: the normalised TARGETDIR (empty
  // when there is no such variable) and the part of it below the deepest
  // existing folder.
  std::string target;
  std::string destinationRemainder;
  std::vector<std::uint8_t> handlers;  // by control index
  std::string focusedComponent;        // whose description and size the space texts show
};

struct TPagesState {
  std::string currentKey;  // the dialog of the last display; empty after a modal one ends
  TPageWindow* shown = nullptr;
  TWindowHandle restoredWindow = 0;
  std::string lastModalKey;  // restored before the next display
  bool recentre = true;
  TPageBounds last;  // position of the last displayed dialog, and the last size placed at the centre
  // While set, the control handlers do nothing: filling never writes back.
  bool bindingPaused = false;
  // (upper-case Name, designed text) of the dialog being displayed.
  std::vector<std::pair<std::string, std::string>> designedTexts;
  int marqueeTicks = 0;  // refreshes of a marquee bar drawn by steps, modulo 10
  std::map<const TPageWindow*, TPageRecord> records;
};

// What the pages work through besides the run.
struct TPageServices {
  TPageWindows& windows;
  TFileSystem& files;
  TFolderBrowser& browser;
  TFeatureModel* features = nullptr;  // none: feature trees, check lists and space texts stay as designed
  std::string dialogFolder = {};      // where the documents are, with a trailing backslash
  THtmlPages* htmlPages = nullptr;    // none: HTML viewers stay as designed
  // None: Flash frames stay as designed.
  TServerRegistrar* flashRegistrar = nullptr;
  std::string systemFolder = {};  // where a setup's Flash player is deployed, with a trailing backslash
};

}  // namespace corvane::dialogs
