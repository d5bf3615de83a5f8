// The space texts of a feature page: static texts by Tag showing the
// focused component and what the selection needs of the target drive.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/file_system.h"
#include "core/message_table.h"
#include "dialogs/controls/dialog_model.h"
#include "dialogs/feature_model.h"

namespace corvane::dialogs {

// Bytes available to the user on the drive of the target folder; -1 when
// there is no target, 0 when the system cannot tell.
std::int64_t SpaceAvailable(TFileSystem& files, std::string_view targetDir);

// Every TStaticText by Tag: 2 the focused component's description, 3 its
// size, 4 space required, 5 space available, 6 space remaining.
void ShowSpaceTexts(TDialogModel& dialog, const TFeatureModel& features, std::string_view focused,
                    std::int64_t available, const TMessageTable& messages);

}  // namespace corvane::dialogs
