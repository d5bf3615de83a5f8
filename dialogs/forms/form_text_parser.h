// Compiles the designer's text form into an object tree, choosing value
// tags as the designer's own converter does: the smallest integer tag,
// extended floats unless a type letter says single (s), currency (c) or
// date (d), a short or long string of the quoted bytes, and a wide string
// when some #N character code is above 127.
#pragma once

#include <string_view>

#include "dialogs/forms/form_tree.h"

namespace corvane::forms {

// Raises TFormError naming the line, column and property path.
TFormObject ParseFormText(std::string_view text);

}  // namespace corvane::forms
