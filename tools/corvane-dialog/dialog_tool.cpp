/*
 * Implements the corvane-dialog commands. RunDialogTool handles help and an empty command line,
 * and ParseCommand checks the rest. Run then loads the input, converts it with the forms library
 * and writes the result to a file or to out. Each failure is thrown as a TFailure carrying its
 * exit code and message and is written to err in one place; any other std::exception counts as
 * faulty input.
 */
#include "tools/corvane-dialog/dialog_tool.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "dialogs/forms/form_error.h"
#include "dialogs/forms/form_stream_format.h"
#include "dialogs/forms/form_stream_reader.h"
#include "dialogs/forms/form_stream_writer.h"
#include "dialogs/forms/form_text_parser.h"
#include "dialogs/forms/form_text_writer.h"

namespace corvane::authoring {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  corvane-dialog compile TEXT -o DIALOG.dfm\n"
    "      Compiles a dialog written in the designer's text form into a dialog\n"
    "      file: the resource header, then the binary form stream.\n"
    "  corvane-dialog dump DIALOG.dfm [-o TEXT]\n"
    "      Writes a dialog file (or a bare form stream) as text that compiles\n"
    "      back to the same values; to standard output unless -o is given.\n"
    "  corvane-dialog --help\n"
    "      Shows this text.\n"
    "\n"
    "Exit codes: 0 done; 1 faulty text form or dialog file; 2 wrong command\n"
    "line; 3 a file cannot be read or written.\n";

// Thrown, not returned, so a failure anywhere below RunDialogTool ends the command with its own
// exit code.
struct TFailure {
  TDialogToolExit code;
  std::string message;
};

struct TCommand {
  std::string verb;
  std::string input;
  std::optional<std::string> output;
};

TCommand ParseCommand(const std::vector<std::string>& arguments) {
  const auto usage = [](const std::string& message) {
    return TFailure{TDialogToolExit::Usage, message + "\n(corvane-dialog --help shows the usage)"};
  };
  // The verb is the first argument; RunDialogTool has already turned away an empty list.
  TCommand command{arguments.front(), "", std::nullopt};
  if (command.verb != "compile" && command.verb != "dump") {
    throw usage("unknown command \"" + command.verb + "\"; the commands are compile and dump");
  }
  std::vector<std::string> inputs;
  for (auto it = arguments.begin() + 1; it != arguments.end(); ++it) {
    if (*it == "-o") {
      if (command.output || std::next(it) == arguments.end()) {
        throw usage("-o takes one file name, once");
      }
      command.output = *++it;
    } else if (it->size() > 1 && it->front() == '-') {
      throw usage("unknown option \"" + *it + "\"");
    } else {
      inputs.push_back(*it);
    }
  }
  // Example: dump a.dfm b.dfm fails here, while dump a.dfm with no -o writes to out.
  if (inputs.size() != 1) {
    throw usage(command.verb + " takes exactly one input file");
  }
  if (command.verb == "compile" && !command.output) {
    throw usage("compile needs -o DIALOG.dfm");
  }
  command.input = inputs.front();
  return command;
}

std::string Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened fails the first test; the copy also fails when the file is empty,
  // because nothing gets inserted.
  if (!in || !(bytes << in.rdbuf()) || in.bad()) {
    // An empty file leaves rdbuf() with nothing to copy, which is not a fault.
    if (in && in.peek() == std::ifstream::traits_type::eof()) return "";
    throw TFailure{TDialogToolExit::FileError, path + ": cannot be read"};
  }
  return bytes.str();
}

void Save(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
  }
  // Catches failures of opening, writing and closing alike; the partial file is removed so no
  // truncated dialog is left behind.
  if (!out) {
    std::remove(path.c_str());
    throw TFailure{TDialogToolExit::FileError, path + ": cannot be written"};
  }
}

// A dialog file starts with the resource header; a bare stream with TPF0.
forms::TFormObject ReadAnyForm(std::string_view bytes) {
  return bytes.starts_with(forms::kFormSignature) ? forms::ReadFormStream(bytes) : forms::ReadDialogFile(bytes);
}

void Run(const TCommand& command, std::ostream& out) {
  // Loaded outside the try so that a read failure keeps exit code 3 rather than 1.
  const std::string input = Load(command.input);
  std::string result;
  try {
    result = command.verb == "compile" ? forms::WriteDialogFile(forms::ParseFormText(input))
                                       : forms::WriteFormText(ReadAnyForm(input));
  } catch (const forms::TFormError& error) {
    throw TFailure{TDialogToolExit::BadInput, command.input + ": " + error.what()};
  }
  // Output is written only after the conversion has succeeded, so a failed compile leaves the -o
  // file untouched.
  if (command.output) {
    Save(*command.output, result);
  } else {
    out << result;
  }
}

}  // namespace

TDialogToolExit RunDialogTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // Help is recognised only as the first argument; anywhere else, "--help" is an unknown option.
  if (!arguments.empty() && (arguments.front() == "--help" || arguments.front() == "-h")) {
    out << kUsage;
    return TDialogToolExit::Ok;
  }
  if (arguments.empty()) {
    err << kUsage;
    return TDialogToolExit::Usage;
  }
  try {
    Run(ParseCommand(arguments), out);
    return TDialogToolExit::Ok;
  } catch (const TFailure& failure) {
    err << "corvane-dialog: " << failure.message << "\n";
    return failure.code;
  } catch (const std::exception& error) {
    err << "corvane-dialog: " << error.what() << "\n";
    return TDialogToolExit::BadInput;
  }
}

}  // namespace corvane::authoring
