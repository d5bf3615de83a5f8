// A laid out page on GDI: its fonts, which also measure its text, its
// pictures read through the system's imaging component, and the painting
// of its display list.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include "dialogs/html/display_list.h"
#include "dialogs/html/html_layout.h"
#include "platform/com_apartment.h"
#include "platform/win_handles.h"

namespace corvane {

// The page's fonts as GDI fonts; widths from each font's character widths,
// read once, so a long page is measured without a call per word.
class TPageFonts final : public html::TTextMeasurer {
public:
  TPageFonts();
  int Width(const html::TFont& font, std::string_view text) override;
  html::TFontMetrics Metrics(const html::TFont& font) override;
  HFONT Font(const html::TFont& font);

private:
  struct TEntry {
    TGdiHandle font;
    std::array<int, 256> widths{};
    html::TFontMetrics metrics;
  };
  TEntry& Entry(const html::TFont& font);

  TMemoryDcHandle dc_;
  std::map<html::TFont, TEntry> fonts_;
  std::pair<const html::TFont, TEntry>* last_ = nullptr;  // the font asked for last
};

// BMP, PNG, JPEG and GIF pictures a page names, relative to its folder,
// each read once.
class TPagePictures final : public html::TPictureSizes {
public:
  ~TPagePictures() override;
  // With a trailing backslash.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  std::optional<html::TPictureSize> SizeOf(std::string_view source) override;
  // Premultiplied 32-bit; nullptr when the picture cannot be read.
  HBITMAP Bitmap(std::string_view source);

private:
  struct TPicture {
    TGdiHandle bitmap;
    html::TPictureSize size;
  };
  const TPicture* Load(std::string_view source);
  std::optional<TPicture> Decode(const std::string& path);

  TComApartment apartment_;
  TComReference<IWICImagingFactory> factory_;
  std::string folder_;
  std::map<std::string, std::optional<TPicture>> pictures_;  // by full path
};

struct TPagePaint {
  int scrollTop = 0;
  std::optional<std::size_t> hoveredLink;
  COLORREF background = RGB(255, 255, 255);
};

// The page's part in the client rectangle, the page scrolled by scrollTop.
void PaintPage(HDC dc, RECT client, const html::TDisplayList& page, TPageFonts& fonts, TPagePictures& pictures,
               const TPagePaint& paint);

}  // namespace corvane
