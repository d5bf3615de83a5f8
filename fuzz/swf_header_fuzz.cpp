// Arbitrary bytes as the start of a movie file, as they are and behind a
// compressed movie's signature: reading the header gives one or nothing,
// never a crash, and a frame size is never negative.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/flash/inflate_prefix.h"
#include "dialogs/flash/swf_header.h"

namespace {

using namespace corvane::dialogs;

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

void Read(std::string_view bytes) {
  const std::optional<TSwfHeader> header = ReadSwfHeader(bytes);
  if (!header) return;
  if (const std::optional<TMovieSize> size = header->FrameSize()) Check(size->width >= 0 && size->height >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Read(bytes);
  // Most inputs would stop at the signature and the zlib check: give them both.
  Read(std::string("CWS\x0a\x17\0\0\0\x78\x9c", 10).append(bytes));
  const std::optional<std::string> inflated = InflatePrefix(bytes, 64);
  Check(!inflated || inflated->size() <= 64);
  return 0;
}
