// What goes wrong in a dialog file or a text form, said so a designer can
// find it: what, and where (offset or line, and the property path).
#pragma once

#include <stdexcept>
#include <string>

namespace corvane::forms {

class TFormError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace corvane::forms
