/*
 * Assembles one script run. RunScript builds the installer binding, feature model, product
 * instance, command table, translator, language chooser, run initialiser and validator on its own
 * stack, each after the objects it borrows. It hands them to an interpreter and returns what Run
 * gives back. ExtractSetupResource unpacks an archive through TKelArchiveLibrary and reports only
 * success or failure.
 */
#include "platform/launcher/engine_run.h"

#include "core/message_table.h"
#include "core/script_container.h"
#include "dialogs/feature_model.h"
#include "installer/product_instance.h"
#include "launcher/command_line.h"
#include "launcher/language_choice.h"
#include "launcher/setup_translator.h"
#include "media/seven_zip_archive.h"
#include "platform/installer/win_installer_api.h"
#include "platform/launcher/engine_commands.h"
#include "platform/launcher/language_dialog.h"
#include "platform/media/kel_archive_library.h"
#include "platform/system/windows_system.h"
#include "script/interpreter.h"
#include "script/run_initialiser.h"
#include "script/validation/validator.h"

namespace corvane {
namespace {

// Variable names as the store will match them: by the system's letter case.
class TContainerValidator : public TScriptValidator {
public:
  explicit TContainerValidator(const TCaseMapping& letterCase) : letterCase_(letterCase) {}
  // Builds a fresh TKnownVariableSet on each call and reports only whether ValidateScript
  // succeeded; its details are dropped.
  bool Validate(const TScriptContainer& container) override {
    TKnownVariableSet names(letterCase_);
    return ValidateScript(container, names).Ok();
  }

private:
  // Borrowed. In RunScript it is system.letterCase, which outlives the validator.
  const TCaseMapping& letterCase_;
};

}  // namespace

int RunScript(const TScriptContainer& container, const TLaunchFacts& facts, const TMessageTable& messages,
              TWindowsSystem& system, dialogs::TDialogPool& pool) {
  TEngineContext engine(StartOptionsOf(facts.commandLine), system.letterCase);
  engine.messages = messages;
  // The installer keeps one external message handler per process, so two RunScript calls must not
  // overlap.
  TWinInstallerApi installer;
  TFeatureModel features(container.Sections().componentSizes);
  // Declared after features and installer because it keeps both. commands follows it for the same
  // reason.
  TProductInstance instance(system.SetupSystem(), installer, features);
  TEngineCommands commands(system, features, instance, installer, pool, facts.workFolder);
  TSetupTranslator translator(system.files, {facts.workFolder, container.Sections().title}, messages);
  TWinLanguagePrompt languagePrompt;
  // A maintenance run takes the language its product recorded in its cache.
  TSetupLanguageChooser chooser(
      system.files, languagePrompt,
      {facts.workFolder, facts.baseName, [&](TRunContext& run) { return instance.MaintenanceFolder(run); }},
      UserDefaultLanguage());
  TEngineRunInitialiser initialiser({.system = system.SetupSystem(), .product = instance, .language = &chooser});
  TContainerValidator validator(system.letterCase);
  // The instance and the wizard pages are hooks, so both follow the run from start to end.
  TInterpreter interpreter(engine, system.ScriptHost(), commands.Table(),
                           {.initialiser = initialiser,
                            .validator = &validator,
                            .translator = &translator,
                            .hooks = {&instance, &commands.Pages()}});
  // Once Run returns, the locals are destroyed in reverse: the interpreter first and the installer
  // binding last, after everything that used it.
  return interpreter.Run(container, facts.packagePath);
}

bool ExtractSetupResource(const std::string& archive, const std::string& destination) {
  TKelArchiveLibrary library;
  TArchiveExtraction extraction;
  extraction.archivePath = archive;
  extraction.destination = destination;
  extraction.overwriteAnswer = true;
  extraction.folderFlag = true;
  // Filled by the extraction but never read; only the bool reaches the caller.
  std::string errorText;
  return SevenZipExtractArchive(library, extraction, errorText);
}

}  // namespace corvane
