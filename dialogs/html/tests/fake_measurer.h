// Text a fixed width per character: half the font's size (8 pixels at the
// default 16), three quarters of it above the baseline and a quarter below;
// pictures by a table of sizes.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "dialogs/html/html_layout.h"

namespace corvane::test {

class TFakeMeasurer final : public html::TTextMeasurer {
public:
  int Width(const html::TFont& font, std::string_view text) override {
    return static_cast<int>(text.size()) * (font.size / 2);
  }
  html::TFontMetrics Metrics(const html::TFont& font) override { return {font.size * 3 / 4, font.size / 4}; }
};

class TFakePictures final : public html::TPictureSizes {
public:
  std::optional<html::TPictureSize> SizeOf(std::string_view source) override {
    const auto found = sizes.find(std::string(source));
    if (found == sizes.end()) return std::nullopt;
    return found->second;
  }
  std::map<std::string, html::TPictureSize> sizes;
};

}  // namespace corvane::test
