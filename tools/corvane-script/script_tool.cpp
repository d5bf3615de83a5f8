/*
 * Runs the corvane-script command line. RunScriptTool handles help, turns the arguments into
 * TOptions and dispatches to Compile, Check or Dump. Every expected failure is thrown as
 * TToolFailure carrying its exit code, and is caught only in RunScriptTool, which prints it to
 * err. Compile reads and compiles the source, optionally vets it, optionally prefixes an engine
 * image and writes the result. Check runs the same vetting but reports to out. Dump pulls a
 * container out of a file or executable and writes it back as source.
 */
#include "tools/corvane-script/script_tool.h"

#include "core/pe_image.h"
#include "core/script_container.h"
#include "tools/corvane-script/diagnostic_output.h"
#include "tools/corvane-script/resource_folder.h"
#include "tools/corvane-script/script_check.h"
#include "tools/corvane-script/source_compiler.h"
#include "tools/corvane-script/source_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace corvane::authoring {
namespace {

// Printed to out for --help and to err, with exit code 2, when no arguments are given.
constexpr std::string_view kUsage =
    "Usage:\n"
    "  corvane-script compile SOURCE -o OUTPUT [--engine ENGINE.exe]\n"
    "                         [--resource DIR] [--no-check]\n"
    "      Compiles script source into a script container. With --engine, OUTPUT\n"
    "      is ENGINE.exe up to the end of its image (what follows the image, such\n"
    "      as a symbol table or an old container, is dropped) and then the\n"
    "      container. The engine's validator checks the script first: a script it\n"
    "      refuses is reported as FILE:LINE: message and nothing is written, unless\n"
    "      --no-check is given. Warnings do not stop the build. --resource names the\n"
    "      folder of the setup resource, where the dialog files are looked for.\n"
    "  corvane-script check SOURCE [--resource DIR] [--format=text|json]\n"
    "      Only the checks of compile, reported on standard output.\n"
    "  corvane-script dump INPUT [-o OUTPUT]\n"
    "      Writes the script of a container, or of an executable carrying one, as\n"
    "      source that compiles back to the same container; to standard output\n"
    "      unless -o is given.\n"
    "  corvane-script --help\n"
    "      Shows this text.\n"
    "\n"
    "Exit codes: 0 done; 1 faulty source, container or executable, or a script\n"
    "the engine would refuse; 2 wrong command line; 3 a file cannot be read or\n"
    "written.\n";

// Carries the process exit code alongside the message, so a failure deep in file handling chooses
// its own code without each caller mapping it.
class TToolFailure : public std::runtime_error {
public:
  TToolFailure(TExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  TExitCode Code() const { return code_; }

private:
  TExitCode code_;
};

// Filled by ParseArguments. command decides which options are accepted; check stays true unless
// compile gets --no-check, and json is set only by check's --format=json.
struct TOptions {
  std::string command;
  std::string input;
  std::optional<std::string> output;
  std::optional<std::string> engine;
  std::optional<std::string> resources;
  bool check = true;
  bool json = false;
};

[[noreturn]] void UsageError(const std::string& message) {
  // Every usage failure ends with the pointer to --help and exits with code 2.
  throw TToolFailure(kExitUsage, message + "\n(corvane-script --help shows the usage)");
}

constexpr std::string_view kFormatOption = "--format=";

// The options that take a file or folder name after them, and where it goes.
std::optional<std::string>* ValuedOption(TOptions& options, std::string_view argument) {
  // Returns a pointer to the field the following argument is stored in, or nullptr when the
  // argument is not a valued option for this command. -o is accepted by compile and dump, --engine
  // only by compile, and --resource by compile and check. Example: "check x -o y" gets nullptr,
  // falls through ReadFlag and is rejected as an unknown option.
  const bool compile = options.command == "compile";
  if ((argument == "-o" || argument == "--output") && options.command != "check") {
    return &options.output;
  }
  if (argument == "--engine" && compile) {
    return &options.engine;
  }
  if (argument == "--resource" && options.command != "dump") {
    return &options.resources;
  }
  return nullptr;
}

// Flags and --format=; false when argument is none of them.
bool ReadFlag(TOptions& options, const std::string& argument) {
  // Each flag belongs to one command; for any other command it returns false and ParseArguments
  // reports it as an unknown option.
  if (argument == "--no-check" && options.command == "compile") {
    options.check = false;
    return true;
  }
  // A later --format= overrides an earlier one, since no repeat check is made here.
  if (argument.starts_with(kFormatOption) && options.command == "check") {
    const std::string_view format = std::string_view(argument).substr(kFormatOption.size());
    if (format != "text" && format != "json") {
      UsageError("unknown format \"" + std::string(format) + "\"; the formats are text and json");
    }
    options.json = format == "json";
    return true;
  }
  return false;
}

TOptions ParseArguments(const std::vector<std::string>& arguments) {
  TOptions options;
  // Requires a non-empty arguments vector; RunScriptTool returns before parsing when it is empty.
  options.command = arguments.front();
  if (options.command != "compile" && options.command != "check" && options.command != "dump") {
    UsageError("unknown command \"" + options.command + "\"; the commands are compile, check and dump");
  }
  std::optional<std::string> input;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (std::optional<std::string>* target = ValuedOption(options, argument)) {
      if (i + 1 == arguments.size()) {
        UsageError(argument + " needs a file name after it");
      }
      // Repeating a valued option is refused rather than letting the last one win.
      if (*target) {
        UsageError(argument + " is given twice");
      }
      *target = arguments[++i];
    } else if (ReadFlag(options, argument)) {
      continue;
    } else if (argument.size() > 1 && argument.front() == '-') {
      UsageError("unknown option \"" + argument + "\" for " + options.command);
    } else if (input) {
      UsageError(options.command + " takes one input file; \"" + argument + "\" is one too many");
    } else {
      input = argument;
    }
  }
  if (!input) {
    UsageError(options.command + " needs an input file");
  }
  // dump may omit -o and write to standard output, but compile always needs a file to write.
  if (options.command == "compile" && !options.output) {
    UsageError("compile needs -o OUTPUT");
  }
  options.input = *input;
  return options;
}

std::string ReadFile(const std::string& path) {
  // Opening at the end makes tellg() the file size, which sizes the buffer before seeking back to
  // read it whole. Any failure exits with code 3.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    throw TToolFailure(kExitFileError, path + ": cannot be opened for reading");
  }
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    throw TToolFailure(kExitFileError, path + ": cannot be read");
  }
  return bytes;
}

// A failed write leaves no half-written file behind.
void WriteFile(const std::string& path, std::string_view bytes) {
  // close() flushes, so the stream state checked afterwards also covers errors in the final write;
  // only then is the partial file removed.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw TToolFailure(kExitFileError, path + ": cannot be opened for writing");
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::remove(path.c_str());
    throw TToolFailure(kExitFileError, path + ": cannot be written");
  }
}

// Views the same bytes without copying, so the span is valid only while text lives.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The source compiled, with each command's source line.
TCompiledSource CompileInput(const TOptions& options, const std::string& source) {
  try {
    return CompileSourceWithLines(source, options.input);
  } catch (const TSourceError& error) {
    // what() already holds the file:line prefix from TSourceError, so nothing is added here.
    throw TToolFailure(kExitBadInput, error.what());
  }
}

std::string ContainerBytes(const TOptions& options, const TScriptContainer& script) {
  try {
    return script.Serialize();
  } catch (const TContainerError& error) {
    // A container that cannot be serialized is faulty input (exit code 1), reported against the
    // source file.
    throw TToolFailure(kExitBadInput, options.input + ": " + error.what());
  }
}

std::vector<TDiagnostic> Diagnose(const TOptions& options, const TScriptContainer& script,
                                  const std::vector<std::size_t>& commandLines) {
  // The folder object lives in this function while CheckScript runs; a non-folder path is a file
  // error (exit code 3) rather than a warning.
  std::optional<TResourceFolder> resources;
  if (options.resources) {
    resources.emplace(*options.resources);
    if (!resources->IsFolder()) {
      throw TToolFailure(kExitFileError, *options.resources +
                                             ": not a folder (--resource names the folder "
                                             "of the setup resource)");
    }
  }
  return CheckScript(script, commandLines, resources ? &*resources : nullptr);
}

bool HasError(const std::vector<TDiagnostic>& diagnostics) {
  return std::ranges::any_of(diagnostics, [](const TDiagnostic& d) { return d.severity == TSeverity::Error; });
}

void Compile(const TOptions& options, std::ostream& err) {
  const std::string source = ReadFile(options.input);
  TCompiledSource compiled = CompileInput(options, source);
  const TScriptContainer script(std::move(compiled.sections));
  // Vetting runs before the engine is read and before anything is written, so a refused script
  // leaves no output file. Warnings are printed to err even when the build goes on.
  if (options.check) {
    const std::vector<TDiagnostic> diagnostics = Diagnose(options, script, compiled.commandLines);
    for (const TDiagnostic& diagnostic : diagnostics) {
      err << DiagnosticText(options.input, diagnostic) << "\n";
    }
    if (HasError(diagnostics)) {
      throw TToolFailure(kExitBadInput, *options.output +
                                            " not written: the engine would not run this script "
                                            "(--no-check writes it anyway)");
    }
  }
  std::string output;
  if (options.engine) {
    const std::string engine = ReadFile(*options.engine);
    // Data after the engine's image is dropped, so a container appended earlier is replaced rather
    // than stacked; nullopt means the file is not a usable executable.
    std::optional<std::string> image = ImageWithoutAppendedData(engine);
    if (!image) {
      throw TToolFailure(kExitBadInput, *options.engine + ": not a Windows executable, or cut short");
    }
    output = std::move(*image);
  }
  output += ContainerBytes(options, script);
  // The output is written only at the end, in one call, so no earlier failure leaves a file.
  WriteFile(*options.output, output);
}

// A fault that stops the compiler is reported like the validator's findings.
int Check(const TOptions& options, std::ostream& out) {
  const std::string source = ReadFile(options.input);
  std::vector<TDiagnostic> diagnostics;
  try {
    // A compiler fault becomes one Error diagnostic with no command index, so check reports it in
    // the chosen format instead of aborting. Failures from Diagnose, such as a bad --resource
    // folder, still propagate as TToolFailure.
    TCompiledSource compiled = CompileSourceWithLines(source, options.input);
    const TScriptContainer script(std::move(compiled.sections));
    diagnostics = Diagnose(options, script, compiled.commandLines);
  } catch (const TSourceError& error) {
    diagnostics.push_back({TSeverity::Error, error.Line(), std::nullopt, error.Message()});
  }
  if (options.json) {
    out << DiagnosticsJson(options.input, diagnostics);
  } else {
    for (const TDiagnostic& diagnostic : diagnostics) {
      out << DiagnosticText(options.input, diagnostic) << "\n";
    }
  }
  // Warnings alone still exit 0.
  return HasError(diagnostics) ? kExitBadInput : kExitOk;
}

void Dump(const TOptions& options, std::ostream& out, std::ostream& err) {
  const std::string bytes = ReadFile(options.input);
  std::string_view container = bytes;
  // An executable is recognised only by its leading "MZ"; any other input is parsed as a bare
  // container.
  const bool executable = container.starts_with("MZ");
  if (executable) {
    const std::optional<std::string_view> appended = AppendedData(AsBytes(bytes));
    if (!appended) {
      throw TToolFailure(kExitBadInput, options.input + ": not a Windows executable, or cut short");
    }
    // Distinguishes an executable with nothing appended from one that cannot be read as an
    // executable at all.
    if (appended->empty()) {
      throw TToolFailure(kExitBadInput, options.input + ": the executable carries no script container");
    }
    container = *appended;
  }
  std::optional<TScriptContainer> parsed;
  try {
    parsed = TScriptContainer::Parse(container);
  } catch (const TContainerError& error) {
    throw TToolFailure(kExitBadInput,
                       options.input + ": " +
                           (executable ? "the data after the executable image is not a script container: " : "") +
                           error.what());
  }
  const std::string source = WriteSource(parsed->Sections());
  // Re-serializing and comparing shows whether the dump round-trips byte for byte. A mismatch is
  // only a note on err; the source is still written.
  if (parsed->Serialize() != container) {
    err << options.input
        << ": note: the container is not written the way compile writes one "
           "(line ends, spelling of numbers or TRUE, or data after its last section); "
           "the source compiles to the tidied form\n";
  }
  if (options.output) {
    WriteFile(*options.output, source);
  } else {
    out << source;
  }
}

}  // namespace

int RunScriptTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // --help or -h anywhere wins over everything else, including an otherwise invalid command line.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return kExitOk;
    }
  }
  if (arguments.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  try {
    const TOptions options = ParseArguments(arguments);
    if (options.command == "check") {
      // check returns its own exit code (0 or 1); compile and dump reach kExitOk only when nothing
      // was thrown.
      return Check(options, out);
    }
    if (options.command == "compile") {
      Compile(options, err);
    } else {
      Dump(options, out, err);
    }
    return kExitOk;
  } catch (const TToolFailure& failure) {
    err << "corvane-script: " << failure.what() << "\n";
    return failure.Code();
  }
}

}  // namespace corvane::authoring
