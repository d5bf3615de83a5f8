#include "platform/launcher/engine_run.h"

#include "actions/deferred_changes.h"
#include "actions/file_commands.h"
#include "actions/registry_commands.h"
#include "actions/string_commands.h"
#include "actions/system_settings.h"
#include "actions/unavailable_media_step.h"
#include "core/message_table.h"
#include "core/script_container.h"
#include "dialogs/feature_commands.h"
#include "installer/product_instance.h"
#include "launcher/command_line.h"
#include "launcher/language_choice.h"
#include "launcher/setup_translator.h"
#include "media/seven_zip_archive.h"
#include "platform/installer/win_installer_api.h"
#include "platform/launcher/language_dialog.h"
#include "platform/media/kel_archive_library.h"
#include "platform/media/windows_archive_commands.h"
#include "platform/windows_workers.h"
#include "script/command_table.h"
#include "script/core_commands.h"
#include "script/interpreter.h"
#include "script/run_initialiser.h"
#include "script/validation/validator.h"

namespace corvane {
namespace {

class TContainerValidator : public TScriptValidator {
public:
  bool Validate(const TScriptContainer& container) override { return ValidateScript(container).Ok(); }
};

}  // namespace

int RunScript(const TScriptContainer& container, const TLaunchFacts& facts, const TMessageTable& messages,
              TWindowsSystem& system) {
  TEngineContext engine(StartOptionsOf(facts.commandLine));
  engine.messages = messages;
  TStringCommandServices stringServices{system.letterCase, system.files, system.facts};
  TCommandTable commands;
  RegisterCoreCommands(commands);
  TWindowsArchiveCommands archiveCommands(commands, system.files);
  RegisterStringCommands(commands, stringServices);
  TRegistryCommandServices registryServices{system.files, system.shellFolders};
  RegisterRegistryCommands(commands, registryServices);
  TWindowsWorkerThreads workers;
  TFileCommandServices fileServices{system.files, workers};
  RegisterFileCommands(commands, fileServices);
  TSystemInfoServices systemInfoServices{system.files, system.shellFolders};
  RegisterSystemInfoCommands(commands, systemInfoServices);
  TUnavailableMediaStep mediaStep;
  RegisterDeferredChangeCommands(commands, mediaStep);
  TWinInstallerApi installer;
  TFeatureModel features(container.Sections().componentSizes);
  TProductInstance instance(system.SetupSystem(), installer, features);
  RegisterFeatureCommands(commands, features);
  RegisterInstanceCommands(commands, instance);
  TSetupTranslator translator(system.files, {facts.workFolder, container.Sections().title}, messages);
  TWinLanguagePrompt languagePrompt;
  // A maintenance run takes the language its product recorded in its cache.
  TSetupLanguageChooser chooser(
      system.files, languagePrompt,
      {facts.workFolder, facts.baseName, [&](TRunContext& run) { return instance.MaintenanceFolder(run); }},
      UserDefaultLanguage());
  TEngineRunInitialiser initialiser({.system = system.SetupSystem(), .product = instance, .language = &chooser});
  TContainerValidator validator;
  TInterpreter interpreter(
      engine, system.ScriptHost(), commands,
      {.initialiser = initialiser, .validator = &validator, .translator = &translator, .hooks = {&instance}});
  return interpreter.Run(container, facts.packagePath);
}

bool ExtractSetupResource(const std::string& archive, const std::string& destination) {
  TKelArchiveLibrary library;
  TArchiveExtraction extraction;
  extraction.archivePath = archive;
  extraction.destination = destination;
  extraction.overwriteAnswer = true;
  extraction.folderFlag = true;
  std::string errorText;
  return SevenZipExtractArchive(library, extraction, errorText);
}

}  // namespace corvane
