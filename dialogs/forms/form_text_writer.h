// Writes an object tree in the designer's text form, one property a line,
// two spaces of indent a level. Characters outside printable ASCII are
// written as #N: the byte for short and long strings, the code point for
// UTF-8 strings, the UTF-16 unit for wide strings. Floats are written in the
// fewest digits that read back to the same value; single, currency and date
// values carry their type letter (s, c, d).
#pragma once

#include <string>

#include "dialogs/forms/form_tree.h"

namespace corvane::forms {

std::string WriteFormText(const TFormObject& root);

}  // namespace corvane::forms
