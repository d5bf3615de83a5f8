// The Windows realisation of a dialog instance: a hidden top-level window of
// class TPoolTemplate with one window per control, placed and styled from
// the model and kept in step with every property write.
#pragma once

#include <windows.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/message_table.h"
#include "dialogs/pool/dialog_window.h"
#include "dialogs/html_page.h"
#include "dialogs/pool/feature_controls.h"
#include "platform/dialogs/image_list_pool.h"
#include "platform/dialogs/live_control.h"
#include "platform/system_library.h"
#include "platform/win_handles.h"

namespace corvane {

// What every dialog window of a process shares: the window classes, the
// common controls, the rich edit library and the image list pool.
class TWinDialogWindows final : public dialogs::TDialogWindowFactory {
public:
  // messages: the captions of the feature state menu.
  explicit TWinDialogWindows(const TMessageTable& messages);
  std::unique_ptr<dialogs::TDialogWindow> Create(dialogs::TDialogModel& model) override;
  void HandlePendingMessages() override;

  // Shared by every dialog, made on first use.
  HFONT Font(const std::string& name, int height, std::string_view style, BYTE charset);
  HBRUSH Brush(COLORREF colour);
  // For measuring text without a window.
  HDC MeasuringDc() const { return measuring_.Get(); }
  int Dpi() const { return dpi_; }

  // A masked image list of the glyph's first cell; nullptr without one.
  HANDLE GlyphImages(HBITMAP glyph, int cells);
  void FreeImages(HANDLE images);

  const TMessageTable& Messages() const { return messages_; }

  const TImageListPool& ImageLists() const { return imageLists_; }

private:
  const TMessageTable& messages_;
  TSystemLibrary commonControls_{"comctl32.dll", TSystemLibrary::TLookup::Manifest};
  TSystemLibrary richEdit_{"riched20.dll"};
  int dpi_;
  TImageListPool imageLists_;
  TMemoryDcHandle measuring_;
  std::map<std::string, TGdiHandle> fonts_;
  std::map<COLORREF, TGdiHandle> brushes_;
};

class TWinDialogWindow final : public dialogs::TDialogWindow,
                               public dialogs::TFeatureControls,
                               public dialogs::THtmlViewers {
public:
  TWinDialogWindow(dialogs::TDialogModel& model, TWinDialogWindows& toolkit);
  ~TWinDialogWindow() override;

  TWindowHandle Handle() const override { return reinterpret_cast<TWindowHandle>(window_.Get()); }
  void Show() override;
  void Hide() override;
  void SetEvents(dialogs::TControlEvents* events) override { events_ = events; }
  // The answer to the close query: a displayed page closes only through its buttons.
  void SetMayClose(bool mayClose) { mayClose_ = mayClose; }
  // As it becomes visible: a fresh system menu with the About entry.
  void PrepareSystemMenu();
  void RaiseKeptError() override;
  void KeepError(std::exception_ptr error) { keptError_ = error; }
  void PropertyWritten(const dialogs::TControl& control, const dialogs::TPropertySlot& property) override;

  // The feature tree's and check list's contents.
  void ShowTreeNodes(const dialogs::TControl& tree, std::span<const dialogs::TTreeNodeContent> nodes) override;
  std::vector<dialogs::TTreeNodeContent> TreeNodes(const dialogs::TControl& tree) const override;
  void ShowTreePictures(const dialogs::TControl& tree, std::span<const int> pictures) override;
  std::optional<std::size_t> SelectedTreeNode(const dialogs::TControl& tree) const override;
  std::optional<dialogs::TFeatureMenuItem> ChooseFeatureState(dialogs::TScreenPoint at) override;
  void ShowTicks(const dialogs::TControl& list, const std::vector<bool>& ticks) override;
  std::vector<bool> Ticks(const dialogs::TControl& list) const override;
  dialogs::THtmlViewer* HtmlViewer(const dialogs::TControl& control) override;

  // For the kinds.
  int Scale(int authored) const { return MulDiv(authored, toolkit_.Dpi(), designDpi_); }
  HFONT FontOf(const dialogs::TControl& control) const;
  // A colour as written in a form: a cl... name or a number.
  COLORREF ColourOfText(std::string_view text) const;
  COLORREF TextColorOf(const dialogs::TControl& control) const;
  // The control's own colour, or its parent's when it takes the parent's.
  COLORREF BackgroundOf(const dialogs::TControl& control) const;
  TWinDialogWindows& Toolkit() { return toolkit_; }
  const std::vector<std::unique_ptr<TLiveControl>>& Controls() const { return live_; }
  const TLiveControl* LiveOf(const dialogs::TControl& control) const;
  // Paints the parent's background and the painted controls below this one:
  // what a transparent control lets show through.
  void PaintBehind(const TLiveControl& control, HDC dc) const;

  // Messages of the dialog and of its containers, which forward what their
  // children tell them.
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // A button, or a painted control, was clicked.
  void Clicked(const TLiveControl& live);
  // A tree took a click: the mouse went up where the system last saw it.
  void TreeClicked(const TLiveControl& tree);
  // The dialog manager moves the focus (WM_NEXTDLGCTL).
  void MoveFocus(WPARAM which, bool toWindow);

private:
  void CreateFrame();
  void PlaceFrame();
  void CreateControl(std::size_t index, RECT place);
  std::vector<RECT> Placements() const;
  SIZE TextSize(const dialogs::TControl& label) const;
  std::vector<std::size_t> CreationOrder() const;
  void Layout();
  void ApplyCommon(TLiveControl& live, std::string_view property);
  void RefreshLook();
  const dialogs::TControl& ParentOf(const dialogs::TControl& control) const;
  void TakeUserValue(const TLiveControl& live, std::string_view property, const std::string& text);
  void ShowAbout();
  TLiveControl* LiveOfWindow(HWND window) const;
  void Notify(TLiveControl& live, int code, LPARAM detail);
  LRESULT ColourControl(HWND child, HDC dc);
  const TLiveControl* ButtonWith(std::string_view property) const;
  HWND WindowOf(const dialogs::TControl& control) const;

  dialogs::TDialogModel& model_;
  TWinDialogWindows& toolkit_;
  dialogs::TControlEvents* events_ = nullptr;
  int designDpi_ = 96;
  bool mayClose_ = true;
  bool mnemonicTaken_ = false;  // a label's mnemonic moved the focus; the move on after it is not made
  std::exception_ptr keptError_;
  TWindowHandleOwner window_;
  std::vector<std::unique_ptr<TLiveControl>> live_;  // in the model's order
};

}  // namespace corvane
