/*
 * Registers the commands whose changes are recorded as named values for a later stage instead of
 * being made at once. Each command's table row says which script lines are translated and which
 * lines feed numbered parameters. When a command runs, RecordDeferredCommand prepares the
 * translated texts, adds shortcut or ProgID texts where the row asks for them, and records an
 * "A<header>" marker. It then records one "P<header>_<digit>" value per parameter. Commands that
 * install from media first check the media folder in the on-demand layout, and when that check
 * fails the marker is recorded but no parameters are.
 */
#include "actions/deferred_changes.h"

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/script_error.h"
#include "script/command_table.h"
#include "script/media_step.h"
#include "script/run_context.h"

namespace corvane {
namespace {

// A script line whose text may be translated, with the slot passed to the run's Translation
// lookup.
struct TTranslatableLine {
  std::size_t line;
  int slot;
};

// The script line that gives the value recorded under the parameter number digit.
struct TParameterSource {
  int digit;
  std::size_t line;
};

enum class TAlsoRecorded { Nothing, ShortcutText, ProgIdText, MediaStep };

// One row of the table: the lines to translate, the parameter sources, and any extra record the
// command adds.
struct TDeferredCommand {
  TCommand id;
  std::vector<TTranslatableLine> translatable;
  std::vector<TParameterSource> parameters;  // in ascending digit order
  TAlsoRecorded also = TAlsoRecorded::Nothing;
};

std::vector<TDeferredCommand> DeferredCommands() {
  const std::vector<TTranslatableLine> shortcutTexts = {{2, 1}, {4, 2}};
  const std::vector<TParameterSource> shortcutParameters = {{1, 3}, {2, 1}, {3, 5}, {4, 6}};
  const std::vector<TTranslatableLine> fileTypeTexts = {{1, 1}, {3, 2}};
  using enum TAlsoRecorded;
  using enum TCommand;
  return {
      {WriteRegistry, {}, {{1, 3}, {2, 4}, {3, 5}}},
      {CreateFileType, fileTypeTexts, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {AdvertisedFileType, fileTypeTexts, {}, ProgIdText},
      {CreateFolder, {}, {{1, 1}}},
      {CreateShortcut, shortcutTexts, shortcutParameters, ShortcutText},
      {AdvertisedShortcut, shortcutTexts, shortcutParameters, ShortcutText},
      {CopyMoveLocalFiles, {}, {{1, 1}, {2, 3}}},
      {DeleteFiles, {}, {{1, 1}}},
      {EditIniFile, {}, {{1, 1}, {2, 4}, {3, 5}, {4, 6}}},
      {SetEnvironment, {}, {{1, 2}}},
      {InstallFiles, {}, {{1, 3}}, MediaStep},
      {InstallAssembly, {}, {{1, 3}}, MediaStep},
      {ControlService, {{1, 1}}, {{1, 1}, {2, 2}}},
      {CreateOdbcDsn, {}, {}},
      {InstallOdbcDriver, {}, {{1, 4}}, MediaStep},
      {InstallService,
       {{4, 1}, {5, 2}, {6, 3}, {9, 4}, {10, 5}},
       {{1, 2}, {2, 4}, {3, 5}, {4, 9}, {5, 10}, {6, 13}, {7, 14}, {8, 15}, {9, 6}},
       MediaStep},
  };
}

// Every byte up to the space code counts, control characters included; the unsigned cast keeps
// bytes above 127 from turning negative and being counted.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Substituted, then, with a setup language, its translation substituted.
std::string PreparedText(TRunContext& run, const TTranslatableLine& translatable) {
  const std::string text = run.SubstitutedLine(translatable.line);
  const std::optional<std::string> translation = run.Translation(text, translatable.slot);
  // A translation is substituted again so variables inside it are expanded; without one, the
  // already substituted line is used.
  return translation ? run.Store().Substitute(*translation) : text;
}

bool MediaAvailable(TRunContext& run, TMediaStep& mediaStep) {
  const TScriptContainer& container = run.Container();
  const std::string& mediaFolder = container.MediaFolder(run.CommandIndex());
  // Only the on-demand layout with a media folder named for this command needs fetching; any other
  // case counts as available.
  if (container.Sections().mediaLayout != kMediaOnDemandLayout || mediaFolder.empty()) {
    return true;
  }
  return FetchMediaOrEndRun(run, mediaStep, mediaFolder);
}

void RecordDeferredCommand(TRunContext& run, const TDeferredCommand& command, TMediaStep& mediaStep) {
  // Keyed by line number so parameter lines can reuse the translated text instead of reading the
  // raw line again.
  std::map<std::size_t, std::string> prepared;
  for (const TTranslatableLine& translatable : command.translatable) {
    prepared[translatable.line] = PreparedText(run, translatable);
  }

  const std::string header = run.Container().CommandHeader(run.CommandIndex());
  // Every recorded name is built from the header, so a command without one cannot be recorded and
  // fails.
  if (header.empty()) {
    throw TScriptError(std::string(kMissingCommandHeader));
  }

  TDeferredRecords& records = run.Engine().deferred;
  const std::string parameterPrefix = "P" + header + "_";
  if (command.also == TAlsoRecorded::ShortcutText) {
    records.shortcutTexts.push_back({parameterPrefix + "1", ShortcutNameForm(prepared[2]), prepared[4]});
  } else if (command.also == TAlsoRecorded::ProgIdText) {
    records.progIdTexts.push_back({run.Line(1), prepared[1], prepared[3]});
  }

  // Recorded before the media check, so the marker exists even when media are missing and no
  // parameters follow.
  records.Record("A" + header, "TRUE");
  if (command.also == TAlsoRecorded::MediaStep && !MediaAvailable(run, mediaStep)) {
    return;
  }

  for (const TParameterSource& source : command.parameters) {
    const auto preparedLine = prepared.find(source.line);
    const std::string value = preparedLine != prepared.end() ? run.Store().SubstituteNormalised(preparedLine->second)
                                                             : run.NormalisedLine(source.line);
    records.Record(parameterPrefix + std::to_string(source.digit), value);
  }
}

}  // namespace

// Example: "  My App Long" takes "  My A", trims it to "My A" and gives "My A~1|  My App Long"; a
// name shorter than six characters uses all of it.
std::string ShortcutNameForm(std::string_view name) {
  std::string_view shortPart = name.substr(0, 6);
  while (!shortPart.empty() && IsBlankOrControl(shortPart.front())) {
    shortPart.remove_prefix(1);
  }
  while (!shortPart.empty() && IsBlankOrControl(shortPart.back())) {
    shortPart.remove_suffix(1);
  }
  return std::string(shortPart) + "~1|" + std::string(name);
}

void RegisterDeferredChangeCommands(TCommandTable& table, TMediaStep& mediaStep) {
  for (TDeferredCommand& command : DeferredCommands()) {
    const TCommand id = command.id;
    // Each row is moved into its own closure. mediaStep is captured by reference, so it must
    // outlive the table.
    table.Register(id, [command = std::move(command), &mediaStep](TRunContext& run) {
      RecordDeferredCommand(run, command, mediaStep);
    });
  }
}

}  // namespace corvane
