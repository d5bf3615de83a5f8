// The corvane-dialog command line: compiles dialogs written in the
// designer's text form into dialog files, and dumps dialog files as text.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::authoring {

// Exit codes, listed in the tool's README.md.
enum class TDialogToolExit : int {
  Ok = 0,
  BadInput = 1,   // the text form or the dialog file is faulty
  Usage = 2,      // the command line is wrong
  FileError = 3,  // a file cannot be read or written
};

// arguments excludes the program name. Results go to out, messages to err.
TDialogToolExit RunDialogTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace corvane::authoring
