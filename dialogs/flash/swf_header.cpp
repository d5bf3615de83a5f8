/*
 * Reads a movie file's header from its first bytes: the fixed eight bytes, then the frame
 * rectangle. When the signature says the rest is compressed, the rectangle is inflated first.
 * TBitReader reads the rectangle's bit fields, and FrameSize turns its far edges into pixels.
 */
#include "dialogs/flash/swf_header.h"

#include <string>

#include "dialogs/flash/inflate_prefix.h"

namespace corvane::dialogs {
namespace {

constexpr std::size_t kFixedPart = 8;  // signature, version, file length
// A 5-bit field size and four fields of at most 31 bits.
constexpr std::size_t kRectangleBytes = 17;  // at most

// Bytes are taken low first: 17 00 00 00 gives 23.
std::uint32_t LittleEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;)
    value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

// Fields of the rectangle, most significant bit first.
class TBitReader {
public:
  explicit TBitReader(std::string_view bytes) : bytes_(bytes) {}

  // Callers must keep reads within bytes_; ReadSwfHeader checks the length against the field size
  // before reading the fields.
  std::uint32_t Unsigned(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++position_) {
      const auto byte = static_cast<std::uint8_t>(bytes_[position_ / 8]);
      value = value << 1 | ((byte >> (7 - position_ % 8)) & 1U);
    }
    return value;
  }

  // Sign-extends by xor and subtract: the 4 bits 1011 read as 11, and (11 ^ 8) - 8 gives -5.
  std::int32_t Signed(int count) {
    if (count == 0) return 0;
    const std::uint32_t value = Unsigned(count);
    const std::uint32_t sign = 1U << (count - 1);
    return static_cast<std::int32_t>(value ^ sign) - static_cast<std::int32_t>(sign);
  }

private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::optional<TMovieSize> TSwfHeader::FrameSize() const {
  if (xMax <= 0 || yMax <= 0) return std::nullopt;
  // Whole pixels, rounded toward zero: 11000 twips is 550 pixels, and so is 11019.
  return TMovieSize{xMax / 20, yMax / 20};
}

std::optional<TSwfHeader> ReadSwfHeader(std::string_view fileStart) {
  if (fileStart.size() < kFixedPart) return std::nullopt;
  const std::string_view signature = fileStart.substr(0, 3);
  if (signature != "FWS" && signature != "CWS") return std::nullopt;
  TSwfHeader header;
  header.compressed = signature == "CWS";
  header.version = static_cast<std::uint8_t>(fileStart[3]);
  header.fileLength = LittleEndian32(fileStart.substr(4, 4));

  std::string inflated;
  std::string_view rectangle = fileStart.substr(kFixedPart);
  if (header.compressed) {
    // Only as many bytes as the rectangle can take are inflated. A stream that ends earlier gives
    // fewer bytes, which the size check below weighs.
    std::optional<std::string> prefix = InflatePrefix(rectangle, kRectangleBytes);
    if (!prefix) return std::nullopt;
    inflated = std::move(*prefix);
    rectangle = inflated;
  }
  if (rectangle.empty()) return std::nullopt;
  TBitReader bits(rectangle);
  const int fieldBits = static_cast<int>(bits.Unsigned(5));
  // The 5-bit size and four fields must fit in the bytes at hand; 15-bit fields, for example, need
  // 65 bits, so nine bytes.
  if (rectangle.size() * 8 < 5 + 4 * static_cast<std::size_t>(fieldBits)) return std::nullopt;
  header.xMin = bits.Signed(fieldBits);
  header.xMax = bits.Signed(fieldBits);
  header.yMin = bits.Signed(fieldBits);
  header.yMax = bits.Signed(fieldBits);
  return header;
}

}  // namespace corvane::dialogs
