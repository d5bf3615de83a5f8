/*
 * Turns the picture bytes of dialog files into GDI bitmaps. A picture starts with a
 * length-prefixed class name, and only the name TBitmap is accepted. Pictures and glyphs then hold
 * a 4-byte little-endian size followed by a bitmap file. That file's headers are read, and its
 * bits are copied into a DIB section.
 */
#include "platform/dialogs/form_pictures.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace corvane {
namespace {

// Reads the first four bytes as a little-endian number: bytes 01 02 00 00 give 0x0201, which is
// 513. Callers pass at least four bytes.
std::uint32_t Little32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return value;
}

// A bitmap file (BITMAPFILEHEADER, info header, colours, bits).
TGdiHandle BitmapOfFile(std::string_view file) {
  if (file.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || file.substr(0, 2) != "BM") return {};
  // bfOffBits, where the pixel bits start in the file. The info header's first field is its own
  // size, which must be at least that of BITMAPINFOHEADER.
  const std::uint32_t bitsOffset = Little32(file.substr(10, 4));
  const std::string_view info = file.substr(sizeof(BITMAPFILEHEADER));
  if (bitsOffset >= file.size() || Little32(info) < sizeof(BITMAPINFOHEADER)) return {};
  // Copied: the bytes of a form need not be aligned for the system's structures.
  std::string header(info.substr(0, bitsOffset - sizeof(BITMAPFILEHEADER)));
  std::string bits(file.substr(bitsOffset));
  const auto* bitmapInfo = reinterpret_cast<const BITMAPINFO*>(header.data());
  HDC screen = GetDC(nullptr);
  void* target = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, bitmapInfo, DIB_RGB_COLORS, &target, nullptr, 0);
  if (bitmap != nullptr) {
    // Copies |biHeight| rows, since bottom-up files have a positive height and top-down files a
    // negative one.
    SetDIBits(screen, bitmap, 0, static_cast<UINT>(std::abs(bitmapInfo->bmiHeader.biHeight)), bits.data(), bitmapInfo,
              DIB_RGB_COLORS);
  }
  ReleaseDC(nullptr, screen);
  return TGdiHandle(bitmap);
}

// A bitmap's own data: its size, then the bitmap file.
TGdiHandle BitmapOfSizedFile(std::string_view data) {
  if (data.size() < 4) return {};
  const std::uint32_t size = Little32(data);
  // substr clamps, so a size larger than what follows takes only the remaining bytes.
  return BitmapOfFile(data.substr(4, size));
}

}  // namespace

TGdiHandle BitmapOfPicture(std::string_view data) {
  if (data.empty()) return {};
  const std::size_t nameLength = static_cast<unsigned char>(data[0]);
  if (data.size() < 1 + nameLength) return {};
  if (data.substr(1, nameLength) != "TBitmap") return {};
  return BitmapOfSizedFile(data.substr(1 + nameLength));
}

TGdiHandle BitmapOfGlyph(std::string_view data) { return BitmapOfSizedFile(data); }

}  // namespace corvane
