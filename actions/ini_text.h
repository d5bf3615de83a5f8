// Reading one value of an INI file's text as the system's profile reader
// does: sections and keys in any letter case, blanks around names and values
// dropped, one pair of enclosing quotes removed, the first match winning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// The profile reader's buffer holds 260 characters, its zero included.
inline constexpr std::size_t kIniValueLimit = 259;

// Empty when the section or key is missing; at most kIniValueLimit
// characters.
std::string IniValue(std::string_view content, std::string_view section, std::string_view key);

}  // namespace corvane
