/*
 * Works out which product instance a setup run targets and seeds the run's variables from it.
 * DetectInstance takes the identity from the script container once, lets an instance file beside
 * the engine override it, and defines the bootstrap variables. It then asks Windows Installer
 * whether the product is installed in this revision (maintenance) or another (upgrade), and either
 * restores saved selections and properties or applies first-install defaults. Transform swaps in
 * new GUIDs and reruns detection, PreparePatch loads the installed instance's cached state, and
 * BeforeCommand recomputes UNINSTALLLINK from ALLUSERS.
 */
#include "installer/product_instance.h"

#include <vector>

#include "core/path_text.h"
#include "core/script_container.h"
#include "core/text_lines.h"
#include "core/text_rules.h"
#include "dialogs/feature_selections.h"
#include "dialogs/run_feature_variables.h"
#include "script/command_table.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kPhaseBootstrap = "Bootstrap";
constexpr std::string_view kPhaseInitialization = "Initialization";
constexpr std::string_view kApplicationDataName = "Application Data\\";
// Installation data fetched on demand, kept in the maintenance folder.
constexpr int kMediaLayoutOnDemand = 2;
// The setup's marker looked for in the source folder: the uninstall link is
// whatever the registration wrote.
constexpr int kMediaLayoutMarker = 3;

std::string ParentFolder(std::string_view folder) {
  // The trailing backslash goes first, so FolderPart cuts off the last folder name rather than an
  // empty name after the final backslash.
  return WithTrailingBackslash(FolderPart(WithoutTrailingBackslash(folder)));
}

TRegistryRoot RootOf(TInstanceScope scope) {
  return scope == TInstanceScope::AllUsers ? TRegistryRoot::LocalMachine : TRegistryRoot::CurrentUser;
}

}  // namespace

TProductInstance::TProductInstance(TSetupSystem system, TInstallerApi& installer, TFeatureModel& model)
    : system_(system), installer_(installer), model_(model) {}

std::string UnquotedProgram(std::string text) {
  const std::size_t first = text.find('"');
  if (first == std::string::npos) return text;
  text.erase(first, 1);
  const std::size_t next = text.find('"', first);
  if (next != std::string::npos) text.erase(next);
  return text;
}

void TProductInstance::ClearComponents() { model_.Clear(); }

std::string TProductInstance::ProductName() const { return identity_.productName; }

void TProductInstance::DefinePredefinedComponent() { model_.Define(kPredefinedComponent, "", true); }

std::string TProductInstance::ApplicationDataFolder(TInstanceScope scope) const {
  // On the 9x family, both scopes share the common program files folder; on NT, the folder is
  // "Application Data\" in the parent of the scope's desktop.
  if (!system_.facts.IsNtFamily())
    return WithTrailingBackslash(system_.shellFolders.Path(TShellFolder::CommonProgramFiles));
  const TShellFolder desktop = scope == TInstanceScope::AllUsers ? TShellFolder::CommonDesktop : TShellFolder::Desktop;
  return ParentFolder(system_.shellFolders.Path(desktop)) + std::string(kApplicationDataName);
}

std::string TProductInstance::MaintenanceFolder(TInstanceScope scope) const {
  // Depends on the revision code, so it changes once Transform assigns a new one.
  return ApplicationDataFolder(scope) + identity_.revisionCode + "\\";
}

TInstanceScope TProductInstance::DefaultScope() const {
  // All users only for an administrator on the NT family; every other case is current user.
  return system_.facts.IsNtFamily() && system_.facts.IsAdministrator() ? TInstanceScope::AllUsers
                                                                       : TInstanceScope::CurrentUser;
}

TInstanceScope TProductInstance::ScopeOf(TRunContext& run) const {
  // A missing ALLUSERS counts as "", which is not true, so the scope is current user.
  return IsTrue(run.Store().Find("ALLUSERS").value_or("")) ? TInstanceScope::AllUsers : TInstanceScope::CurrentUser;
}

std::string TProductInstance::DefaultTargetFolder() const {
  // On NT without administrator rights, the product goes into the parent of the Documents folder
  // instead of Program Files.
  const bool programFiles = !system_.facts.IsNtFamily() || system_.facts.IsAdministrator();
  const std::string base = programFiles ? WithTrailingBackslash(system_.shellFolders.Path(TShellFolder::ProgramFiles))
                                        : ParentFolder(system_.shellFolders.Path(TShellFolder::Documents));
  return base + identity_.productName + "\\";
}

TProductInstance::TInstalledState TProductInstance::QueryInstalledState() {
  const TInstanceIdentity& identity = identity_;
  try {
    // Not installed leaves both flags false, which DetectInstance treats as a first installation.
    if (installer_.QueryProductState(identity.productCode) != kInstallStateDefault) return {};
    const TInstallerReply<std::string> packageCode = installer_.GetProductInfo(identity.productCode, "PackageCode");
    if (!packageCode.Succeeded()) return {};
    // needsUpgrade and maintenance are exact opposites here, so at most one of them is ever true.
    const bool needsUpgrade = !EqualIgnoringCase(packageCode.value, identity.revisionCode);
    return {needsUpgrade, !needsUpgrade};
  } catch (const std::exception&) {
    // No Windows Installer, or one that fails: a first installation.
    return {};
  }
}

bool TProductInstance::IsInstalled(const std::string& productCode) {
  return installer_.QueryProductState(productCode) == kInstallStateDefault;
}

void TProductInstance::DetectInstance(TRunContext& run) {
  TVariableStore& store = run.Store();
  const TContainerSections& sections = run.Container().Sections();
  // The container is read only on the first detection, so a rerun from Transform keeps the new
  // GUIDs unless an instance file overrides them.
  if (!identityKnown_) {
    identity_ = {sections.productCode, sections.revisionCode, sections.title};
    identityKnown_ = true;
  }
  const std::string enginePath = run.Host().system.EnginePath();
  const std::string engineFolder(FolderPart(enginePath));
  const std::string baseName = ExtractPathPart(enginePath, 1);

  const std::optional<std::string> instanceFile =
      system_.files.ReadWholeFile(engineFolder + std::string(kInstanceFileName));
  if (instanceFile) {
    const std::vector<std::string> lines = SplitTextLines(*instanceFile);
    std::string* fields[] = {&identity_.productCode, &identity_.revisionCode, &identity_.productName};
    // Lines fill productCode, revisionCode and productName in order; missing lines leave the rest
    // unchanged, and extra lines are ignored.
    for (std::size_t i = 0; i < lines.size() && i < std::size(fields); ++i)
      *fields[i] = lines[i];
  }
  store.Define("PRODUCTCODE", identity_.productCode, kPhaseBootstrap);
  store.Define("REVISIONCODE", identity_.revisionCode, kPhaseBootstrap);

  // Uses the default scope at bootstrap; BeforeCommand later replaces the link using ALLUSERS.
  const std::string defaultMaintenanceFolder = MaintenanceFolder(DefaultScope());
  store.Define("UNINSTALLLINK", defaultMaintenanceFolder + std::string(FileNamePart(enginePath)), kPhaseBootstrap);
  dataFolder_ = engineFolder + "data\\";
  // With the on-demand layout, data is taken from the maintenance folder, and the "data\" folder
  // beside the engine is kept as the offline source.
  if (sections.mediaLayout == kMediaLayoutOnDemand) {
    offlineSourceFolder_ = dataFolder_;
    dataFolder_ = defaultMaintenanceFolder;
  }
  store.Define("DATADIR", dataFolder_, kPhaseBootstrap);

  const TInstalledState installed = QueryInstalledState();
  store.Define("NEEDSUPGRADE", BooleanText(installed.needsUpgrade), kPhaseBootstrap);
  store.Define("MAINTENANCE", BooleanText(installed.maintenance), kPhaseBootstrap);
  if (installed.maintenance) {
    RestoreMaintenanceState(run, baseName);
  } else {
    ApplyFirstInstallDefaults(run);
  }
  // Example: with no instance file and the same revision installed, maintenance is true, so
  // NEWINSTANCE is true. With an instance file, it is always false.
  const bool newInstance = !instanceFile && (installed.maintenance || installed.needsUpgrade);
  store.Define("NEWINSTANCE", BooleanText(newInstance), kPhaseBootstrap);
}

void TProductInstance::LoadSavedSelections(TRunContext& run, const std::string& file) {
  const std::optional<std::string> selections = system_.files.ReadWholeFile(file);
  if (!selections) return;
  TRunFeatureVariables variables(run);
  ApplySelections(model_, ParseSelections(*selections), variables, TSelectionsLoad::Append);
  // The installed size becomes the size of the selection just loaded.
  model_.SetInstalledSize(model_.SelectedSize());
}

void TProductInstance::LoadRecordedProperties(TRunContext& run, const std::string& file) {
  if (const std::optional<std::string> properties = system_.files.ReadWholeFile(file)) {
    run.Engine().deferred.recordedProperties = SplitTextLines(*properties);
  }
}

void TProductInstance::RestoreMaintenanceState(TRunContext& run, const std::string& baseName) {
  const std::string currentUserFolder = MaintenanceFolder(TInstanceScope::CurrentUser);
  // The current-user folder wins when its .dat exists; otherwise the all-users folder is used
  // without checking it.
  const bool currentUser = system_.files.FileExists(currentUserFolder + baseName + ".dat");
  const std::string folder = currentUser ? currentUserFolder : MaintenanceFolder(TInstanceScope::AllUsers);
  LoadSavedSelections(run, folder + baseName + ".dat");
  LoadRecordedProperties(run, folder + baseName + ".par");
}

void TProductInstance::ApplyFirstInstallDefaults(TRunContext& run) {
  TVariableStore& store = run.Store();
  model_.ResetForFirstInstall();
  // Drops any properties recorded earlier, so a first installation starts without them.
  run.Engine().deferred.recordedProperties.clear();
  store.Define("TARGETDIR", DefaultTargetFolder(), kPhaseBootstrap);
  store.Define("STARTMENU", identity_.productName, kPhaseBootstrap);
  store.Define("ALLUSERS", BooleanText(DefaultScope() == TInstanceScope::AllUsers), kPhaseBootstrap);
}

void TProductInstance::PreparePatch(TRunContext& run) {
  // TITLE names the uninstall key; the current user's entry is read first, then the local
  // machine's.
  const std::string key = std::string(kUninstallKey) + run.Store().Find("TITLE").value_or("");
  std::string uninstall =
      ReadRegistryString(system_.registry, {TRegistryRoot::CurrentUser, key}, "UninstallString").value_or("");
  if (uninstall.empty()) {
    uninstall =
        ReadRegistryString(system_.registry, {TRegistryRoot::LocalMachine, key}, "UninstallString").value_or("");
  }
  const std::string program = UnquotedProgram(uninstall);
  // The name of the folder holding the uninstall program: "C:\\X\\Cache1\\setup.exe" gives
  // "Cache1". An empty or missing uninstall string gives an empty name and an early return.
  const std::string cacheName(FileNamePart(WithoutTrailingBackslash(FolderPart(program))));
  if (cacheName.empty()) return;
  const std::string baseName = ExtractPathPart(run.PackagePath(), 1);
  std::string cacheFolder = ApplicationDataFolder(TInstanceScope::CurrentUser) + cacheName + "\\";
  if (!system_.files.FileExists(cacheFolder + baseName + ".dat")) {
    cacheFolder = ApplicationDataFolder(TInstanceScope::AllUsers) + cacheName + "\\";
  }
  // The patch run stands for the installed instance: its selections replace
  // what this run seeded, the predefined component kept.
  if (system_.files.FileExists(cacheFolder + baseName + ".dat")) {
    model_.Clear();
    LoadSavedSelections(run, cacheFolder + baseName + ".dat");
    DefinePredefinedComponent();
  }
  // Recorded properties are loaded even when no selections file was found.
  LoadRecordedProperties(run, cacheFolder + baseName + ".par");
}

void TProductInstance::BeforeCommand(TRunContext& run) {
  TVariableStore& store = run.Store();
  const TInstanceScope scope = ScopeOf(run);
  std::string link;
  if (run.Container().Sections().mediaLayout == kMediaLayoutMarker) {
    // On the 9x family the uninstall key is read from the local machine, whatever the scope.
    const TRegistryRoot root = system_.facts.IsNtFamily() ? RootOf(scope) : TRegistryRoot::LocalMachine;
    const std::string key = std::string(kUninstallKey) + store.Find("TITLE").value_or("");
    link = UnquotedProgram(ReadRegistryString(system_.registry, {root, key}, "UninstallString").value_or(""));
  } else {
    link = MaintenanceFolder(scope) + std::string(FileNamePart(run.Host().system.EnginePath()));
  }
  // Defined under the Initialization phase, unlike the Bootstrap value DetectInstance gave.
  store.Define("UNINSTALLLINK", link, kPhaseInitialization);
}

void TProductInstance::Transform(TRunContext& run) {
  // Nothing happens unless NEWINSTANCE is true and no patch file sits beside the package.
  if (!IsTrue(run.Store().Find("NEWINSTANCE").value_or("")) ||
      system_.files.FileExists(PatchPathOf(run.PackagePath()))) {
    return;
  }
  identity_.productCode = system_.facts.NewGuid();
  identity_.revisionCode = system_.facts.NewGuid();
  newInstanceRequested_ = true;
  // Unless an instance file overrides the new GUIDs, the rerun defines PRODUCTCODE and
  // REVISIONCODE from them and recomputes the installed state and NEWINSTANCE for those codes.
  DetectInstance(run);
}

void RegisterInstanceCommands(TCommandTable& table, TProductInstance& instance) {
  // The lambdas capture instance by reference, so it must outlive the table.
  table.Register(TCommand::TransformInstance, [&instance](TRunContext& run) { instance.Transform(run); });
  table.Register(TCommand::IsMsiSetupInstalled, [&instance](TRunContext& run) {
    const bool installed = instance.IsInstalled(run.NormalisedLine(1));
    run.StoreResult(NamedVariable(run.Line(2)), BooleanText(installed));
  });
}

}  // namespace corvane
