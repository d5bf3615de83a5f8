// The first bytes of a zlib stream, decompressed: a compressed movie keeps
// its header inside the stream, and only a few bytes of it are ever needed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::dialogs {

// The first `wanted` bytes of the stream's data, or all of it when it holds
// fewer; none when the stream is damaged, asks for a preset dictionary or is
// cut off before it has given them.
std::optional<std::string> InflatePrefix(std::string_view zlibStream, std::size_t wanted);

}  // namespace corvane::dialogs
