// Helpers of the form tests. TextDisagreement compares two renderings of a form in the designer's text form value for
// value: layout aside, the same names, punctuation, integers, strings and
// binary data, and floats equal within the 21 significant digits an
// extended float is printed with.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::forms::test {

// Empty when the texts agree; else the first place where they part.
std::string TextDisagreement(std::string_view ours, std::string_view theirs);

// The whole file; empty when it cannot be read.
std::string ReadTestFile(const std::filesystem::path& path);

}  // namespace corvane::forms::test
