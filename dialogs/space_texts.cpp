/*
 * Fills the space texts of a feature page. SpaceAvailable measures the free bytes on the target
 * folder's drive. ShowSpaceTexts writes the Caption of each TStaticText whose Tag picks one of the
 * figures, and works out the remaining space from that available value and the model's required
 * space.
 */
#include "dialogs/space_texts.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/path_text.h"
#include "core/text_rules.h"
#include "dialogs/size_format.h"

namespace corvane::dialogs {

std::int64_t SpaceAvailable(TFileSystem& files, std::string_view targetDir) {
  if (targetDir.empty()) return -1;
  const std::uint64_t free = files.DiskSpace(WithTrailingBackslash(DrivePart(targetDir))).freeBytes;
  // The unsigned free count is capped at the int64 maximum, so the conversion cannot wrap to a
  // negative number.
  return static_cast<std::int64_t>(std::min<std::uint64_t>(free, std::numeric_limits<std::int64_t>::max()));
}

void ShowSpaceTexts(TDialogModel& dialog, const TFeatureModel& features, std::string_view focused,
                    std::int64_t available, const TMessageTable& messages) {
  const std::int64_t required = features.SpaceRequired();
  std::int64_t remaining = 0;
  if (__builtin_sub_overflow(available, required, &remaining))
    remaining = required < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  for (const TControl& control : dialog.Controls()) {
    if (control.controlClass->name != "TStaticText") continue;
    std::string text;
    const TPropertySlot* tag = control.Find("Tag");
    switch (tag != nullptr ? ParseDecimalInteger(tag->text).value_or(0) : 0) {
      case 2:
        text = NewlineDecode(features.Description(focused));
        break;
      case 3:
        text = FormatSize(features.Size(focused), messages);
        break;
      case 4:
        text = FormatSize(required, messages);
        break;
      case 5:
        text = FormatSize(available, messages);
        break;
      case 6:
        text = FormatSize(remaining, messages);
        break;
      default:
        continue;
    }
    dialog.WriteProperty(control.Name(), "Caption", text);
  }
}

}  // namespace corvane::dialogs
