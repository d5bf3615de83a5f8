// Block and inline layout of a styled page into a display list: blocks
// stacked with their margins, text wrapped at spaces, lists with their
// markers, tables with columns sized by content, percentages and fixed
// widths. Text and pictures are measured through seams, so the layout runs
// the same over GDI and over a fixed-width fake.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "dialogs/html/display_list.h"
#include "dialogs/html/html_document.h"
#include "dialogs/html/html_style.h"

namespace corvane::html {

struct TFontMetrics {
  int ascent = 0;
  int descent = 0;
};

class TTextMeasurer {
public:
  virtual ~TTextMeasurer() = default;
  virtual int Width(const TFont& font, std::string_view text) = 0;
  virtual TFontMetrics Metrics(const TFont& font) = 0;
};

struct TPictureSize {
  int width = 0;
  int height = 0;
};

class TPictureSizes {
public:
  virtual ~TPictureSizes() = default;
  // The picture's own size; none when it cannot be read.
  virtual std::optional<TPictureSize> SizeOf(std::string_view source) = 0;
};

// styles: ResolveStyles of the document. width: the page's width.
TDisplayList LayOut(const TDocument& document, const std::vector<TStyle>& styles, int width, TTextMeasurer& measurer,
                    TPictureSizes& pictures);

}  // namespace corvane::html
