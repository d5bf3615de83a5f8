/*
 * Paints a laid-out HTML display list with GDI and supplies the fonts and pictures the layout
 * measures with. TPageFonts creates each font once and reads its 256 character widths and metrics
 * through a memory DC; both measuring and painting use these entries. TPagePictures resolves
 * picture paths against the page folder and decodes each once through WIC into premultiplied
 * 32-bit DIB sections. PaintPage fills the background, sets baseline text alignment and hands each
 * visible item to TPainter, a visitor with one overload per display-item kind.
 */
#include "platform/dialogs/html_painting.h"

#include <algorithm>
#include <vector>

#include "dialogs/html/html_view.h"
#include "platform/dialogs/gdi_painting.h"
#include "platform/ansi_text.h"

namespace corvane {
namespace {

// TColour holds red in bits 16–23, while COLORREF holds it in bits 0–7: 0x336699 becomes RGB(0x33,
// 0x66, 0x99).
COLORREF Gdi(html::TColour colour) { return RGB(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF); }

// Converts page coordinates to client coordinates; only the vertical axis scrolls.
RECT Placed(const html::TRect& rect, int scrollTop) {
  return {rect.left, rect.top - scrollTop, rect.right, rect.bottom - scrollTop};
}

// Four bands, each width pixels thick, drawn just inside rect; the corners are painted twice.
void Frame(HDC dc, RECT rect, COLORREF colour, int width) {
  Fill(dc, {rect.left, rect.top, rect.right, rect.top + width}, colour);
  Fill(dc, {rect.left, rect.bottom - width, rect.right, rect.bottom}, colour);
  Fill(dc, {rect.left, rect.top, rect.left + width, rect.bottom}, colour);
  Fill(dc, {rect.right - width, rect.top, rect.right, rect.bottom}, colour);
}

class TPainter {
public:
  TPainter(HDC dc, const html::TDisplayList& page, TPageFonts& fonts, TPagePictures& pictures, const TPagePaint& paint)
      : dc_(dc), page_(page), fonts_(fonts), pictures_(pictures), paint_(paint) {
    // An out-of-range link index leaves hoverColour_ at 0.
    if (paint.hoveredLink && *paint.hoveredLink < page.links.size())
      hoverColour_ = page.links[*paint.hoveredLink].hoverColour;
  }

  void operator()(const html::TFill& fill) const { Fill(dc_, Placed(fill.rect, paint_.scrollTop), Gdi(fill.colour)); }

  void operator()(const html::TFrame& frame) const {
    Frame(dc_, Placed(frame.rect, paint_.scrollTop), Gdi(frame.colour), frame.width);
  }

  void operator()(const html::THorizontalRule& rule) const {
    RECT rect = Placed(rule.rect, paint_.scrollTop);
    if (rule.colour)
      Fill(dc_, rect, Gdi(*rule.colour));
    else
      DrawEdge(dc_, &rect, BDR_SUNKENOUTER, BF_RECT);
  }

  void operator()(const html::TTextRun& run) const {
    const TSelected font(dc_, fonts_.Font(page_.fonts.at(run.font)));
    // run.link and hoveredLink are both optional, so an unlinked run never counts as hovered.
    const bool hovered = run.link && run.link == paint_.hoveredLink;
    SetTextColor(dc_, Gdi(hovered ? hoverColour_ : run.colour));
    SetBkMode(dc_, run.background ? OPAQUE : TRANSPARENT);
    if (run.background) SetBkColor(dc_, Gdi(*run.background));
    // x is the box's left edge and y the baseline, because PaintPage set TA_BASELINE.
    ExtTextOutA(dc_, run.box.left, run.baseline - paint_.scrollTop, 0, nullptr, run.text.data(),
                static_cast<UINT>(run.text.size()), nullptr);
  }

  void operator()(const html::TPicture& picture) const {
    const RECT rect = Placed(picture.rect, paint_.scrollTop);
    // The border is drawn outside rect, widening it by border on each side.
    if (picture.border > 0) {
      const RECT outside{rect.left - picture.border, rect.top - picture.border, rect.right + picture.border,
                         rect.bottom + picture.border};
      Frame(dc_, outside, Gdi(picture.borderColour), picture.border);
    }
    HBITMAP bitmap = pictures_.Bitmap(picture.source);
    if (bitmap == nullptr) {
      // What cannot be shown is marked, with its text.
      Frame(dc_, rect, RGB(128, 128, 128), 1);
      RECT inside = rect;
      InflateRect(&inside, -2, -2);
      SetBkMode(dc_, TRANSPARENT);
      SetTextColor(dc_, RGB(0, 0, 0));
      // DrawTextA lays text out from the top, so alignment is switched for it, then restored to
      // the baseline alignment the text runs depend on.
      SetTextAlign(dc_, TA_LEFT | TA_TOP);
      DrawTextA(dc_, picture.alt.c_str(), static_cast<int>(picture.alt.size()), &inside,
                DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      SetTextAlign(dc_, TA_LEFT | TA_BASELINE);
      return;
    }
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    const TMemoryDcHandle source(CreateCompatibleDC(dc_));
    const TSelected selected(source.Get(), bitmap);
    // AC_SRC_ALPHA expects premultiplied pixels, which Decode produces; the picture is stretched
    // to rect.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    SetStretchBltMode(dc_, HALFTONE);
    AlphaBlend(dc_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source.Get(), 0, 0,
               info.bmWidth, info.bmHeight, blend);
  }

  void operator()(const html::TBullet& bullet) const {
    const RECT rect = Placed(bullet.rect, paint_.scrollTop);
    const COLORREF colour = Gdi(bullet.colour);
    if (bullet.shape == html::TListMarker::Square) {
      Fill(dc_, rect, colour);
      return;
    }
    const TGdiHandle pen(CreatePen(PS_SOLID, 1, colour));
    const TGdiHandle brush(CreateSolidBrush(colour));
    const TSelected usePen(dc_, pen.Get());
    // Circle draws an outline only; any other round marker is filled with the brush.
    const TSelected useBrush(dc_, bullet.shape == html::TListMarker::Circle ? GetStockObject(NULL_BRUSH) : brush.Get());
    Ellipse(dc_, rect.left, rect.top, rect.right, rect.bottom);
  }

  void operator()(const html::TLinkArea&) const {}

private:
  HDC dc_;
  const html::TDisplayList& page_;
  TPageFonts& fonts_;
  TPagePictures& pictures_;
  const TPagePaint& paint_;
  html::TColour hoverColour_ = 0;
};

}  // namespace

TPageFonts::TPageFonts() : dc_(CreateCompatibleDC(nullptr)) {}

TPageFonts::TEntry& TPageFonts::Entry(const html::TFont& font) {
  // Words come in runs of one font.
  if (last_ != nullptr && last_->first == font) return last_->second;
  // std::map nodes never move, so last_ stays valid while new fonts are added.
  const auto found = fonts_.find(font);
  if (found != fonts_.end()) {
    last_ = &*found;
    return found->second;
  }
  TEntry entry;
  // A negative height asks for a character height of font.size pixels rather than a cell height.
  entry.font.Reset(CreateFontA(-font.size, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline,
                               font.strike, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH, font.face.c_str()));
  const TSelected selected(dc_.Get(), entry.font.Get());
  // Reads widths for byte values 0–255. If the call fails, each width is guessed as half the size,
  // for example 7 for size 14.
  if (!GetCharWidth32A(dc_.Get(), 0, 255, entry.widths.data())) entry.widths.fill(font.size / 2);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc_.Get(), &metrics);
  entry.metrics = {metrics.tmAscent, metrics.tmDescent};
  last_ = &*fonts_.emplace(font, std::move(entry)).first;
  return last_->second;
}

int TPageFonts::Width(const html::TFont& font, std::string_view text) {
  const TEntry& entry = Entry(font);
  int width = 0;
  for (char c : text)
    width += entry.widths[static_cast<unsigned char>(c)];
  return width;
}

html::TFontMetrics TPageFonts::Metrics(const html::TFont& font) { return Entry(font).metrics; }

HFONT TPageFonts::Font(const html::TFont& font) { return static_cast<HFONT>(Entry(font).font.Get()); }

TPagePictures::~TPagePictures() {
  pictures_.clear();
  factory_.Reset();  // before the apartment goes
}

std::optional<html::TPictureSize> TPagePictures::SizeOf(std::string_view source) {
  const TPicture* picture = Load(source);
  if (picture == nullptr) return std::nullopt;
  return picture->size;
}

HBITMAP TPagePictures::Bitmap(std::string_view source) {
  const TPicture* picture = Load(source);
  return picture != nullptr ? static_cast<HBITMAP>(picture->bitmap.Get()) : nullptr;
}

const TPagePictures::TPicture* TPagePictures::Load(std::string_view source) {
  // Empty sources are not cached and yield no picture.
  if (source.empty()) return nullptr;
  const std::string path = html::ResolveLink(folder_, source);
  auto found = pictures_.find(path);
  // A failed decode is cached as nullopt, so a missing file is tried only once.
  if (found == pictures_.end()) found = pictures_.emplace(path, Decode(path)).first;
  return found->second ? &*found->second : nullptr;
}

std::optional<TPagePictures::TPicture> TPagePictures::Decode(const std::string& path) {
  // The imaging component is made when a page first shows a picture.
  if (!factory_)
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(factory_.Out()));
  // If creating the factory failed, it is tried again on the next decode.
  if (!factory_) return std::nullopt;
  TComReference<IWICBitmapDecoder> decoder;
  const std::wstring wide = WideFromAnsi(path);
  if (FAILED(factory_.Get()->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                       WICDecodeMetadataCacheOnDemand, decoder.Out())))
    return std::nullopt;
  TComReference<IWICBitmapFrameDecode> frame;
  TComReference<IWICFormatConverter> converter;
  // Only the first frame is used, converted to premultiplied BGRA.
  if (FAILED(decoder.Get()->GetFrame(0, frame.Out())) ||
      FAILED(factory_.Get()->CreateFormatConverter(converter.Out())) ||
      FAILED(converter.Get()->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                         0, WICBitmapPaletteTypeCustom)))
    return std::nullopt;
  UINT width = 0, height = 0;
  // The 16384 limit keeps stride * height within a UINT: at most 65536 * 16384, which is 2^30
  // bytes.
  if (FAILED(converter.Get()->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 || height > 16384)
    return std::nullopt;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TGdiHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return std::nullopt;
  // 32-bit rows need no padding, so the DIB's stride is width * 4.
  const UINT stride = width * 4;
  if (FAILED(converter.Get()->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits))))
    return std::nullopt;
  return TPicture{std::move(bitmap), {static_cast<int>(width), static_cast<int>(height)}};
}

void PaintPage(HDC dc, RECT client, const html::TDisplayList& page, TPageFonts& fonts, TPagePictures& pictures,
               const TPagePaint& paint) {
  Fill(dc, client, page.background ? Gdi(*page.background) : paint.background);
  SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  const TPainter painter(dc, page, fonts, pictures, paint);
  // The visible band in page coordinates: scrollTop 300 with client rows 0–200 gives 300–500.
  // Items wholly outside that band are skipped.
  const int top = paint.scrollTop + client.top, bottom = paint.scrollTop + client.bottom;
  for (const html::TDisplayItem& item : page.items) {
    const html::TRect& rect = std::visit(
        [](const auto& shown) -> const html::TRect& {
          // Text runs keep their rectangle in box; every other item keeps it in rect.
          if constexpr (std::is_same_v<std::decay_t<decltype(shown)>, html::TTextRun>)
            return shown.box;
          else
            return shown.rect;
        },
        item);
    if (rect.bottom < top || rect.top > bottom) continue;
    std::visit(painter, item);
  }
}

}  // namespace corvane
