// Compiles the designer's text form into an object tree, choosing value
// tags as the designer's own converter does: the smallest integer tag,
// extended floats unless a type letter says single (s), currency (c) or
// date (d), a short or long string when every character code fits a byte
// and a wide string otherwise.
#pragma once

#include <string_view>

#include "dialogs/forms/form_tree.h"

namespace corvane::forms {

// Raises TFormError naming the line, column and property path.
TFormObject ParseFormText(std::string_view text);

}  // namespace corvane::forms
