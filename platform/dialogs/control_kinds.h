// One realisation per registered control class: the window class it is
// made of, its styles from the properties, and how a property write reaches
// the window. Nothing else in the realisation looks at a class name.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs/live_control.h"

namespace corvane {

// Our own window classes, for kinds the system has no control for: one
// painted without children, one that holds controls (panels, group boxes).
inline constexpr const char* kPaintedClass = "CorvanePainted";
inline constexpr const char* kContainerClass = "CorvaneContainer";

enum class TEventKind {
  None,
  Click,       // a push button, or a painted control clicked
  Check,       // a check box
  Radio,       // a radio button
  EditText,    // an edit's text
  ListIndex,   // a list's selection
  ComboText,   // a combo's selection or text
  Position,    // a track bar or up-down
  TreeSelect,  // a tree's selected node
};

struct TControlKind {
  std::string_view className;
  const char* windowClass;
  DWORD (*style)(const TLiveControl&);
  DWORD extendedStyle;
  // Shows the properties on the window; an empty name shows them all.
  void (*update)(TLiveControl&, std::string_view written);
  // Own-drawn kinds paint the client area here, into an off-screen bitmap.
  void (*paint)(const TLiveControl&, HDC, RECT) = nullptr;
  TEventKind events = TEventKind::None;
  bool tabs = false;  // a windowed control the user tabs to
};

// Painted by us (our window classes), and of those the ones without children.
inline bool PaintedByUs(const TControlKind& kind) { return kind.paint != nullptr; }
inline bool IsGraphic(const TControlKind& kind) { return std::string_view(kind.windowClass) == kPaintedClass; }

// What a drop-down combo's window holds below its edit: its dropped list,
// in authored units; nothing for a simple combo, whose list is always shown.
int DroppedListHeight(std::string_view style, int itemHeight, int dropDownCount);

// nullptr for a class that is not registered.
const TControlKind* FindControlKind(std::string_view className);

// The painted kinds' pictures.
// Where a picture of that size goes in the rectangle, by Stretch,
// Proportional and Center.
RECT PicturePlace(const TLiveControl&, RECT area, int width, int height);
void PaintLabel(const TLiveControl&, HDC, RECT);
void PaintPicture(const TLiveControl&, HDC, RECT);
void PaintFormShape(const TLiveControl&, HDC, RECT);
void PaintShape(const TLiveControl&, HDC, RECT);
void PaintBevel(const TLiveControl&, HDC, RECT);
void PaintGauge(const TLiveControl&, HDC, RECT);
void PaintPanel(const TLiveControl&, HDC, RECT);
void PaintGroupBox(const TLiveControl&, HDC, RECT);

// A form shape's picture cuts its dialog's window to the picture's pixels
// that are not of its transparent colour; a hidden shape, or one without a
// picture, leaves the window whole.
void ShapeDialog(const TLiveControl& shape);

// The file and shell kinds' contents.
void FillFileList(TLiveControl&);
void FillDirectoryList(TLiveControl&);
void FillDriveCombo(TLiveControl&);
void FillFilterCombo(TLiveControl&);
void FillShellTree(TLiveControl&);
void ExpandShellFolder(TLiveControl&, HANDLE item);
void FillShellList(TLiveControl&);
void FillShellCombo(TLiveControl&);

// What the user chose in a file or shell control: the property it changes,
// its new text, and whether the control then shows the new folder.
struct TFolderChoice {
  std::string_view property;
  std::string text;
  bool refill = false;
};
// code and detail: the control's notification. None for other controls and
// notifications, and for changes the engine made itself.
std::optional<TFolderChoice> FolderChoice(const TLiveControl&, int code, LPARAM detail);

}  // namespace corvane
