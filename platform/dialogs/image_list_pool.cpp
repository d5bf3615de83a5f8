/*
 * Draws the feature tree's pictures and an About mark with GDI in 96-DPI design coordinates scaled
 * to the screen's DPI, then builds an image list and the feature state popup menu from them. Each
 * picture is drawn into a 32-bit DIB section first filled with a key colour: the image list takes
 * the key as its mask colour, while menu pictures have key pixels turned alpha-transparent. The
 * image list functions are bound at run time from the given common controls library, and the
 * destructor binds from it again, so the library must outlive the pool. Menu commands are numbered
 * from kFirstCommand in insertion order, and ItemOfCommand maps them back.
 */
#include "platform/dialogs/image_list_pool.h"

#include <array>
#include <cstdint>
#include <functional>

namespace corvane {
namespace {

// Design sizes at 96 DPI: tree pictures 32 by 16, the About mark 13 by 13.
constexpr int kWidth = 32, kHeight = 16, kMarkSize = 13;
// Never drawn: what stays of it is transparent.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Bit flags combined per picture; a picture's index in kPictures is its image list index and the
// number the menu items use.
enum TPart : unsigned { kBox = 1, kCross = 2, kDrive = 4, kArrow = 8, kSubMark = 16 };
constexpr std::array<unsigned, 6> kPictures = {
    kBox | kCross | kArrow, kBox | kDrive | kArrow, kCross, kCross | kSubMark, kDrive, kDrive | kSubMark,
};

// Drawing at design size 96 DPI, scaled to the screen.
class TCanvas {
public:
  TCanvas(HDC dc, int dpi) : dc_(dc), dpi_(dpi) {}
  // Scales a design coordinate to the DPI: at 144 DPI, 30 becomes MulDiv(30, 144, 96) = 45.
  int S(int v) const { return MulDiv(v, dpi_, 96); }

  void Fill(COLORREF colour, int left, int top, int right, int bottom) const {
    const RECT rect{S(left), S(top), S(right), S(bottom)};
    SetBkColor(dc_, colour);
    // ExtTextOutA with ETO_OPAQUE and no text fills the rectangle with the background colour
    // without needing a brush.
    ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  }
  // The temporary pen and brush are selected only while draw runs, then the previous objects go
  // back before the temporaries go out of scope.
  void Shape(COLORREF pen, COLORREF brush, const std::function<void(HDC)>& draw) const {
    const TGdiHandle p(CreatePen(PS_SOLID, S(1), pen)), b(CreateSolidBrush(brush));
    HGDIOBJ oldPen = SelectObject(dc_, p.Get()), oldBrush = SelectObject(dc_, b.Get());
    draw(dc_);
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
  }
  void Polygon(COLORREF pen, COLORREF brush, std::initializer_list<POINT> points) const {
    std::vector<POINT> scaled;
    for (POINT p : points)
      scaled.push_back({S(p.x), S(p.y)});
    Shape(pen, brush, [&](HDC dc) { ::Polygon(dc, scaled.data(), static_cast<int>(scaled.size())); });
  }
  // A thick line with flat ends, from centre to centre.
  void Bar(COLORREF colour, int width, POINT from, POINT to) const {
    LOGBRUSH brush{BS_SOLID, colour, 0};
    // A geometric pen is needed for square end caps and widths above one pixel; a cosmetic pen is
    // one pixel wide.
    const TGdiHandle pen(
        ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, S(width), &brush, 0, nullptr));
    HGDIOBJ old = SelectObject(dc_, pen.Get());
    MoveToEx(dc_, S(from.x), S(from.y), nullptr);
    LineTo(dc_, S(to.x), S(to.y));
    SelectObject(dc_, old);
  }
  HDC Dc() const { return dc_; }

private:
  HDC dc_;
  int dpi_;
};

// Parts are drawn in this fixed order, so later ones lie over earlier ones: the box first, then
// cross or drive on its left and arrow or sub-feature mark on its right.
void DrawPicture(const TCanvas& c, unsigned parts) {
  if (parts & kBox)
    c.Shape(RGB(154, 165, 177), RGB(244, 246, 249),
            [&](HDC dc) { RoundRect(dc, c.S(0), c.S(0), c.S(30), c.S(16), c.S(4), c.S(4)); });
  if (parts & kCross) {
    c.Bar(RGB(200, 32, 32), 2, {6, 4}, {12, 10});
    c.Bar(RGB(200, 32, 32), 2, {12, 4}, {6, 10});
  }
  if (parts & kDrive) {
    c.Polygon(RGB(70, 76, 84), RGB(206, 211, 218), {{3, 6}, {6, 3}, {17, 3}, {14, 6}});     // top
    c.Polygon(RGB(70, 76, 84), RGB(128, 136, 146), {{14, 6}, {17, 3}, {17, 9}, {14, 12}});  // side
    c.Shape(RGB(70, 76, 84), RGB(168, 175, 184), [&](HDC dc) { Rectangle(dc, c.S(3), c.S(6), c.S(15), c.S(13)); });
    c.Fill(RGB(40, 190, 60), 11, 9, 13, 11);  // the light
    c.Fill(RGB(96, 104, 114), 5, 9, 9, 10);   // the slot
  }
  if (parts & kArrow) c.Polygon(RGB(40, 40, 40), RGB(40, 40, 40), {{21, 7}, {27, 7}, {24, 10}});
  if (parts & kSubMark) {
    c.Fill(RGB(110, 110, 110), 19, 4, 20, 13);
    c.Fill(RGB(110, 110, 110), 20, 6, 22, 7);
    c.Fill(RGB(110, 110, 110), 20, 11, 22, 12);
    c.Shape(RGB(43, 87, 154), RGB(120, 160, 220), [&](HDC dc) {
      Rectangle(dc, c.S(22), c.S(4), c.S(27), c.S(9));
      Rectangle(dc, c.S(22), c.S(9), c.S(27), c.S(14));
    });
  }
}

void DrawAboutMark(const TCanvas& c) {
  // The ellipse's corner at 0 needs no scaling, since 0 scales to 0.
  c.Shape(RGB(30, 84, 170), RGB(43, 108, 196), [&](HDC dc) { Ellipse(dc, 0, 0, c.S(kMarkSize), c.S(kMarkSize)); });
  c.Fill(RGB(255, 255, 255), 5, 2, 8, 4);
  c.Fill(RGB(255, 255, 255), 5, 5, 8, 11);
}

// A 32-bit top-down picture drawn on the key colour.
struct TDrawn {
  TGdiHandle bitmap;
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
};

TDrawn Draw(int width, int height, int dpi, const std::function<void(const TCanvas&)>& draw) {
  TDrawn drawn;
  drawn.width = MulDiv(width, dpi, 96);
  drawn.height = MulDiv(height, dpi, 96);
  BITMAPINFO info{};
  // The negative height makes the DIB top-down, so pixels[0] is the top-left pixel and rows follow
  // in screen order.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), drawn.width, -drawn.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // bits receives the pixel memory itself, which MakeKeyTransparent later edits directly through
  // pixels.
  drawn.bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  drawn.pixels = static_cast<std::uint32_t*>(bits);
  const TMemoryDcHandle dc(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(dc.Get(), drawn.bitmap.Get());
  const TCanvas canvas(dc.Get(), dpi);
  // The unscaled design size is given because Fill scales it; the whole bitmap starts as the key.
  canvas.Fill(kKey, 0, 0, width, height);
  draw(canvas);
  // GDI may batch drawing, so this flush makes the pixels complete before anyone reads them.
  GdiFlush();
  SelectObject(dc.Get(), old);
  return drawn;
}

// The key colour made transparent, every other pixel opaque: for menus,
// which blend such pictures onto whatever is behind them.
void MakeKeyTransparent(TDrawn& drawn) {
  constexpr std::uint32_t kKeyPixel = 0x00FF00FF;  // BGRA of the key
  // GDI drawing leaves the top byte 0, so the key is matched on the low 24 bits; key pixels become
  // all zero and every other pixel gets alpha 255.
  for (int i = 0; i < drawn.width * drawn.height; ++i) {
    std::uint32_t& pixel = drawn.pixels[i];
    pixel = (pixel & 0x00FFFFFF) == kKeyPixel ? 0 : (pixel | 0xFF000000u);
  }
}

constexpr UINT kFirstCommand = 1;

}  // namespace

TImageListPool::TImageListPool(const TMessageTable& messages, int dpi, TSystemLibrary& commonControls)
    : commonControls_(commonControls) {
  using TCreate = HIMAGELIST(WINAPI*)(int, int, UINT, int, int);
  using TAddMasked = int(WINAPI*)(HIMAGELIST, HBITMAP, COLORREF);
  auto create = commonControls_.Bind<TCreate>("ImageList_Create");
  auto addMasked = commonControls_.Bind<TAddMasked>("ImageList_AddMasked");
  // Without either function there is no image list and ImageList returns null, but the popup is
  // still built.
  if (create != nullptr && addMasked != nullptr)
    imageList_ = create(MulDiv(kWidth, dpi, 96), MulDiv(kHeight, dpi, 96), ILC_COLOR24 | ILC_MASK, 6, 0);
  for (unsigned parts : kPictures) {
    TDrawn picture = Draw(kWidth, kHeight, dpi, [&](const TCanvas& c) { DrawPicture(c, parts); });
    if (imageList_ != nullptr) addMasked(imageList_, static_cast<HBITMAP>(picture.bitmap.Get()), kKey);
  }
  TDrawn mark = Draw(kMarkSize, kMarkSize, dpi, DrawAboutMark);
  // Only the bitmap is kept; the pixel pointer into it is not needed once drawing is done.
  image_ = std::move(mark.bitmap);

  struct TItem {
    TMessage caption;
    int picture;
  };
  const TItem items[] = {
      {TMessage::InstallOnLocalDrive, 4}, {TMessage::InstallEntireFeature, 5}, {TMessage::FeatureUnavailable, 2}};
  popup_.Reset(CreatePopupMenu());
  UINT command = kFirstCommand;
  for (const TItem& item : items) {
    // A separator goes before the unavailable item.
    if (item.caption == TMessage::FeatureUnavailable) AppendMenuA(popup_.Get(), MF_SEPARATOR, 0, nullptr);
    TDrawn picture = Draw(kWidth, kHeight, dpi, [&](const TCanvas& c) { DrawPicture(c, kPictures[item.picture]); });
    // Menus use the alpha channel, so the key is cleared in the pixels instead of through a mask.
    MakeKeyTransparent(picture);
    // The menu items refer to these handles, so the bitmaps are held for as long as the popup.
    menuPictures_.push_back(std::move(picture.bitmap));
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP;
    // Commands run kFirstCommand, +1, +2 in the order of items, the order ItemOfCommand maps back.
    info.wID = command++;
    info.dwTypeData = const_cast<char*>(messages.Text(item.caption).c_str());
    info.hbmpItem = static_cast<HBITMAP>(menuPictures_.back().Get());
    // Inserting by position at the current count appends the item.
    InsertMenuItemA(popup_.Get(), GetMenuItemCount(popup_.Get()), TRUE, &info);
  }
}

TImageListPool::~TImageListPool() {
  using TDestroy = BOOL(WINAPI*)(HIMAGELIST);
  // The destroy function is bound again here; if binding fails, the list is not destroyed.
  if (auto destroy = commonControls_.Bind<TDestroy>("ImageList_Destroy"); destroy != nullptr && imageList_ != nullptr)
    destroy(imageList_);
}

std::optional<dialogs::TFeatureMenuItem> TImageListPool::ItemOfCommand(UINT command) {
  using dialogs::TFeatureMenuItem;
  switch (command) {
    case kFirstCommand:
      return TFeatureMenuItem::InstallComponentOnly;
    case kFirstCommand + 1:
      return TFeatureMenuItem::InstallWithSubComponents;
    case kFirstCommand + 2:
      return TFeatureMenuItem::Unavailable;
    default:
      // Any other command, 0 included, maps to no item.
      return std::nullopt;
  }
}

}  // namespace corvane
