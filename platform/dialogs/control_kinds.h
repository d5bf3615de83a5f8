// One realisation per registered control class: the window class it is
// made of, its styles from the properties, and how a property write reaches
// the window. Nothing else in the realisation looks at a class name.
#pragma once

#include <windows.h>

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

// nullptr for a class that is not registered.
const TControlKind* FindControlKind(std::string_view className);

// The painted kinds' pictures.
void PaintLabel(const TLiveControl&, HDC, RECT);
void PaintPicture(const TLiveControl&, HDC, RECT);
void PaintFormShape(const TLiveControl&, HDC, RECT);
void PaintShape(const TLiveControl&, HDC, RECT);
void PaintBevel(const TLiveControl&, HDC, RECT);
void PaintGauge(const TLiveControl&, HDC, RECT);
void PaintPanel(const TLiveControl&, HDC, RECT);
void PaintGroupBox(const TLiveControl&, HDC, RECT);
void PaintFrame(const TLiveControl&, HDC, RECT);

// The file and shell kinds' contents.
void FillFileList(TLiveControl&);
void FillDirectoryList(TLiveControl&);
void FillDriveCombo(TLiveControl&);
void FillFilterCombo(TLiveControl&);
void FillShellTree(TLiveControl&);
void ExpandShellFolder(TLiveControl&, HANDLE item);
void FillShellList(TLiveControl&);
void FillShellCombo(TLiveControl&);

}  // namespace corvane
