// A control of a dialog as a window: the model entry it realises, the kind
// that knows how, and what the window holds besides its handle.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/controls/dialog_model.h"
#include "platform/win_handles.h"

namespace corvane {

class TWinDialogWindow;
struct TControlKind;

struct TLiveControl {
  const dialogs::TControl* control = nullptr;
  const TControlKind* kind = nullptr;
  TWinDialogWindow* dialog = nullptr;
  HWND window = nullptr;
  int id = 0;
  TGdiHandle picture;                // Picture or Glyph, decoded
  HANDLE images = nullptr;           // the glyph's image list; freed with the window
  std::vector<std::string> paths;    // what a file or shell control lists: folders, or a file list's files
  std::vector<std::string> filters;  // a filter combo's masks

  std::string_view Text(std::string_view property) const;
  int Integer(std::string_view property) const;
  bool Boolean(std::string_view property) const;
  bool Is(std::string_view property, std::string_view value) const;
};

// A property write names the property; the first realisation passes an
// empty name, which matches every property.
bool Touches(std::string_view written, std::string_view property);

}  // namespace corvane
