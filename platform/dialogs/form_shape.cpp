/*
 * Cuts a dialog's window to the shape of a shape control's picture. The picture's pixels are read
 * as 32-bit colours, and each row is split into runs of pixels that differ from the transparent
 * colour. The runs are scaled and moved into the dialog window's coordinates, and the rectangles
 * become one region set on the dialog. A hidden shape or an unreadable picture removes the region,
 * so the whole window shows again.
 */
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dialogs/control_kinds.h"

namespace corvane {
namespace {

// The picture's pixels as 32-bit colours, top row first; empty when the
// system cannot give them.
std::vector<std::uint32_t> PixelsOf(HBITMAP picture, int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = width;
  // A negative height asks for top-down rows, so row 0 of pixels is the picture's top row.
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, picture, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) pixels.clear();
  return pixels;
}

// One rectangle per run of kept pixels in a row, scaled to where the
// picture is drawn and moved by `origin`.
std::vector<RECT> KeptRuns(const std::vector<std::uint32_t>& pixels, int width, int height, RECT place, POINT origin) {
  // The transparent colour is the bottom-left pixel, the first of the last row. The top byte is
  // masked off in each comparison, so only the RGB parts count.
  const std::uint32_t transparent = pixels[static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(width)];
  const int drawnWidth = place.right - place.left, drawnHeight = place.bottom - place.top;
  // MulDiv rounds. A picture 100 pixels wide drawn 200 wide maps column 10 to x 20. Drawn 50 wide,
  // columns 3 and 4 both map to 2, so that one-pixel run is empty and dropped below.
  const auto x = [&](int column) { return origin.x + place.left + MulDiv(column, drawnWidth, width); };
  const auto y = [&](int row) { return origin.y + place.top + MulDiv(row, drawnHeight, height); };
  std::vector<RECT> runs;
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* line = &pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width)];
    for (int column = 0; column < width;) {
      if ((line[column] & 0xFFFFFFu) == (transparent & 0xFFFFFFu)) {
        ++column;
        continue;
      }
      const int start = column;
      while (column < width && (line[column] & 0xFFFFFFu) != (transparent & 0xFFFFFFu))
        ++column;
      const RECT run{x(start), y(row), x(column), y(row + 1)};
      if (run.right > run.left && run.bottom > run.top) runs.push_back(run);
    }
  }
  return runs;
}

// runs: at least one.
HRGN RegionOf(const std::vector<RECT>& runs) {
  std::vector<std::byte> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  RGNDATAHEADER header{};
  header.dwSize = sizeof(header);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(runs.size());
  header.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
  // The bounds start from the first run, hence the need for at least one run, and are then unioned
  // with every run.
  header.rcBound = runs.front();
  for (const RECT& run : runs)
    UnionRect(&header.rcBound, &header.rcBound, &run);
  std::memcpy(data.data(), &header, sizeof(header));
  std::memcpy(data.data() + sizeof(header), runs.data(), runs.size() * sizeof(RECT));
  // With no transform, the rectangles are used as given.
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

}  // namespace

void ShapeDialog(const TLiveControl& shape) {
  HWND dialog = GetAncestor(shape.window, GA_ROOT);
  BITMAP info{};
  const bool drawn = shape.Boolean("Visible") && shape.picture &&
                     GetObjectA(shape.picture.Get(), sizeof(info), &info) != 0 && info.bmWidth > 0 && info.bmHeight > 0;
  const std::vector<std::uint32_t> pixels =
      drawn ? PixelsOf(static_cast<HBITMAP>(shape.picture.Get()), info.bmWidth, info.bmHeight)
            : std::vector<std::uint32_t>();
  if (pixels.empty()) {
    // A null region removes any shape set before.
    SetWindowRgn(dialog, nullptr, TRUE);
    return;
  }
  RECT client{};
  GetClientRect(shape.window, &client);
  const RECT place = PicturePlace(shape, client, info.bmWidth, info.bmHeight);
  // The region is in the dialog window's coordinates, its frame included.
  POINT origin{0, 0};
  MapWindowPoints(shape.window, dialog, &origin, 1);
  RECT frame{};
  GetWindowRect(dialog, &frame);
  POINT clientOrigin{0, 0};
  ClientToScreen(dialog, &clientOrigin);
  // Window regions count from the window's top-left corner, not its client area. The client's
  // offset inside the frame is therefore added, for example (3, 29) for a 3-pixel border under a
  // 26-pixel caption.
  origin.x += clientOrigin.x - frame.left;
  origin.y += clientOrigin.y - frame.top;
  // KeptRuns gives no runs when every pixel is transparent; the empty region then set leaves no
  // part of the dialog shown.
  const std::vector<RECT> runs = KeptRuns(pixels, info.bmWidth, info.bmHeight, place, origin);
  // The system owns a region it was given.
  SetWindowRgn(dialog, runs.empty() ? CreateRectRgn(0, 0, 0, 0) : RegionOf(runs), TRUE);
}

}  // namespace corvane
