/*
 * Sets up the variable store for a run in two steps. Prepare clears it, defines the values that
 * instance detection reads and runs that detection. Complete checks that a package or its patch
 * exists, defines the initialization variables, prepares a patch, removes the resume entry, lets a
 * chooser pick the language and applies the start options' overrides. A false from Complete means
 * the run cannot go on.
 */
#include "script/run_initialiser.h"

#include "core/script_container.h"
#include "core/text_rules.h"
#include "script/core_commands.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kPhasePreInitialization = "Pre-Initialization";
constexpr std::string_view kPhaseInitialization = "Initialization";

// "C:\a\b.exe" -> "C:\a\" and "b.exe"; a bare name has no folder.
std::string FolderOf(std::string_view path) {
  // slash + 1 keeps the trailing backslash, so "C:\a\b.exe" gives the 5-character "C:\a\", and
  // FileNameOf takes what follows it.
  const std::size_t slash = path.find_last_of('\\');
  return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}
std::string FileNameOf(std::string_view path) { return std::string(path.substr(FolderOf(path).size())); }

std::string RegisteredValue(TSetupSystem& system, const std::string& value) {
  // The key depends on the system family: NT-family systems are read under "Windows NT", the
  // others under "Windows".
  const std::string key = std::string("SOFTWARE\\Microsoft\\") +
                          (system.facts.IsNtFamily() ? "Windows NT" : "Windows") + "\\CurrentVersion\\";
  // A missing or unreadable value becomes empty text.
  return ReadRegistryString(system.registry, {TRegistryRoot::LocalMachine, key}, value).value_or("");
}

}  // namespace

void InjectOverrides(TVariableStore& store, const std::vector<std::pair<std::string, std::string>>& overrides) {
  for (const auto& [name, value] : overrides) {
    // Each name is upper-cased first, so "silent" and "SILENT" reach the same variable.
    const std::string upperName = store.UpperName(name);
    if (store.Exists(upperName)) {
      store.Set(upperName, value, kPhaseInjectOverride);
    } else {
      store.Define(upperName, value, kPhaseInjectOverride);
    }
  }
}

std::string PatchPathOf(std::string_view packagePath) {
  const std::size_t dot = packagePath.rfind('.');
  const std::size_t slash = packagePath.find_last_of('\\');
  // A dot counts only after the last backslash: "C:\x\setup.msi" becomes "C:\x\setup.msp", and
  // "C:\a.b\setup" becomes "C:\a.b\setup.msp".
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(hasExtension ? packagePath.substr(0, dot) : packagePath) + ".msp";
}

void TEngineRunInitialiser::Prepare(TRunContext& run) {
  TVariableStore& store = run.Store();
  const std::string& title = run.Container().Sections().title;
  // Clearing the store and the product's components first keeps nothing from an earlier run.
  store.Clear();
  parts_.product.ClearComponents();

  // The instance logic reads these: maintenance keeps them, a first install
  // replaces them with its defaults.
  store.Define("TARGETDIR", "", kPhasePreInitialization);
  store.Define("STARTMENU", title, kPhasePreInitialization);
  const bool allUsers = parts_.system.facts.IsNtFamily() && parts_.system.facts.IsAdministrator();
  store.Define("ALLUSERS", BooleanText(allUsers), kPhasePreInitialization);

  parts_.product.DetectInstance(run);

  TDeferredRecords& deferred = run.Engine().deferred;
  // The deferred shortcut and ProgID texts are emptied so none from an earlier run carries into
  // this one.
  deferred.shortcutTexts.clear();
  deferred.progIdTexts.clear();
}

bool TEngineRunInitialiser::Complete(TRunContext& run) {
  TSetupSystem& system = parts_.system;
  const std::string patchPath = PatchPathOf(run.PackagePath());
  const bool havePatch = system.files.FileExists(patchPath);
  // The run needs either the patch beside the package or the package itself; with neither,
  // Complete fails before any initialization variable is defined.
  if (!havePatch && !system.files.FileExists(run.PackagePath())) {
    return false;
  }

  parts_.product.DefinePredefinedComponent();
  const std::string owner = RegisteredValue(system, "RegisteredOwner");
  const std::string company = RegisteredValue(system, "RegisteredOrganization");
  DefineInitializationVariables(run, owner, company);

  if (havePatch) {
    parts_.product.PreparePatch(run);
  }
  RemoveResumeEntry(run);
  run.Engine().deferred.RecordInitialActivations(run.Container());

  TVariableStore& store = run.Store();
  store.Define("LANGUAGE", "", kPhaseInitialization);
  if (parts_.language != nullptr) {
    const std::optional<std::string> language = parts_.language->ChooseLanguage(run);
    // A chooser that returns no language makes Complete fail, so the run does not go on.
    if (!language) {
      return false;
    }
    store.Define("LANGUAGE", *language, kPhaseInitialization);
  }

  // Overrides come last, so a value given at start replaces any initialization value defined
  // above.
  InjectOverrides(store, run.Engine().options.overrides);
  return true;
}

void TEngineRunInitialiser::DefineInitializationVariables(TRunContext& run, const std::string& owner,
                                                          const std::string& company) {
  TVariableStore& store = run.Store();
  TSetupSystem& system = parts_.system;
  const TStartOptions& options = run.Engine().options;
  const std::string enginePath = run.Host().system.EnginePath();
  const std::string engineFolder = FolderOf(enginePath);
  const std::string selfExtractor = system.letterCase.Lower(options.selfExtractorPath);
  // Each pair is defined in this order under the Initialization phase; USERNAME and USERCOMPANY
  // take the registered owner and organisation, EXEDIR and ROOTDIR the engine's folder, and
  // SUPPORTDIR the package's folder.
  const std::pair<std::string_view, std::string> variables[] = {
      {"NOBRAND", ""},
      {"SELECTED", "0"},
      {"WINDOWHANDLE", "0"},
      {"EXEFILE", enginePath},
      {"EXEDIR", engineFolder},
      {"PROGRESSTEXT", ""},
      {"PROGRESSMODE", ""},
      {"ABORT", "FALSE"},
      {"PROGRESS", "0"},
      {"LASTERROR", ""},
      {"LICENSE", "FALSE"},
      {"USERNAME", owner},
      {"USERCOMPANY", company},
      {"REBOOTCOMPUTER", "FALSE"},
      {"RUNAPP", "TRUE"},
      {"WIZARD", "NEXT"},
      {"VERSION", system.facts.EngineVersion().Text()},
      {"SILENT", BooleanText(options.silent)},
      {"LOGGED", options.logPath},
      {"CMDLINE", options.argumentsText},
      {"SFXPATH", FolderOf(selfExtractor)},
      {"SFXFILE", FileNameOf(selfExtractor)},
      {"COMPLETE", "TRUE"},
      {"MINIMUM", "FALSE"},
      {"PERSONALIZED", "FALSE"},
      {"MODIFY", "TRUE"},
      {"REPAIR", "FALSE"},
      {"REMOVE", "FALSE"},
      {"ROOTDIR", engineFolder},
      {"TITLE", parts_.product.ProductName()},
      {"COMPANY", run.Container().Sections().support.publisher},
      {"ADVERTISE", "FALSE"},
      {"DATE", run.Host().system.CurrentDate()},
      {"TIME", run.Host().system.CurrentTime()},
      {"TEMPDIR", system.files.TemporaryFolder()},
      {"SUPPORTDIR", FolderOf(run.PackagePath())},
      {"MSIFILE", run.PackagePath()},
  };
  for (const auto& [name, value] : variables) {
    store.Define(name, value, kPhaseInitialization);
  }
}

void TEngineRunInitialiser::RemoveResumeEntry(TRunContext& run) {
  const std::string name = ResumeValueName(run.Store().Find("PRODUCTCODE").value_or(""));
  // An empty name means there is no value to delete.
  if (name.empty()) {
    return;
  }
  // The value is deleted from the Run key of both the current user and the local machine.
  parts_.system.registry.DeleteValue({TRegistryRoot::CurrentUser, kRunKey}, name);
  parts_.system.registry.DeleteValue({TRegistryRoot::LocalMachine, kRunKey}, name);
}

}  // namespace corvane
