/*
 * Implements ten text, path, environment, version and temporary-file commands. Each one reads
 * numbered lines of the run, calls a helper or a service, and then either stores a result or
 * writes the value back to the line it came from. Registration captures references to the
 * services' members, including the generator, which lives inside the services struct itself; so
 * the struct, not only the things it refers to, must outlive the command table.
 */
#include "actions/string_commands.h"

#include "actions/string_text.h"
#include "actions/version_compare.h"
#include "core/path_text.h"
#include "core/text_rules.h"
#include "script/command_table.h"
#include "script/result_forms.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kTemporaryFilePrefix = "kel";

void ParseStringCommand(TRunContext& run, const TCaseMapping& caseMapping) {
  const std::string source = run.NormalisedLine(1);
  const std::string pattern = run.NormalisedLine(2);
  const int mode = ReadInteger(run.Line(5));
  TStringParts parts = ParseString(source, pattern, mode, IsTrue(run.Line(7)), caseMapping);
  // Trimming happens after the split, so blanks still count when positions and counts are worked
  // out.
  if (IsTrue(run.Line(6))) {
    parts = {TrimBlanks(parts.first), TrimBlanks(parts.second)};
  }
  StorePlainResult(run, 3, parts.first);
  StorePlainResult(run, 4, parts.second);
}

void ReplaceStringCommand(TRunContext& run, const TCaseMapping& caseMapping) {
  const std::string value = ReadInPlace(run, 1);
  StoreNamedResult(run, 1,
                   ReplaceString(value, run.SubstitutedLine(2), run.SubstitutedLine(3), IsTrue(run.Line(4)),
                                 IsTrue(run.Line(5)), caseMapping));
}

void ConvertCaseCommand(TRunContext& run, const TCaseMapping& caseMapping) {
  const std::string value = run.Store().SubstituteNormalised(ReadInPlace(run, 1));
  WriteInPlace(run, 1, IsTrue(run.Line(2)) ? caseMapping.Upper(value) : caseMapping.Lower(value));
}

void ConvertPathCommand(TRunContext& run, TFileSystem& files) {
  const std::string path = run.Store().SubstituteNormalised(ReadInPlace(run, 1));
  if (IsTrue(run.Line(2))) {
    WriteInPlace(run, 1, files.ShortPath(path));
    return;
  }
  WriteInPlace(run, 1, LongPathForm(path, [&files](const std::string& entry) { return files.EntryName(entry); }));
}

void ExtractPathCommand(TRunContext& run) {
  const std::string path = run.Store().SubstituteNormalised(ReadInPlace(run, 1));
  WriteInPlace(run, 1, ExtractPathPart(path, ReadInteger(run.Line(2))));
}

void MathematicsCommand(TRunContext& run, TMathGenerator& generator) {
  StorePlainResult(run, 4, Calculate(run.SubstitutedLine(1), run.SubstitutedLine(2), run.Line(3), generator));
}

void GetEnvironmentCommand(TRunContext& run, TSystemFacts& facts) {
  // The name is wrapped in percent signs, so "TEMP" is expanded as "%TEMP%".
  StoreNamedResult(run, 2, facts.ExpandEnvironment("%" + run.SubstitutedLine(1) + "%"));
}

void GetFileVersionCommand(TRunContext& run, TFileSystem& files) {
  StoreNamedResult(run, 2, VersionText(files.FileVersion(run.NormalisedLine(1))));
}

void CheckFileVersionCommand(TRunContext& run, TFileSystem& files) {
  const TVersionNumbers version = VersionNumbers(files.FileVersion(run.NormalisedLine(2)));
  const TVersionNumbers reference = IsTrue(run.Line(3)) ? VersionNumbers(files.FileVersion(run.NormalisedLine(4)))
                                                        : ParseVersionText(run.SubstitutedLine(5));
  StorePlainResult(run, 1, BooleanText(IsNewerVersion(version, reference)));
}

void GetTemporaryFileCommand(TRunContext& run, TFileSystem& files) {
  const std::optional<std::string> path =
      files.CreateTemporaryFile(files.TemporaryFolder(), std::string(kTemporaryFilePrefix));
  // When the temporary file cannot be created, an empty path is stored.
  StoreNamedResult(run, 1, path.value_or(""));
}

}  // namespace

void RegisterStringCommands(TCommandTable& table, TStringCommandServices& services) {
  // These locals refer into services, and the lambdas capture those references.
  const TCaseMapping& letterCase = services.letterCase;
  TFileSystem& files = services.files;
  TSystemFacts& facts = services.facts;
  TMathGenerator& generator = services.generator;
  table.Register(TCommand::ParseString, [&letterCase](TRunContext& run) { ParseStringCommand(run, letterCase); });
  table.Register(TCommand::ReplaceString, [&letterCase](TRunContext& run) { ReplaceStringCommand(run, letterCase); });
  table.Register(TCommand::ConvertCase, [&letterCase](TRunContext& run) { ConvertCaseCommand(run, letterCase); });
  table.Register(TCommand::ConvertPath, [&files](TRunContext& run) { ConvertPathCommand(run, files); });
  // "Extract Path" needs no service, so the plain function is registered.
  table.Register(TCommand::ExtractPath, ExtractPathCommand);
  table.Register(TCommand::Mathematics, [&generator](TRunContext& run) { MathematicsCommand(run, generator); });
  table.Register(TCommand::GetEnvironment, [&facts](TRunContext& run) { GetEnvironmentCommand(run, facts); });
  table.Register(TCommand::GetFileVersion, [&files](TRunContext& run) { GetFileVersionCommand(run, files); });
  table.Register(TCommand::CheckFileVersion, [&files](TRunContext& run) { CheckFileVersionCommand(run, files); });
  table.Register(TCommand::GetTemporaryFile, [&files](TRunContext& run) { GetTemporaryFileCommand(run, files); });
}

}  // namespace corvane
