// Constants of the binary form stream shared by its reader and writer.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane::forms {

inline constexpr std::string_view kFormSignature = "TPF0";

// A byte whose high nibble is all ones before an object's class name holds
// its filer flags.
inline constexpr std::uint8_t kFilerFlagsMark = 0xF0;
inline constexpr std::uint8_t kInheritedFlag = 1;
inline constexpr std::uint8_t kChildPositionFlag = 2;
inline constexpr std::uint8_t kInlineFlag = 4;

}  // namespace corvane::forms
