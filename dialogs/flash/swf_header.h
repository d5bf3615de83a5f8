// The header of a Flash movie file: plain ("FWS") or with everything after
// its first eight bytes zlib-compressed ("CWS"). The frame size is the
// right and bottom edges of the header's frame rectangle, in twips.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane::dialogs {

struct TMovieSize {
  int width = 0;  // pixels
  int height = 0;
  friend bool operator==(const TMovieSize&, const TMovieSize&) = default;
};

struct TSwfHeader {
  bool compressed = false;
  std::uint8_t version = 0;
  std::uint32_t fileLength = 0;  // of the whole movie, uncompressed
  // The frame rectangle, in twips (1/20 pixel).
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;

  // Twips to pixels, whole pixels; none for an empty or inverted edge.
  std::optional<TMovieSize> FrameSize() const;
};

// How much of a movie file's start the header needs at most: a compressed
// one's stream begins with its own tables.
inline constexpr std::size_t kSwfHeaderReadSize = 4096;

// From the file's first bytes (kSwfHeaderReadSize or all of a smaller file);
// none when they are not a movie's header or end too early.
std::optional<TSwfHeader> ReadSwfHeader(std::string_view fileStart);

}  // namespace corvane::dialogs
