// THTMLViewer: a window of our own class that shows a page laid out by
// dialogs/html and painted with GDI off screen. It scrolls by bar, wheel
// and keys, shows a hand and the hover colour over links, and hands a
// clicked link to its owner first; links the owner leaves are followed to
// other pages of the folder.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/html/html_view.h"
#include "dialogs/html_page.h"
#include "platform/dialogs/html_painting.h"

namespace corvane {

inline constexpr const char* kHtmlViewerClass = "CorvaneHtmlViewer";
void RegisterHtmlViewerClass();

class TWinHtmlViewer final : public dialogs::THtmlViewer {
public:
  explicit TWinHtmlViewer(HWND window);

  void LoadFile(const std::string& path) override;
  void LoadText(std::string_view html) override;
  std::string CurrentFile() const override { return view_.File(); }
  std::string Title() const override { return view_.Document().title; }
  std::string ResolveLink(std::string_view source) const override;
  void SetEvents(dialogs::THtmlEvents* events) override { events_ = events; }
  void StartRefreshTimer(int milliseconds, std::function<void(THtmlViewer&)> fired) override;
  void StopRefreshTimer() override;

  // The page's default font: DefFontName and DefFontSize (points).
  void SetDefaultFont(const std::string& face, int points, int dpi);
  // Errors raised while the system calls the window go there.
  void KeepErrorsWith(std::function<void(std::exception_ptr)> keep) { keepError_ = std::move(keep); }
  // A link clicked: the owner's first, then followed.
  void Click(const std::string& href);

  const html::TDisplayList& Page();
  int ScrollTop() const { return scrollTop_; }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void KeepError(std::exception_ptr error) const;

private:
  void Shown();
  void Follow(const std::string& href);
  RECT Client() const;
  void ScrollTo(int top);
  void UpdateScrollBar();
  void Paint();
  void MouseMoved(int x, int y);
  std::optional<std::size_t> LinkAt(LPARAM position);

  HWND window_;
  TPageFonts fonts_;
  TPagePictures pictures_;
  html::THtmlView view_{fonts_, pictures_};
  dialogs::THtmlEvents* events_ = nullptr;
  std::function<void(THtmlViewer&)> refreshFired_;
  std::function<void(std::exception_ptr)> keepError_;
  int scrollTop_ = 0;
  int lineHeight_ = 20;  // what a scroll bar arrow or an arrow key moves
  std::optional<std::size_t> hovered_;
  std::optional<std::size_t> pressed_;
  bool tracking_ = false;
};

// The viewer of a window of kHtmlViewerClass; nullptr for any other window.
TWinHtmlViewer* HtmlViewerOf(HWND window);

}  // namespace corvane
