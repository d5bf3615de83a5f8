// Writes an object tree in the designer's text form, one property a line,
// two spaces of indent a level. Short and long strings are written byte for
// byte, with control characters as #N; UTF-8 and wide strings show printable
// ASCII as it is and every other character as #N (the code point, or the
// UTF-16 unit), which compiles to a wide string. Floats are written in the
// fewest digits that read back to the same value; single, currency and date
// values carry their type letter (s, c, d).
#pragma once

#include <string>

#include "dialogs/forms/form_tree.h"

namespace corvane::forms {

std::string WriteFormText(const TFormObject& root);

}  // namespace corvane::forms
