// The kinds the system has no control for, painted by us. Each paints the
// whole client rectangle into an off-screen bitmap, so nothing flickers.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/dialogs/control_kinds.h"
#include "platform/dialogs/gdi_painting.h"
#include "platform/dialogs/win_dialog_window.h"

namespace corvane {
namespace {

// Colour properties hold text, which the dialog turns into a COLORREF.
COLORREF Colour(const TLiveControl& c, std::string_view property) { return c.dialog->ColourOfText(c.Text(property)); }

UINT TextFlags(const TLiveControl& c) {
  // WordWrap chooses word breaking over several lines; otherwise the caption stays on one line.
  UINT flags = c.Boolean("WordWrap") ? DT_WORDBREAK : DT_SINGLELINE;
  if (c.Is("Alignment", "taRightJustify")) flags |= DT_RIGHT;
  if (c.Is("Alignment", "taCenter")) flags |= DT_CENTER;
  // The prefix is turned off only when ShowAccelChar is present and false; an absent property
  // keeps & as a mnemonic marker.
  if (c.control->Find("ShowAccelChar") != nullptr && !c.Boolean("ShowAccelChar")) flags |= DT_NOPREFIX;
  return flags;
}

// Text in the control's font and colour; greyed, embossed, when disabled.
void DrawCaption(const TLiveControl& c, HDC dc, RECT rect, UINT flags) {
  const TSelected font(dc, c.dialog->FontOf(*c.control));
  SetBkMode(dc, TRANSPARENT);
  const std::string text(c.Text("Caption"));
  // A disabled caption is drawn twice: in the highlight colour one pixel down and right, then in
  // grey text at the original place over it.
  if (!c.Boolean("Enabled")) {
    RECT shifted = rect;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, text.c_str(), -1, &shifted, flags);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(dc, c.dialog->TextColorOf(*c.control));
  }
  DrawTextA(dc, text.c_str(), -1, &rect, flags);
}

}  // namespace

// Fits a width by height picture into area: Stretch with Proportional scales by the smaller ratio,
// Stretch alone fills the area, otherwise the natural size stays; Center then centres it, else it
// sits top left. E.g. 100 by 50 in a 60 by 60 area scales by 0.6 to 60 by 30, centred 15 pixels
// down.
RECT PicturePlace(const TLiveControl& c, RECT area, int width, int height) {
  const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  int w = width, h = height;
  if (c.Boolean("Stretch") && c.Boolean("Proportional")) {
    const double scale = std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    w = static_cast<int>(width * scale);
    h = static_cast<int>(height * scale);
  } else if (c.Boolean("Stretch")) {
    w = areaWidth;
    h = areaHeight;
  }
  RECT place{area.left, area.top, area.left + w, area.top + h};
  if (c.Boolean("Center")) OffsetRect(&place, (areaWidth - w) / 2, (areaHeight - h) / 2);
  return place;
}

void PaintLabel(const TLiveControl& c, HDC dc, RECT rect) {
  // A transparent label shows what the dialog paints behind it; an opaque one fills its own
  // background.
  if (c.Boolean("Transparent"))
    c.dialog->PaintBehind(c, dc);
  else
    Fill(dc, rect, c.dialog->BackgroundOf(*c.control));
  UINT flags = TextFlags(c);
  // For centre or bottom layout, DT_CALCRECT measures the text with the same flags and the top
  // moves down by half or all of the spare height: 16-pixel text in a 40-pixel label starts 12
  // down centred or 24 down at the bottom.
  if (!c.Is("Layout", "tlTop")) {
    RECT measured = rect;
    const TSelected font(dc, c.dialog->FontOf(*c.control));
    const std::string text(c.Text("Caption"));
    DrawTextA(dc, text.c_str(), -1, &measured, flags | DT_CALCRECT);
    const int spare = (rect.bottom - rect.top) - (measured.bottom - measured.top);
    rect.top += c.Is("Layout", "tlCenter") ? spare / 2 : spare;
  }
  DrawCaption(c, dc, rect, flags);
}

namespace {

void DrawPicture(const TLiveControl& c, HDC dc, RECT rect, bool transparent) {
  // The background behind shows when the picture is drawn transparently or there is no picture at
  // all.
  if (transparent || !c.picture) c.dialog->PaintBehind(c, dc);
  if (!c.picture) return;
  BITMAP info{};
  // The bitmap's pixel size is the source rectangle and the size PicturePlace fits.
  GetObjectA(c.picture.Get(), sizeof(info), &info);
  const RECT place = PicturePlace(c, rect, info.bmWidth, info.bmHeight);
  const TMemoryDcHandle source(CreateCompatibleDC(dc));
  const TSelected picture(source.Get(), c.picture.Get());
  // HALFTONE gives smoother results than the default mode when the picture is stretched or shrunk.
  SetStretchBltMode(dc, HALFTONE);
  const int w = place.right - place.left, h = place.bottom - place.top;
  if (transparent) {
    // The bottom left pixel's colour is the transparent one, as designers expect.
    TransparentBlt(dc, place.left, place.top, w, h, source.Get(), 0, 0, info.bmWidth, info.bmHeight,
                   GetPixel(source.Get(), 0, info.bmHeight - 1));
  } else {
    StretchBlt(dc, place.left, place.top, w, h, source.Get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  }
}

}  // namespace

void PaintPicture(const TLiveControl& c, HDC dc, RECT rect) { DrawPicture(c, dc, rect, c.Boolean("Transparent")); }

// A form shape's picture outlines the dialog: its transparent colour is
// always see-through.
void PaintFormShape(const TLiveControl& c, HDC dc, RECT rect) { DrawPicture(c, dc, rect, true); }

void PaintShape(const TLiveControl& c, HDC dc, RECT rect) {
  c.dialog->PaintBehind(c, dc);
  // The pen width is scaled to the dialog and kept at least 1.
  const int penWidth = std::max(1, c.dialog->Scale(c.Integer("Pen.Width")));
  // PS_INSIDEFRAME keeps a wide outline inside the rectangle, so the control's edge does not clip
  // it.
  const int penStyle = c.Is("Pen.Style", "psClear")  ? PS_NULL
                       : c.Is("Pen.Style", "psDash") ? PS_DASH
                       : c.Is("Pen.Style", "psDot")  ? PS_DOT
                                                     : PS_INSIDEFRAME;
  const TGdiHandle pen(CreatePen(penStyle, penWidth, Colour(c, "Pen.Color")));
  // A bsClear brush leaves the handle empty and the stock null brush is selected, so the inside
  // shows what was painted behind.
  const TGdiHandle brush(c.Is("Brush.Style", "bsClear") ? nullptr : CreateSolidBrush(Colour(c, "Brush.Color")));
  const TSelected usePen(dc, pen.Get());
  const TSelected useBrush(dc, brush ? brush.Get() : GetStockObject(NULL_BRUSH));
  RECT r = rect;
  const bool square = c.Is("Shape", "stSquare") || c.Is("Shape", "stRoundSquare") || c.Is("Shape", "stCircle");
  // Square shapes use the largest centred square: a 100 by 60 rectangle becomes 60 by 60 starting
  // 20 from the left.
  if (square) {
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    r.left += (r.right - r.left - side) / 2;
    r.top += (r.bottom - r.top - side) / 2;
    r.right = r.left + side;
    r.bottom = r.top + side;
  }
  // Round corners are a quarter of the smaller side.
  const int corner = std::min(r.right - r.left, r.bottom - r.top) / 4;
  if (c.Is("Shape", "stEllipse") || c.Is("Shape", "stCircle"))
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  else if (c.Is("Shape", "stRoundRect") || c.Is("Shape", "stRoundSquare"))
    RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
  else
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

void PaintBevel(const TLiveControl& c, HDC dc, RECT rect) {
  c.dialog->PaintBehind(c, dc);
  const bool raised = c.Is("Style", "bsRaised");
  // A raised style draws bumped lines and a raised box; any other style draws etched lines and a
  // sunken box.
  const UINT line = raised ? EDGE_BUMP : EDGE_ETCHED;
  if (c.Is("Shape", "bsBox"))
    DrawEdge(dc, &rect, raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  else if (c.Is("Shape", "bsFrame"))
    DrawEdge(dc, &rect, line, BF_RECT);
  else if (c.Is("Shape", "bsTopLine"))
    DrawEdge(dc, &rect, line, BF_TOP);
  else if (c.Is("Shape", "bsBottomLine")) {
    // DrawEdge puts its line at the rectangle's top or left, so a 2-pixel strip along the bottom
    // or right edge puts the line there.
    RECT bottom{rect.left, rect.bottom - 2, rect.right, rect.bottom};
    DrawEdge(dc, &bottom, line, BF_TOP);
  } else if (c.Is("Shape", "bsLeftLine"))
    DrawEdge(dc, &rect, line, BF_LEFT);
  else if (c.Is("Shape", "bsRightLine")) {
    RECT right{rect.right - 2, rect.top, rect.right, rect.bottom};
    DrawEdge(dc, &right, line, BF_LEFT);
  }
}

void PaintGauge(const TLiveControl& c, HDC dc, RECT rect) {
  Fill(dc, rect, Colour(c, "BackColor"));
  // A single border is framed in black and everything else is drawn one pixel inside it.
  if (c.Is("BorderStyle", "bsSingle")) {
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&rect, -1, -1);
  }
  const int minimum = c.Integer("MinValue"), maximum = c.Integer("MaxValue");
  // The span is at least 1, so an empty or reversed range cannot divide by zero; progress is
  // clamped into it. E.g. Min 0, Max 200, Progress 50 gives done 50 and 25 percent.
  const int span = std::max(1, maximum - minimum);
  const int done = std::clamp(c.Integer("Progress") - minimum, 0, span);
  const int percent = MulDiv(done, 100, span);
  RECT bar = rect;
  // A vertical bar grows from the bottom up; other kinds grow from the left.
  if (c.Is("Kind", "gkVerticalBar"))
    bar.top = rect.bottom - MulDiv(rect.bottom - rect.top, done, span);
  else
    bar.right = rect.left + MulDiv(rect.right - rect.left, done, span);
  // Pie and needle kinds draw a filled ellipse in the fore colour; gkText draws no bar at all.
  if (c.Is("Kind", "gkPie") || c.Is("Kind", "gkNeedle")) {
    const TGdiHandle brush(CreateSolidBrush(Colour(c, "ForeColor")));
    const TSelected useBrush(dc, brush.Get());
    Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
  } else if (!c.Is("Kind", "gkText")) {
    Fill(dc, bar, Colour(c, "ForeColor"));
  }
  if (c.Boolean("ShowText")) {
    // Readable over both parts: the back colour on the bar, the fore colour beside it.
    const std::string text = std::to_string(percent) + "%";
    const TSelected font(dc, c.dialog->FontOf(*c.control));
    SetBkMode(dc, TRANSPARENT);
    RECT rest = rect;
    if (c.Is("Kind", "gkVerticalBar"))
      rest.bottom = bar.top;
    else
      rest.left = bar.right;
    // Bar kinds draw the text twice, each time clipped to one part, and SaveDC with RestoreDC
    // drops the clip again. Other kinds skip any pass whose colour is the back colour and draw
    // unclipped.
    const bool barred = c.Is("Kind", "gkHorizontalBar") || c.Is("Kind", "gkVerticalBar");
    for (const auto& [clip, colour] :
         {std::pair(bar, Colour(c, "BackColor")), std::pair(rest, Colour(c, "ForeColor"))}) {
      if (!barred && colour == Colour(c, "BackColor")) continue;
      const int saved = SaveDC(dc);
      if (barred) IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
      SetTextColor(dc, colour);
      RECT whole = rect;
      DrawTextA(dc, text.c_str(), -1, &whole, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      RestoreDC(dc, saved);
    }
  }
}

void PaintPanel(const TLiveControl& c, HDC dc, RECT rect) {
  Fill(dc, rect, c.dialog->BackgroundOf(*c.control));
  // BF_ADJUST shrinks rect by each edge drawn, so the border, inner bevel and caption sit inside
  // the outer bevel.
  const auto edge = [&](std::string_view property) {
    if (c.Is(property, "bvRaised"))
      DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    else if (c.Is(property, "bvLowered"))
      DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  };
  edge("BevelOuter");
  InflateRect(&rect, -c.Integer("BorderWidth"), -c.Integer("BorderWidth"));
  edge("BevelInner");
  UINT flags = DT_SINGLELINE | DT_VCENTER;
  if (c.Is("Alignment", "taCenter")) flags |= DT_CENTER;
  if (c.Is("Alignment", "taRightJustify")) flags |= DT_RIGHT;
  DrawCaption(c, dc, rect, flags);
}

void PaintGroupBox(const TLiveControl& c, HDC dc, RECT rect) {
  Fill(dc, rect, c.dialog->BackgroundOf(*c.control));
  const TSelected font(dc, c.dialog->FontOf(*c.control));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  RECT frame = rect;
  // The frame starts half a text line down, so its top edge runs through the middle of the
  // caption.
  frame.top += metrics.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::string caption(c.Text("Caption"));
  if (caption.empty()) return;
  // The caption starts 8 scaled units in from the left; DT_CALCRECT shrinks the rectangle to the
  // text's size.
  RECT text{rect.left + c.dialog->Scale(8), rect.top, rect.right - c.dialog->Scale(8), rect.top + metrics.tmHeight};
  DrawTextA(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
  RECT gap = text;
  // The text rectangle widened by 2 pixels on each side is filled with the background, cutting the
  // frame line where the caption goes.
  InflateRect(&gap, 2, 0);
  Fill(dc, gap, c.dialog->BackgroundOf(*c.control));
  DrawCaption(c, dc, text, DT_SINGLELINE);
}

}  // namespace corvane
