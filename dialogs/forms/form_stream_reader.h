// Reads dialog files: the 16-bit resource header, then the binary form
// stream ("TPF0") into an object tree. Bad input raises TFormError naming
// the offset and the property path; the reader allocates no more than the
// input holds and nests no deeper than kMaxFormNesting.
#pragma once

#include <cstddef>
#include <string_view>

#include "dialogs/forms/form_tree.h"

namespace corvane::forms {

// Objects, lists and collections inside one another, counted together.
inline constexpr int kMaxFormNesting = 200;

// Only the first three bytes of the header are checked; the rest (name,
// memory flags, data size) is skipped unread.
TFormObject ReadDialogFile(std::string_view file);

// The form stream alone, from its signature on. baseOffset is added to the
// offsets that errors name.
TFormObject ReadFormStream(std::string_view stream, std::size_t baseOffset = 0);

// Where the form stream of a dialog file starts.
std::size_t FormStreamOffset(std::string_view file);

}  // namespace corvane::forms
