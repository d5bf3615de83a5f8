// The pictures and the menu every feature page shares, made once per
// process with the dialog windows: the tree's six 32 x 16 pictures, the
// 13 x 13 mark of the dialogs' About entry and the feature state menu.
// The pictures are drawn here, scaled to the screen.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <vector>

#include "core/message_table.h"
#include "dialogs/pool/feature_controls.h"
#include "platform/system_library.h"
#include "platform/win_handles.h"

namespace corvane {

class TImageListPool {
public:
  // commonControls: the manifest's common controls, which hold the image lists.
  TImageListPool(const TMessageTable& messages, int dpi, TSystemLibrary& commonControls);
  ~TImageListPool();
  TImageListPool(const TImageListPool&) = delete;
  TImageListPool& operator=(const TImageListPool&) = delete;

  // 0 not installed, 1 installed (each with a drop-down arrow, on a light
  // box); 2 a red cross, 3 the cross with the sub-feature mark, 4 a drive,
  // 5 the drive with the mark.
  HIMAGELIST ImageList() const { return imageList_; }
  HBITMAP Image() const { return static_cast<HBITMAP>(image_.Get()); }
  HMENU Popup() const { return popup_.Get(); }

  // The menu's command for an item and back.
  static std::optional<dialogs::TFeatureMenuItem> ItemOfCommand(UINT command);

private:
  TSystemLibrary& commonControls_;
  HIMAGELIST imageList_ = nullptr;
  TGdiHandle image_;
  std::vector<TGdiHandle> menuPictures_;
  TMenuHandle popup_;
};

}  // namespace corvane
