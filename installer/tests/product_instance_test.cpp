// Which instance a run belongs to, decided with a stand-in installer and a
// fake machine, through the run's whole start.
#include "installer/product_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialogs/feature_commands.h"
#include "installer/tests/mock_installer_api.h"
#include "script/tests/script_fixture.h"

namespace corvane {
namespace {

using ::testing::NiceMock;
using ::testing::Return;
using test::TLine;

constexpr const char* kProductCode = "{C0FFEE42-1111-2222-3333-444455556666}";
constexpr const char* kRevisionCode = "{AB12CD34-0000-0000-0000-000000000001}";
// Maintenance folders are the revision code's folder under the current user's Application Data or
// the public one.
constexpr const char* kUserMaintenance = R"(C:\Users\me\Application Data\{AB12CD34-0000-0000-0000-000000000001}\)";
constexpr const char* kAllUsersMaintenance =
    R"(C:\Users\Public\Application Data\{AB12CD34-0000-0000-0000-000000000001}\)";

// componentSizes holds name and size pairs: the predefined component of 1000 and two more of 200
// and 30. mediaLayout picks where DATADIR and the uninstall link come from, as the tests below
// show.
TContainerSections Product(int mediaLayout = 0) {
  TContainerSections sections;
  sections.productCode = kProductCode;
  sections.revisionCode = kRevisionCode;
  sections.title = "Acme Tools";
  sections.mediaLayout = mediaLayout;
  sections.componentSizes = {"ZOLT-PREDEF-COMPONENT", "1000", "Docs", "200", "Samples", "30"};
  return sections;
}

// A run started by the real initialiser over the real instance logic.
struct TInstanceRun {
  // Members are built in declaration order. So sections is set before model reads its
  // componentSizes, and runner, installer and model all exist before instance takes them.
  explicit TInstanceRun(TContainerSections containerSections = Product(), TStartOptions options = {})
      : runner(std::move(options)), sections(std::move(containerSections)), model(sections.componentSizes) {
    RegisterInstanceCommands(runner.commands, instance);
    RegisterFeatureCommands(runner.commands, model);
    // Keeps only the variables seen by the first Snapshot, so later commands cannot change what
    // Seen reports.
    runner.commands.Register("Snapshot", [this](TRunContext& run) {
      if (!firstSeen) firstSeen = run.Store().Variables();
    });
  }
  // Makes the installer report the given state for the product and, with success, the given
  // package code.
  void Installed(int state, std::string packageCode = kRevisionCode) {
    ON_CALL(installer, QueryProductState(kProductCode)).WillByDefault(Return(state));
    ON_CALL(installer, GetProductInfo(kProductCode, "PackageCode"))
        .WillByDefault(Return(TInstallerReply<std::string>{kInstallerSuccess, std::move(packageCode)}));
  }
  int Run(std::vector<TLine> lines = {{"Snapshot", {}}}) {
    const TScriptContainer container(test::MakeSections(lines, sections));
    // The instance is given as a hook and through the initialiser, so it takes part in the run's
    // start and around its commands.
    TInterpreter interpreter(runner.engine, runner.host, runner.commands,
                             {.initialiser = initialiser, .hooks = {&instance}});
    return interpreter.Run(container, test::kTestPackagePath);
  }
  // Returns <undefined> when the name was not seen or no Snapshot ran.
  std::string Seen(std::string_view name) const {
    for (const TVariable& variable : firstSeen.value_or(std::vector<TVariable>{})) {
      if (variable.name == name) return variable.value;
    }
    return "<undefined>";
  }
  std::vector<std::string> ComponentNames() const {
    std::vector<std::string> names;
    for (const TComponent& component : model.Components())
      names.push_back(component.name + "=" + component.state);
    return names;
  }

  test::TScriptRunner runner;
  TContainerSections sections;
  NiceMock<test::TMockInstallerApi> installer;
  TFeatureModel model;
  TProductInstance instance{runner.system, installer, model};
  TEngineRunInitialiser initialiser{{.system = runner.system, .product = instance}};
  std::optional<std::vector<TVariable>> firstSeen;
};

TEST(InstanceDetection, InstalledStateDecidesMaintenanceAndUpgrade) {
  struct Case {
    const char* name;
    int state;
    const char* packageCode;
    const char* needsUpgrade;
    const char* maintenance;
    const char* newInstance;
    const char* targetDir;
  } cases[] = {
      {"not installed", 2, kRevisionCode, "FALSE", "FALSE", "FALSE", R"(C:\Users\me\Acme Tools\)"},
      {"same package", 5, kRevisionCode, "FALSE", "TRUE", "TRUE", ""},
      {"same package, other case", 5, "{ab12cd34-0000-0000-0000-000000000001}", "FALSE", "TRUE", "TRUE", ""},
      {"other package", 5, "{99999999-0000-0000-0000-000000000001}", "TRUE", "FALSE", "TRUE",
       R"(C:\Users\me\Acme Tools\)"},
  };
  // Only a package code that matches, compared without regard to case, gives maintenance, and
  // maintenance leaves TARGETDIR empty. An installed product with another code needs an upgrade
  // instead, and any installed product sets NEWINSTANCE.
  for (const Case& c : cases) {
    TInstanceRun run;
    run.Installed(c.state, c.packageCode);
    run.Run();
    EXPECT_EQ(run.Seen("PRODUCTCODE"), kProductCode) << c.name;
    EXPECT_EQ(run.Seen("REVISIONCODE"), kRevisionCode) << c.name;
    EXPECT_EQ(run.Seen("NEEDSUPGRADE"), c.needsUpgrade) << c.name;
    EXPECT_EQ(run.Seen("MAINTENANCE"), c.maintenance) << c.name;
    EXPECT_EQ(run.Seen("NEWINSTANCE"), c.newInstance) << c.name;
    EXPECT_EQ(run.Seen("TARGETDIR"), c.targetDir) << c.name;
  }
}

TEST(InstanceDetection, FirstCommandFindsExactlyThePredefinedVariables) {
  TInstanceRun run;
  run.Run();
  std::vector<std::string> names;
  for (const TVariable& variable : run.firstSeen.value_or(std::vector<TVariable>{}))
    names.push_back(variable.name);
  // When the first command runs, these names must be present in exactly this order, with no
  // others.
  const std::vector<std::string> expected = {
      "TARGETDIR",    "STARTMENU",    "ALLUSERS",       "PRODUCTCODE", "REVISIONCODE", "UNINSTALLLINK", "DATADIR",
      "NEEDSUPGRADE", "MAINTENANCE",  "NEWINSTANCE",    "NOBRAND",     "SELECTED",     "WINDOWHANDLE",  "EXEFILE",
      "EXEDIR",       "PROGRESSTEXT", "PROGRESSMODE",   "ABORT",       "PROGRESS",     "LASTERROR",     "LICENSE",
      "USERNAME",     "USERCOMPANY",  "REBOOTCOMPUTER", "RUNAPP",      "WIZARD",       "VERSION",       "SILENT",
      "LOGGED",       "CMDLINE",      "SFXPATH",        "SFXFILE",     "COMPLETE",     "MINIMUM",       "PERSONALIZED",
      "MODIFY",       "REPAIR",       "REMOVE",         "ROOTDIR",     "TITLE",        "COMPANY",       "ADVERTISE",
      "DATE",         "TIME",         "TEMPDIR",        "SUPPORTDIR",  "MSIFILE",      "LANGUAGE"};
  EXPECT_EQ(names, expected);
}

TEST(InstanceDetection, InstallerFailuresReadAsFirstInstall) {
  TInstanceRun missing;
  // Neither a missing installer library nor a failing PackageCode query shows a box; both read as
  // a first install.
  ON_CALL(missing.installer, QueryProductState).WillByDefault([](const std::string&) -> int {
    throw TInstallerBindError::LibraryNotFound(kInstallerLibrary);
  });
  TInstanceRun unanswered;
  unanswered.Installed(5);
  ON_CALL(unanswered.installer, GetProductInfo)
      .WillByDefault(Return(TInstallerReply<std::string>{1605, "{AB12CD34-0000-0000-0000-000000000001}"}));
  for (TInstanceRun* run : {&missing, &unanswered}) {
    run->Run();
    EXPECT_EQ(run->Seen("NEEDSUPGRADE"), "FALSE");
    EXPECT_EQ(run->Seen("MAINTENANCE"), "FALSE");
    EXPECT_EQ(run->Seen("NEWINSTANCE"), "FALSE");
    EXPECT_TRUE(run->runner.host.messageBox.boxes.empty());
  }
}

TEST(InstanceDetection, DefaultsFollowTheUsersRights) {
  struct Case {
    bool nt, administrator;
    const char* targetDir;
    const char* allUsers;
    const char* uninstallLink;
  } cases[] = {
      {true, true, R"(C:\Program Files\Acme Tools\)", "TRUE", kAllUsersMaintenance},
      {true, false, R"(C:\Users\me\Acme Tools\)", "FALSE", kUserMaintenance},
      {false, true, R"(C:\Program Files\Acme Tools\)", "FALSE",
       R"(C:\Program Files\Common Files\{AB12CD34-0000-0000-0000-000000000001}\)"},
  };
  // On the NT family, an administrator gets Program Files with ALLUSERS TRUE and the all-users
  // maintenance folder, and a plain user gets a folder in the profile and the per-user one.
  // Outside that family ALLUSERS stays FALSE and the folder is under Common Files. UNINSTALLLINK
  // is that folder plus setup.exe, and MaintenanceFolder returns the same folder for the matching
  // scope.
  for (const Case& c : cases) {
    TInstanceRun run;
    run.runner.system.facts.ntFamily = c.nt;
    run.runner.system.facts.administrator = c.administrator;
    run.Run();
    EXPECT_EQ(run.Seen("TARGETDIR"), c.targetDir);
    EXPECT_EQ(run.Seen("STARTMENU"), "Acme Tools");
    EXPECT_EQ(run.Seen("ALLUSERS"), c.allUsers);
    EXPECT_EQ(run.Seen("UNINSTALLLINK"), std::string(c.uninstallLink) + "setup.exe");
    EXPECT_EQ(run.instance.MaintenanceFolder(c.allUsers == std::string("TRUE") ? TInstanceScope::AllUsers
                                                                               : TInstanceScope::CurrentUser),
              c.uninstallLink);
  }
}

TEST(InstanceDetection, DataFolderOfTheMediaLayout) {
  TInstanceRun beside;
  // Layout 0 keeps the data beside the package, in its data subfolder, with no offline source.
  beside.Run();
  EXPECT_EQ(beside.Seen("DATADIR"), R"(C:\Users\me\kel1\data\)");
  EXPECT_EQ(beside.instance.OfflineSourceFolder(), "");

  TInstanceRun onDemand(Product(2));
  // Layout 2 makes DATADIR the user's maintenance folder and keeps the folder beside the package
  // as the offline source.
  onDemand.Run();
  EXPECT_EQ(onDemand.Seen("DATADIR"), kUserMaintenance);
  EXPECT_EQ(onDemand.instance.DataFolder(), kUserMaintenance);
  EXPECT_EQ(onDemand.instance.OfflineSourceFolder(), R"(C:\Users\me\kel1\data\)");
}

TEST(InstanceDetection, InstanceFileGivesTheCachedCopysIdentity) {
  TInstanceRun run;
  // instance.dat beside the package gives the product code, revision code and title, one per line,
  // and these win over the container's own values.
  run.runner.system.files.files[R"(C:\Users\me\kel1\instance.dat)"] =
      "{C0FFEE42-1111-2222-3333-444455556666}\r\n{AB12CD34-0000-0000-0000-000000000001}\r\nAcme Tools Pro\r\n";
  run.sections.revisionCode = "{FFFFFFFF-0000-0000-0000-000000000000}";
  run.sections.title = "Acme";
  run.Installed(5);
  run.Run();
  EXPECT_EQ(run.Seen("REVISIONCODE"), kRevisionCode);
  EXPECT_EQ(run.Seen("TITLE"), "Acme Tools Pro");
  // Installed with the matching package code, the cached copy is in maintenance but is not a new
  // instance.
  EXPECT_EQ(run.Seen("MAINTENANCE"), "TRUE");
  EXPECT_EQ(run.Seen("NEWINSTANCE"), "FALSE");
}

TEST(InstanceDetection, MaintenanceReloadsSelectionsAndRecordedProperties) {
  struct Case {
    const char* folder;
    TStartOptions options;
    const char* targetDir;
  } cases[] = {
      {kUserMaintenance, {}, R"(D:\Acme\)"},
      {kAllUsersMaintenance, {}, R"(D:\Acme\)"},
      {kUserMaintenance, {.overrides = {{"TARGETDIR", R"(E:\Elsewhere\)"}}}, R"(E:\Elsewhere\)"},
  };
  for (const Case& c : cases) {
    TContainerSections sections = Product();
    // The header table's HDR entry of 0 ends up recorded as AHDR with FALSE, after the properties
    // read from setup.par.
    sections.headerTable = {"HDR", "0"};
    TInstanceRun run(sections, c.options);
    run.Installed(5);
    const std::string folder = c.folder;
    // setup.dat lists the component names, a $ line, their states, another $ line, then TARGETDIR,
    // ALLUSERS, STARTMENU and one more value.
    run.runner.system.files.files[folder + "setup.dat"] =
        "ZOLT-PREDEF-COMPONENT\r\nDocs\r\nSamples\r\n$\r\nTRUE\r\nFALSE\r\nTRUE\r\n$\r\nD:\\Acme\\\r\nTRUE\r\nAcme "
        "Menu\r\nC:\\DATA~1\\\r\n";
    // setup.par holds name and value lines, and the $NEWLINE$ text is kept as written.
    run.runner.system.files.files[folder + "setup.par"] = "AOLD\r\nTRUE\r\nPOLD_1\r\nC:\\x$NEWLINE$y\r\n";
    run.Run({{"Snapshot", {}},
             {"Define Component", {"Docs", "TRUE", "Manuals"}},
             {"Get Component State", {"Docs", "DOCS"}},
             {"Get Component State", {"Samples", "SAMPLES"}}});
    // A TARGETDIR override in the start options wins over the saved one.
    EXPECT_EQ(run.Seen("TARGETDIR"), c.targetDir);
    EXPECT_EQ(run.Seen("ALLUSERS"), "TRUE");
    EXPECT_EQ(run.Seen("STARTMENU"), "Acme Menu");
    EXPECT_EQ(run.ComponentNames(),
              (std::vector<std::string>{"ZOLT-PREDEF-COMPONENT=TRUE", "Docs=FALSE", "Samples=TRUE"}));
    // 1030 is the predefined component's 1000 plus Samples' 30; Docs is FALSE and adds nothing.
    EXPECT_EQ(run.model.InstalledSize(), 1030);
    EXPECT_EQ(run.runner.Value("DOCS"), "FALSE");  // a redefinition keeps the loaded state
    EXPECT_EQ(run.runner.Value("SAMPLES"), "TRUE");
    EXPECT_EQ(run.runner.engine.deferred.recordedProperties,
              (std::vector<std::string>{"AOLD", "TRUE", "POLD_1", "C:\\x$NEWLINE$y", "AHDR", "FALSE"}));
  }
}

// Without a selections file the folder of the all-users scope is the one read.
TEST(InstanceDetection, RecordedPropertiesLoadWithoutSavedSelections) {
  // The cached copy is found through the quoted path at the start of the registered
  // UninstallString.
  const std::string cache = R"(C:\Users\Public\Application Data\{0LD00000-0000-0000-0000-000000000000}\)";
  for (bool patch : {false, true}) {
    TInstanceRun run;
    if (patch) {
      // A setup.msp beside the package makes the run a patch.
      run.runner.system.files.files[R"(C:\Users\me\kel1\setup.msp)"] = "";
      run.runner.system.registry.Put(TRegistryRoot::CurrentUser, std::string(kUninstallKey) + "Acme Tools",
                                     "UninstallString", TRegistryValue::String("\"" + cache + "setup.exe\""));
      run.runner.system.files.files[cache + "setup.par"] = "AOLD\r\nTRUE\r\n";
    } else {
      run.Installed(5);
      run.runner.system.files.files[std::string(kAllUsersMaintenance) + "setup.par"] = "AOLD\r\nTRUE\r\n";
    }
    run.Run();
    EXPECT_EQ(run.runner.engine.deferred.recordedProperties, (std::vector<std::string>{"AOLD", "TRUE"})) << patch;
    // With no setup.dat, no saved selection loads and only the predefined component is present.
    EXPECT_EQ(run.ComponentNames(), (std::vector<std::string>{"ZOLT-PREDEF-COMPONENT=TRUE"})) << patch;
  }
}

TEST(InstanceDetection, FirstInstallStartsFromThePredefinedComponentAlone) {
  TInstanceRun run;
  // Recorded properties left from before, and a setup.dat in the user's maintenance folder, are
  // both ignored on a first install.
  run.runner.engine.deferred.recordedProperties = {"ASTALE", "TRUE"};
  run.runner.system.files.files[std::string(kUserMaintenance) + "setup.dat"] = "Docs\r\n$\r\nTRUE\r\n$\r\nD:\\\r\n";
  run.Run();
  EXPECT_EQ(run.ComponentNames(), (std::vector<std::string>{"ZOLT-PREDEF-COMPONENT=TRUE"}));
  EXPECT_EQ(run.model.InstalledSize(), 0);
  EXPECT_TRUE(run.runner.engine.deferred.recordedProperties.empty());
}

TEST(UninstallLink, FollowsAllUsersBeforeEveryCommand) {
  TInstanceRun run;
  // Once ALLUSERS becomes TRUE, the very next command already sees the all-users link.
  run.Run({{"Set Variable", {"ALLUSERS", "TRUE"}}, {"Set Variable", {"SEEN", "$UNINSTALLLINK$"}}});
  EXPECT_EQ(run.runner.Value("SEEN"), std::string(kAllUsersMaintenance) + "setup.exe");
}

TEST(UninstallLink, MarkerLayoutReadsTheRegisteredUninstallString) {
  const std::string key = std::string(kUninstallKey) + "Acme Tools";
  struct Case {
    TRegistryRoot root;
    const char* allUsers;
    const char* seen;
  } cases[] = {
      {TRegistryRoot::CurrentUser, "FALSE", R"(C:\Cache\setup.exe)"},
      {TRegistryRoot::LocalMachine, "TRUE", R"(C:\Cache\setup.exe)"},
      {TRegistryRoot::LocalMachine, "FALSE", ""},
  };
  for (const Case& c : cases) {
    // Layout 3 takes the link from the registered UninstallString, keeping the quoted path and
    // dropping the arguments. The key is read only under the root that matches ALLUSERS, so a
    // machine-wide entry is not seen while ALLUSERS is FALSE.
    TInstanceRun run(Product(3));
    run.runner.system.registry.Put(c.root, key, "UninstallString",
                                   TRegistryValue::String(R"("C:\Cache\setup.exe" REMOVE=TRUE MODIFY=FALSE)"));
    run.Run({{"Set Variable", {"ALLUSERS", c.allUsers}}, {"Set Variable", {"SEEN", "$UNINSTALLLINK$"}}});
    EXPECT_EQ(run.runner.Value("SEEN"), c.seen);
  }
}

TEST(TransformInstance, OnlyANewInstanceWithoutPatchGetsNewCodes) {
  struct Case {
    int state;
    bool patch;
    bool transformed;
  } cases[] = {{5, false, true}, {2, false, false}, {5, true, false}};
  // Only an installed product that is not a patch gets new codes, here {NEW-GUID-1} and
  // {NEW-GUID-2}. MAINTENANCE then turns FALSE, and TARGETDIR and UNINSTALLLINK are worked out
  // again, the link using the new revision code.
  for (const Case& c : cases) {
    TInstanceRun run;
    run.Installed(c.state);
    if (c.patch) run.runner.system.files.files[R"(C:\Users\me\kel1\setup.msp)"] = "";
    run.Run({{"Transform Instance", {}}, {"Set Variable", {"SEEN", "$PRODUCTCODE$ $REVISIONCODE$ $MAINTENANCE$"}}});
    EXPECT_EQ(run.instance.NewInstanceRequested(), c.transformed);
    const std::string codes =
        c.transformed ? "{NEW-GUID-1} {NEW-GUID-2} FALSE"
                      : std::string(kProductCode) + " " + kRevisionCode + (c.state == 5 ? " TRUE" : " FALSE");
    EXPECT_EQ(run.runner.Value("SEEN"), codes);
    if (c.transformed) {
      EXPECT_EQ(run.runner.Value("TARGETDIR"), R"(C:\Users\me\Acme Tools\)");
      EXPECT_EQ(run.runner.Value("UNINSTALLLINK"), R"(C:\Users\me\Application Data\{NEW-GUID-2}\setup.exe)");
    }
  }
}

TEST(IsMsiSetupInstalled, AsksTheInstallerForTheSubstitutedCode) {
  TInstanceRun run;
  ON_CALL(run.installer, QueryProductState("{AAAA}")).WillByDefault(Return(5));
  ON_CALL(run.installer, QueryProductState("{BBBB}")).WillByDefault(Return(1));
  // The code argument is substituted before the query, and the result lands in the named variable
  // whether it is given as first or as $SECOND$.
  run.Run({{"Set Variable", {"CODE", "{AAAA}"}},
           {"Is MSI Setup Installed", {"$CODE$", "first"}},
           {"Is MSI Setup Installed", {"{BBBB}", "$SECOND$"}}});
  EXPECT_EQ(run.runner.Value("FIRST"), "TRUE");
  EXPECT_EQ(run.runner.Value("SECOND"), "FALSE");
}

TEST(PatchPreparation, LoadsTheInstalledProductsSelections) {
  const std::string key = std::string(kUninstallKey) + "Acme Tools";
  const std::string cache = R"(\{0LD00000-0000-0000-0000-000000000000}\)";
  struct Case {
    TRegistryRoot root;
    const char* appData;
  } cases[] = {
      {TRegistryRoot::CurrentUser, R"(C:\Users\me\Application Data)"},
      {TRegistryRoot::LocalMachine, R"(C:\Users\Public\Application Data)"},
  };
  for (const Case& c : cases) {
    TInstanceRun run;
    run.runner.system.files.files[R"(C:\Users\me\kel1\setup.msp)"] = "";
    // The registered cache folder is found under CurrentUser or LocalMachine, each with its own
    // Application Data path.
    run.runner.system.registry.Put(
        c.root, key, "UninstallString",
        TRegistryValue::String("\"" + std::string(c.appData) + cache + "setup.exe\" REMOVE=TRUE MODIFY=FALSE"));
    run.runner.system.files.files[c.appData + cache + "setup.dat"] =
        "Docs\r\nSamples\r\n$\r\nTRUE\r\nFALSE\r\n$\r\nD:\\Acme\\\r\nFALSE\r\nAcme\r\n";
    run.runner.system.files.files[c.appData + cache + "setup.par"] = "AOLD\r\nTRUE\r\n";
    run.Run();
    // Saved selections come first and the predefined component is appended after them.
    // InstalledSize 200 is Docs alone, and REVISIONCODE stays the package's own.
    EXPECT_EQ(run.ComponentNames(),
              (std::vector<std::string>{"Docs=TRUE", "Samples=FALSE", "ZOLT-PREDEF-COMPONENT=TRUE"}));
    EXPECT_EQ(run.model.InstalledSize(), 200);
    EXPECT_EQ(run.Seen("TARGETDIR"), R"(D:\Acme\)");
    EXPECT_EQ(run.Seen("REVISIONCODE"), kRevisionCode);
    EXPECT_EQ(run.runner.engine.deferred.recordedProperties, (std::vector<std::string>{"AOLD", "TRUE"}));
  }
}

TEST(PatchPreparation, NothingRegisteredLeavesTheFirstInstallSeed) {
  TInstanceRun run;
  run.runner.system.files.files[R"(C:\Users\me\kel1\setup.msp)"] = "";
  // A patch with no registered product keeps the first install's state.
  run.Run();
  EXPECT_EQ(run.ComponentNames(), (std::vector<std::string>{"ZOLT-PREDEF-COMPONENT=TRUE"}));
  EXPECT_TRUE(run.runner.engine.deferred.recordedProperties.empty());
}

}  // namespace
}  // namespace corvane
