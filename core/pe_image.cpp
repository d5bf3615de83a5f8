#include "core/pe_image.h"

#include <algorithm>

namespace corvane {
namespace {

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(ReadU16(bytes, offset)) |
         (static_cast<std::uint32_t>(ReadU16(bytes, offset + 2)) << 16);
}

}  // namespace

std::optional<std::size_t> FindImageEnd(std::span<const std::uint8_t> file) {
  constexpr std::size_t kPeOffsetField = 0x3C;
  constexpr std::size_t kSignatureSize = 4;
  constexpr std::size_t kFileHeaderSize = 20;
  constexpr std::size_t kSectionHeaderSize = 40;
  constexpr std::size_t kRawSizeField = 16;
  constexpr std::size_t kRawPointerField = 20;

  if (file.size() < kPeOffsetField + 4 || file[0] != 'M' || file[1] != 'Z') {
    return std::nullopt;
  }
  const std::size_t signature = ReadU32(file, kPeOffsetField);
  if (signature > file.size() || file.size() - signature < kSignatureSize + kFileHeaderSize) {
    return std::nullopt;
  }
  if (file[signature] != 'P' || file[signature + 1] != 'E' || file[signature + 2] != 0 || file[signature + 3] != 0) {
    return std::nullopt;
  }
  const std::size_t fileHeader = signature + kSignatureSize;
  const std::size_t sectionCount = ReadU16(file, fileHeader + 2);
  const std::size_t optionalHeaderSize = ReadU16(file, fileHeader + 16);
  const std::size_t sectionTable = fileHeader + kFileHeaderSize + optionalHeaderSize;
  const std::size_t tableEnd = sectionTable + sectionCount * kSectionHeaderSize;
  if (tableEnd > file.size()) {
    return std::nullopt;
  }
  // The headers themselves belong to the image even when no section follows.
  std::uint64_t end = tableEnd;
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::size_t header = sectionTable + i * kSectionHeaderSize;
    const std::uint64_t rawEnd =
        std::uint64_t{ReadU32(file, header + kRawPointerField)} + ReadU32(file, header + kRawSizeField);
    end = std::max(end, rawEnd);
  }
  // Raw data past the end of the file: a truncated file, not a usable image.
  if (end > file.size()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(end);
}

namespace {

// The attribute certificate table (a code signature) as the optional header
// records it: a file offset and a size, not an address, and where that entry
// sits. Empty when there is none or the header is too short to say.
struct TCertificateTable {
  std::size_t entry;
  std::size_t offset;
  std::size_t size;
};

std::optional<TCertificateTable> CertificateTable(std::span<const std::uint8_t> file) {
  constexpr std::size_t kPeOffsetField = 0x3C;
  constexpr std::uint16_t kPe32 = 0x10B;
  constexpr std::uint16_t kPe32Plus = 0x20B;
  constexpr std::size_t kCertificateEntry = 4;
  const std::size_t optionalHeader = ReadU32(file, kPeOffsetField) + 4 + 20;
  const std::size_t optionalHeaderSize = ReadU16(file, optionalHeader - 20 + 16);
  if (optionalHeaderSize < 2) return std::nullopt;
  const std::uint16_t magic = ReadU16(file, optionalHeader);
  if (magic != kPe32 && magic != kPe32Plus) return std::nullopt;
  const std::size_t countField = optionalHeader + (magic == kPe32 ? 92 : 108);
  const std::size_t entry = countField + 4 + kCertificateEntry * 8;
  if (entry + 8 > optionalHeader + optionalHeaderSize || ReadU32(file, countField) <= kCertificateEntry) {
    return std::nullopt;
  }
  const std::size_t offset = ReadU32(file, entry);
  const std::size_t size = ReadU32(file, entry + 4);
  if (size == 0 || offset > file.size() || size > file.size() - offset) return std::nullopt;
  return TCertificateTable{entry, offset, size};
}

}  // namespace

std::optional<std::string_view> AppendedData(std::span<const std::uint8_t> file) {
  const std::optional<std::size_t> end = FindImageEnd(file);
  if (!end) {
    return std::nullopt;
  }
  std::size_t begin = *end;
  std::size_t finish = file.size();
  // Signing puts the signature after everything else; a file signed before
  // anything was appended carries it right at the image end. Either way it
  // is not the appended data.
  if (const auto certificate = CertificateTable(file); certificate && certificate->offset >= begin) {
    if (certificate->offset + certificate->size == finish) {
      finish = certificate->offset;
    } else if (certificate->offset == begin) {
      begin = certificate->offset + certificate->size;
    }
  }
  return std::string_view(reinterpret_cast<const char*>(file.data()) + begin, finish - begin);
}

std::optional<std::string> ImageWithoutAppendedData(std::string_view file) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  const std::optional<std::size_t> end = FindImageEnd(bytes);
  if (!end) {
    return std::nullopt;
  }
  std::string image(file.substr(0, *end));
  // A signature lay beyond the image and is gone: its entry would point past
  // the end of the file, which signing tools refuse.
  if (const auto certificate = CertificateTable(bytes); certificate && certificate->offset >= *end) {
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(certificate->entry), 8, '\0');
  }
  return image;
}

}  // namespace corvane
