/*
 * Implements the "Read Registry", "Check Registry", "Delete Registry" and "Get INI File Settings"
 * commands, each taking its inputs from numbered lines of the run and, except the delete, storing
 * one result. ReadNamedValue turns a root code and key and value lines into a registry read
 * through the run's host. RegistryAnswer turns that read into text. RegistryValueText blanks the
 * marker words, so "Read Registry" stores empty text where "Check Registry" stores a marker. Only
 * the INI command uses the services, which its registered lambda captures by reference.
 */
#include "actions/registry_commands.h"

#include <array>
#include <cstdint>

#include "actions/ini_text.h"
#include "core/path_text.h"
#include "core/text_rules.h"
#include "script/command_table.h"
#include "script/result_forms.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kNoKey = "NO$KEY";
constexpr std::string_view kNoValue = "NO$VALUE";
constexpr std::string_view kUnknownType = "UNKNOWN$TYPE";
constexpr std::string_view kBinaryValue = "BINARY$VALUE";
constexpr std::string_view kReadError = "READ$ERROR";

// Compares the whole answer with each of the five markers, so a found string whose text equals a
// marker word is blanked by RegistryValueText as well.
bool IsMarkerWord(std::string_view answer) {
  constexpr std::array kMarkers{kNoKey, kNoValue, kUnknownType, kBinaryValue, kReadError};
  for (std::string_view marker : kMarkers) {
    if (answer == marker) return true;
  }
  return false;
}

// The value that lines 2 to 4 name; a root code outside the table opens no key.
TRegistryRead ReadNamedValue(TRunContext& run) {
  const std::optional<TRegistryRoot> root = RegistryRootOfCode(ReadInteger(run.Line(2)));
  // A root that cannot be resolved is reported as NoKey, so "Check Registry" stores NO$KEY and
  // "Read Registry" stores empty text.
  if (!root) return {TRegistryReadStatus::NoKey, {}};
  return run.Host().registry.Read({*root, run.NormalisedLine(3)}, run.NormalisedLine(4));
}

void ReadRegistryCommand(TRunContext& run) { StorePlainResult(run, 1, RegistryValueText(ReadNamedValue(run))); }

void CheckRegistryCommand(TRunContext& run) { StorePlainResult(run, 1, RegistryAnswer(ReadNamedValue(run))); }

void DeleteRegistryCommand(TRunContext& run) {
  const std::optional<int> code = ParseDecimalInteger(run.Line(1));
  const std::optional<TRegistryRoot> root = code ? RegistryRootOfCode(*code) : std::nullopt;
  // With no root the command deletes nothing and stores no result.
  if (!root) return;
  const TRegistryKeyPath key{*root, run.NormalisedLine(2)};
  if (IsTrue(run.Line(4))) {
    run.Host().registry.DeleteKey(key);
  } else {
    run.Host().registry.DeleteValue(key, run.NormalisedLine(3));
  }
}

void GetIniFileSettingsCommand(TRunContext& run, TRegistryCommandServices& services) {
  std::string path = run.NormalisedLine(2);
  // A bare file name such as "setup.ini" is looked up in the Windows shell folder, which gets a
  // backslash added between the folder and the name.
  if (FolderPart(path).empty()) {
    path = WithTrailingBackslash(services.shellFolders.Path(TShellFolder::Windows)) + path;
  }
  // A file that cannot be read counts as empty content, so what is stored is whatever IniValue
  // gives for empty text.
  const std::string content = services.files.ReadWholeFile(path).value_or("");
  StorePlainResult(run, 1, IniValue(content, run.NormalisedLine(3), run.NormalisedLine(4)));
}

}  // namespace

std::optional<TRegistryRoot> RegistryRootOfCode(int code) {
  // The position in this array is the script's root code, from 0 for ClassesRoot to 4 for
  // CurrentConfig; reordering it changes which root every script names.
  constexpr std::array kRoots{TRegistryRoot::ClassesRoot, TRegistryRoot::CurrentUser, TRegistryRoot::LocalMachine,
                              TRegistryRoot::Users, TRegistryRoot::CurrentConfig};
  // Negative codes and codes of 5 or more give no root.
  if (code < 0 || code >= static_cast<int>(kRoots.size())) return std::nullopt;
  return kRoots[static_cast<std::size_t>(code)];
}

std::string RegistryAnswer(const TRegistryRead& read) {
  // Every status other than Found returns its marker at once; only Found goes on to the type
  // switch.
  switch (read.status) {
    case TRegistryReadStatus::NoKey:
      return std::string(kNoKey);
    case TRegistryReadStatus::NoValue:
      return std::string(kNoValue);
    case TRegistryReadStatus::ReadError:
      return std::string(kReadError);
    case TRegistryReadStatus::Found:
      break;
  }
  switch (read.value.Type()) {
    case TRegistryType::String:
    case TRegistryType::ExpandString:
      return read.value.Text();
    case TRegistryType::Number32:
      // Only the low 32 bits are kept and read as signed, so 4294967295 stores "-1".
      return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(read.value.Number())));
    case TRegistryType::Binary:
      return std::string(kBinaryValue);
    // These types break out of the switch, and the function then stores UNKNOWN$TYPE.
    case TRegistryType::MultiString:
    case TRegistryType::Number64:
    case TRegistryType::Other:
      break;
  }
  return std::string(kUnknownType);
}

std::string RegistryValueText(const TRegistryRead& read) {
  std::string answer = RegistryAnswer(read);
  return IsMarkerWord(answer) ? std::string() : answer;
}

void RegisterRegistryCommands(TCommandTable& table, TRegistryCommandServices& services) {
  table.Register(TCommand::ReadRegistry, ReadRegistryCommand);
  table.Register(TCommand::CheckRegistry, CheckRegistryCommand);
  table.Register(TCommand::DeleteRegistry, DeleteRegistryCommand);
  table.Register(TCommand::GetIniFileSettings, [&services](TRunContext& run) { GetIniFileSettingsCommand(run, services); });
}

}  // namespace corvane
