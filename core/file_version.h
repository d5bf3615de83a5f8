// Four-part file versions as version resources hold them.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace corvane {

struct TFileVersion {
  std::uint16_t major = 0, minor = 0, release = 0, build = 0;

  // "major.minor.release.build", the form VERSION holds.
  std::string Text() const;
  // Part by part, the major part first.
  friend auto operator<=>(const TFileVersion&, const TFileVersion&) = default;
};

}  // namespace corvane
