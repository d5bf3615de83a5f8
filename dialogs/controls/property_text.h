// Property values as the form designer's property interface shows and
// accepts them: True/False, decimal numbers, enumeration identifiers, sets
// as [fsBold,fsItalic], strings as written.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "dialogs/controls/control_classes.h"
#include "dialogs/forms/form_tree.h"

namespace corvane::dialogs {

// The conversion error the designer gives for a value that does not fit.
class TPropertyError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The text a property takes from text the designer accepts for its kind,
// spelled as the designer shows it ("true" gives "True", "$10" gives "16").
// Raises TPropertyError when the text does not fit.
std::string ConvertPropertyText(const TPropertyInfo& property, std::string_view text);

// A value from a dialog file as the text of a property of that kind; list
// items of a string list are joined by CR LF, picture data stays bytes.
// Raises TPropertyError for a value of the wrong type.
std::string PropertyTextOfValue(const TPropertyInfo& property, const forms::TFormValue& value);

}  // namespace corvane::dialogs
