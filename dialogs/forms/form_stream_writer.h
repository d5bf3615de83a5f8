// Writes an object tree as a binary form stream, and a dialog file: the
// resource header the designer writes (type 10, the root class name in upper
// case, memory flags 0x1030, the data size) followed by the stream.
#pragma once

#include <string>

#include "dialogs/forms/form_tree.h"

namespace corvane::forms {

std::string WriteFormStream(const TFormObject& root);
std::string WriteDialogFile(const TFormObject& root);

}  // namespace corvane::forms
