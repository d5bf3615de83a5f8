// Bitmaps from the picture data of dialog files: Picture.Data (the
// picture's class name, then its data) and Glyph.Data (a bitmap's data).
#pragma once

#include <string_view>

#include "platform/win_handles.h"

namespace corvane {

// Empty for data that holds no bitmap the engine can show.
TGdiHandle BitmapOfPicture(std::string_view data);
TGdiHandle BitmapOfGlyph(std::string_view data);

}  // namespace corvane
