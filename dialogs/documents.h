// Documents of a wizard page: a memo or rich edit with Tag 1 shows the
// readme, with Tag 2 the licence, each from the first of its files found
// in the dialog folder, the active language's before the plain one; when
// none is there, a line telling the author what to add.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "dialogs/controls/dialog_model.h"

namespace corvane::dialogs {

struct TDocumentRole {
  std::vector<std::string> files;  // in order of preference, without folder
  std::string fallback;
};

// None for a control without a document role. language: the active setup
// language, empty when none is active.
std::optional<TDocumentRole> DocumentRole(const TControl& control, std::string_view language);

// The document into the control's Lines: a memo's as plain text with its
// lines ended by CR LF, a rich edit's as it is, rich text or plain. A
// control without a role is left alone. dialogFolder ends with a backslash.
void LoadDocument(TDialogModel& dialog, const TControl& control, TFileSystem& files, const std::string& dialogFolder,
                  std::string_view language);

}  // namespace corvane::dialogs
