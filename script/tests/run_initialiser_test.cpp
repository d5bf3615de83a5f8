// The start of a run: what the first command finds, and the order in which
// the start got there.
#include "script/run_initialiser.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "core/script_error.h"
#include "script/tests/script_fixture.h"

namespace corvane {
namespace {

using test::TFakeProductStart;
using test::TFakeSetupSystem;
using test::TLine;
using test::TScriptRunner;

// Builds the container sections that every start in this file uses unless a test changes them. The
// title and publisher are expected back as STARTMENU, TITLE and COMPANY.
// ResumeEntryIsRemovedFromBothRoots expects the product code's leading group, "C0FFEE42", as the
// name of the resume value that is deleted.
TContainerSections Product() {
  TContainerSections sections;
  sections.productCode = "{C0FFEE42-1111-2222-3333-444455556666}";
  sections.title = "Acme Tools";
  sections.support.publisher = "Acme Ltd";
  return sections;
}

// A runner whose "Snapshot" command keeps the store as the command found it.
struct TStartRun {
  // Registers the capturing command and seeds the NT-family owner values before any run. USERNAME
  // and USERCOMPANY are expected to be read from these values.
  explicit TStartRun(TStartOptions options = {}) : runner(std::move(options)) {
    // The command holds this object's address, so a TStartRun must stay where it is while its
    // runner runs. The check on firstSeen records only the first Snapshot, so a later Snapshot in
    // the same script does not overwrite what the first command found.
    runner.commands.Register("Snapshot", [this](TRunContext& run) {
      if (!firstSeen) firstSeen = run.Store().Variables();
    });
    // These values sit under the "Windows NT" key. RegisteredOwnerComesFromTheFamilysKey shows
    // that the other key is read when the system is not of that family.
    runner.system.registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\",
                               "RegisteredOwner", TRegistryValue::String("Jo Owner"));
    runner.system.registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\",
                               "RegisteredOrganization", TRegistryValue::String("Owner Org"));
  }
  // By default the script is one Snapshot line run against Product(). The result is the
  // interpreter's exit code, which is 0 when nothing runs.
  int Run(std::vector<TLine> lines = {{"Snapshot", {}}}, TContainerSections sections = Product()) {
    return runner.Run(lines, std::move(sections));
  }
  // Gives the names in the order of the store at the first Snapshot. The list is empty if Snapshot
  // never ran, for example when the start cancelled the run.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TVariable& variable : firstSeen.value_or(std::vector<TVariable>{}))
      names.push_back(variable.name);
    return names;
  }
  // Returns "<undefined>" for a name that was missing or never captured, so that a missing
  // variable is told apart from one whose value is empty.
  std::string Seen(std::string_view name) const {
    for (const TVariable& variable : firstSeen.value_or(std::vector<TVariable>{})) {
      if (variable.name == name) return variable.value;
    }
    return "<undefined>";
  }

  TScriptRunner runner;
  // Stays empty until the first Snapshot command runs.
  std::optional<std::vector<TVariable>> firstSeen;
};

// Answers with a fixed language, or with nullopt, which the LanguageChoice cases treat as a
// cancel. When it is asked, it also records what the start had done up to that moment.
class TFakeChooser : public TLanguageChooser {
public:
  explicit TFakeChooser(std::optional<std::string> answer) : answer_(std::move(answer)) {}
  std::optional<std::string> ChooseLanguage(TRunContext& run) override {
    languageBefore = run.Store().Find("LANGUAGE");
    // The count of recorded properties at the moment of asking. StepsRunInTheirOrder expects 2
    // here, which places the choice after the activations.
    activationsBefore = run.Engine().deferred.recordedProperties.size();
    return answer_;
  }
  std::optional<std::string> languageBefore;
  std::size_t activationsBefore = 0;

private:
  std::optional<std::string> answer_;
};

// The comparison is of whole vectors, so both the order and the count (42 names) are checked. Any
// predefined variable that is added or moved must be changed here too.
TEST(RunInitialiser, FirstCommandFindsEveryPredefinedVariableInOrder) {
  TStartRun start;
  start.Run();
  const std::vector<std::string> expected = {
      "TARGETDIR",    "STARTMENU", "ALLUSERS",     "PRODUCTCODE",    "NOBRAND",    "SELECTED", "WINDOWHANDLE",
      "EXEFILE",      "EXEDIR",    "PROGRESSTEXT", "PROGRESSMODE",   "ABORT",      "PROGRESS", "LASTERROR",
      "LICENSE",      "USERNAME",  "USERCOMPANY",  "REBOOTCOMPUTER", "RUNAPP",     "WIZARD",   "VERSION",
      "SILENT",       "LOGGED",    "CMDLINE",      "SFXPATH",        "SFXFILE",    "COMPLETE", "MINIMUM",
      "PERSONALIZED", "MODIFY",    "REPAIR",       "REMOVE",         "ROOTDIR",    "TITLE",    "COMPANY",
      "ADVERTISE",    "DATE",      "TIME",         "TEMPDIR",        "SUPPORTDIR", "MSIFILE",  "LANGUAGE"};
  EXPECT_EQ(start.Names(), expected);
}

TEST(RunInitialiser, PredefinedValues) {
  // The log path and the argument text are expected back unchanged as LOGGED and CMDLINE.
  TStartRun start({.logPath = "C:\\logs\\setup.log", .argumentsText = "/l=C:\\logs\\setup.log"});
  start.Run();
  // EXEDIR, ROOTDIR and SUPPORTDIR are expected to be the folder of EXEFILE with a trailing
  // backslash. MSIFILE is the package path given to the interpreter. LANGUAGE is empty because
  // this start has no chooser.
  const std::pair<const char*, const char*> expected[] = {
      {"TARGETDIR", ""},
      {"STARTMENU", "Acme Tools"},
      {"ALLUSERS", "FALSE"},
      {"NOBRAND", ""},
      {"SELECTED", "0"},
      {"WINDOWHANDLE", "0"},
      {"EXEFILE", "C:\\Users\\me\\kel1\\setup.exe"},
      {"EXEDIR", "C:\\Users\\me\\kel1\\"},
      {"PROGRESSTEXT", ""},
      {"PROGRESSMODE", ""},
      {"ABORT", "FALSE"},
      {"PROGRESS", "0"},
      {"LASTERROR", ""},
      {"LICENSE", "FALSE"},
      {"USERNAME", "Jo Owner"},
      {"USERCOMPANY", "Owner Org"},
      {"REBOOTCOMPUTER", "FALSE"},
      {"RUNAPP", "TRUE"},
      {"WIZARD", "NEXT"},
      {"VERSION", "1.2.3.4"},
      {"SILENT", "FALSE"},
      {"LOGGED", "C:\\logs\\setup.log"},
      {"CMDLINE", "/l=C:\\logs\\setup.log"},
      {"SFXPATH", ""},
      {"SFXFILE", ""},
      {"COMPLETE", "TRUE"},
      {"MINIMUM", "FALSE"},
      {"PERSONALIZED", "FALSE"},
      {"MODIFY", "TRUE"},
      {"REPAIR", "FALSE"},
      {"REMOVE", "FALSE"},
      {"ROOTDIR", "C:\\Users\\me\\kel1\\"},
      {"TITLE", "Acme Tools"},
      {"COMPANY", "Acme Ltd"},
      {"ADVERTISE", "FALSE"},
      {"DATE", "1/2/2025"},
      {"TIME", "10:11:12 AM"},
      {"TEMPDIR", "C:\\Users\\me\\Temp\\"},
      {"SUPPORTDIR", "C:\\Users\\me\\kel1\\"},
      {"MSIFILE", "C:\\Users\\me\\kel1\\setup.msi"},
      {"LANGUAGE", ""},
  };
  // The name is streamed into the failure message so that a failing line says which variable was
  // wrong.
  for (const auto& [name, value] : expected)
    EXPECT_EQ(start.Seen(name), value) << name;
}

// When ntFamily is false, the owner is read from the other key. That key holds no organisation, so
// USERCOMPANY comes out empty rather than "Owner Org", which shows that the NT key is not
// consulted at all.
TEST(RunInitialiser, RegisteredOwnerComesFromTheFamilysKey) {
  TStartRun start;
  start.runner.system.facts.ntFamily = false;
  start.runner.system.registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\",
                                   "RegisteredOwner", TRegistryValue::String("Old Owner"));
  start.Run();
  EXPECT_EQ(start.Seen("USERNAME"), "Old Owner");
  EXPECT_EQ(start.Seen("USERCOMPANY"), "");
}

// ALLUSERS is TRUE only when both facts hold. An administrator on a system outside the NT family
// still gets FALSE.
TEST(RunInitialiser, AllUsersOnlyForAnAdministratorOfTheNtFamily) {
  struct Case {
    bool nt, administrator;
    const char* allUsers;
  } cases[] = {{true, true, "TRUE"}, {true, false, "FALSE"}, {false, true, "FALSE"}};
  for (const Case& c : cases) {
    TStartRun start;
    start.runner.system.facts.ntFamily = c.nt;
    start.runner.system.facts.administrator = c.administrator;
    start.Run();
    EXPECT_EQ(start.Seen("ALLUSERS"), c.allUsers) << c.nt << c.administrator;
  }
}

// The instance logic sees the pre-initialised variables; the language is
// chosen after the activations and before the overrides.
class TOrderWatchingProduct : public TFakeProductStart {
public:
  // Takes the snapshot before delegating, so it shows exactly what exists when detection starts.
  void DetectInstance(TRunContext& run) override {
    seenAtDetection = run.Store().Variables();
    TFakeProductStart::DetectInstance(run);
  }
  // Records after the base call what patch preparation could see. The fields start at 99 so that a
  // PreparePatch that never ran does not pass as a count of 0.
  void PreparePatch(TRunContext& run) override {
    TFakeProductStart::PreparePatch(run);
    msiFileAtPatch = run.Store().Find("MSIFILE");
    activationsAtPatch = run.Engine().deferred.recordedProperties.size();
    runValuesDeletedAtPatch = deleted->size();
  }
  std::vector<TVariable> seenAtDetection;
  std::optional<std::string> msiFileAtPatch;
  std::size_t activationsAtPatch = 99;
  std::size_t runValuesDeletedAtPatch = 99;
  // Must be set to the registry's deletion log before the run, because PreparePatch dereferences
  // it.
  const std::vector<test::TFakeRegistry::TDeletion>* deleted = nullptr;
};

// The setup.msp file makes PreparePatch run. The deferred texts filled in beforehand must be empty
// afterwards, so the start clears them.
TEST(RunInitialiser, StepsRunInTheirOrder) {
  TScriptRunner runner({.overrides = {{"TARGETDIR", "C:\\Override\\"}}});
  TOrderWatchingProduct product;
  product.deleted = &runner.system.registry.deletions;
  TFakeChooser chooser("Deutsch");
  TEngineRunInitialiser initialiser({.system = runner.system, .product = product, .language = &chooser});
  // A patch file beside the package is what adds PreparePatch to the calls. Compare
  // NoPatchNoPatchPreparation, which has no such file.
  runner.system.files.files[R"(C:\Users\me\kel1\setup.msp)"] = "";
  runner.engine.deferred.shortcutTexts.push_back({"D", "N", "T"});
  runner.engine.deferred.progIdTexts.push_back({"W", "P", "D"});
  TContainerSections sections = Product();
  sections.headerTable = {"HEADER1", "0"};
  const TScriptContainer container(test::MakeSections({{"Trace", {"$LANGUAGE$ $TARGETDIR$"}}}, sections));
  TInterpreter interpreter(runner.engine, runner.host, runner.commands, {.initialiser = initialiser});
  interpreter.Run(container, test::kTestPackagePath);

  // Detection sees only the first three predefined variables. PreparePatch sees MSIFILE already
  // set, with no resume deletion and no activations yet. The chooser sees LANGUAGE defined as
  // empty and two activations. The trace shows that the chosen language and the override both
  // reach the first command.
  EXPECT_EQ(product.calls, (std::vector<std::string>{"ClearComponents", "DetectInstance", "DefinePredefinedComponent",
                                                     "PreparePatch"}));
  EXPECT_EQ(product.seenAtDetection,
            (std::vector<TVariable>{{"TARGETDIR", ""}, {"STARTMENU", "Acme Tools"}, {"ALLUSERS", "FALSE"}}));
  EXPECT_EQ(product.msiFileAtPatch, std::optional<std::string>(test::kTestPackagePath));
  EXPECT_EQ(product.runValuesDeletedAtPatch, 0u);
  EXPECT_EQ(product.activationsAtPatch, 0u);
  EXPECT_EQ(chooser.languageBefore, std::optional<std::string>(""));
  EXPECT_EQ(chooser.activationsBefore, 2u);
  // The header table {"HEADER1", "0"} is expected to leave exactly these two recorded properties.
  EXPECT_EQ(runner.engine.deferred.recordedProperties, (std::vector<std::string>{"AHEADER1", "FALSE"}));
  EXPECT_TRUE(runner.engine.deferred.shortcutTexts.empty());
  EXPECT_TRUE(runner.engine.deferred.progIdTexts.empty());
  EXPECT_EQ(runner.Trace(), "Deutsch C:\\Override\\");
}

// Without a setup.msp file, the call list stops after DefinePredefinedComponent.
TEST(RunInitialiser, NoPatchNoPatchPreparation) {
  TStartRun start;
  start.Run();
  EXPECT_EQ(start.runner.product.calls,
            (std::vector<std::string>{"ClearComponents", "DetectInstance", "DefinePredefinedComponent"}));
}

// A package alone or a patch alone is enough for the script to run and exit with 3. With neither,
// the run returns 0 without running the script and without showing any message box.
TEST(RunInitialiser, WithoutPackageOrPatchNothingRuns) {
  struct Case {
    bool package, patch;
    int exitCode;
  } cases[] = {{true, false, 3}, {false, true, 3}, {false, false, 0}};
  for (const Case& c : cases) {
    TStartRun start;
    // Clears the fake files so that only the files chosen by the case exist.
    start.runner.system.files.files.clear();
    if (c.package) start.runner.system.files.files[test::kTestPackagePath] = "";
    if (c.patch) start.runner.system.files.files[R"(C:\Users\me\kel1\setup.msp)"] = "";
    EXPECT_EQ(start.Run({{"Terminate with Exit Code", {"3"}}}), c.exitCode) << c.package << c.patch;
    EXPECT_EQ(start.runner.host.messageBox.boxes.size(), 0u);
  }
}

// Without a chooser, and with an empty answer, LANGUAGE is empty. A given answer becomes LANGUAGE.
// A nullopt from the chooser stops the run with code 0 before any line runs, so SEEN is never
// defined. No case shows a box.
TEST(RunInitialiser, LanguageChoice) {
  struct Case {
    std::optional<std::string> answer;
    bool useChooser;
    int exitCode;
    const char* language;
  } cases[] = {
      {std::nullopt, false, 5, ""},
      {"", true, 5, ""},
      {"Francais", true, 5, "Francais"},
      {std::nullopt, true, 0, "<undefined>"},  // cancelled: nothing runs
  };
  for (const Case& c : cases) {
    TScriptRunner runner;
    TFakeChooser chooser(c.answer);
    TEngineRunInitialiser initialiser(
        {.system = runner.system, .product = runner.product, .language = c.useChooser ? &chooser : nullptr});
    const TScriptContainer container(
        test::MakeSections({{"Set Variable", {"SEEN", "$LANGUAGE$"}}, {"Terminate with Exit Code", {"5"}}}, Product()));
    TInterpreter interpreter(runner.engine, runner.host, runner.commands, {.initialiser = initialiser});
    EXPECT_EQ(interpreter.Run(container, test::kTestPackagePath), c.exitCode);
    EXPECT_EQ(runner.Value("SEEN"), c.language);
    EXPECT_TRUE(runner.host.messageBox.boxes.empty());
  }
}

// Override names match predefined names without regard to letter case, so "targetdir" replaces
// TARGETDIR. "Fresh" and "FRESH" are the same new variable: the later value "newer" wins and the
// variable goes to the end of the store. The first command already sees all of this, whether or
// not the run is silent.
TEST(RunInitialiser, OverridesWinAndNewNamesSubstitute) {
  for (bool silent : {false, true}) {
    TStartRun start(
        {.silent = silent, .overrides = {{"targetdir", "D:\\Mine\\"}, {"Fresh", "new"}, {"FRESH", "newer"}}});
    start.Run({{"Snapshot", {}}, {"Set Variable", {"USED", "$FRESH$ $TARGETDIR$"}}});
    EXPECT_EQ(start.Seen("TARGETDIR"), "D:\\Mine\\");
    EXPECT_EQ(start.Seen("FRESH"), "newer");
    EXPECT_EQ(start.Names().back(), "FRESH");
    EXPECT_EQ(start.runner.Value("USED"), "newer D:\\Mine\\");
  }
}

// SFXPATH is the lower-cased folder with its trailing backslash, and SFXFILE is the lower-cased
// file name. A bare file name leaves SFXPATH empty, and an empty path leaves both empty.
TEST(RunInitialiser, SelfExtractorPathAndFileInLowerCase) {
  struct Case {
    std::string path;
    const char* folder;
    const char* file;
  } cases[] = {
      {"", "", ""},
      {"C:\\Downloads\\Acme Setup.EXE", "c:\\downloads\\", "acme setup.exe"},
      {"Setup.exe", "", "setup.exe"},
  };
  for (const Case& c : cases) {
    TStartRun start({.selfExtractorPath = c.path});
    start.Run();
    EXPECT_EQ(start.Seen("SFXPATH"), c.folder) << c.path;
    EXPECT_EQ(start.Seen("SFXFILE"), c.file) << c.path;
  }
}

// The resume value is deleted from the run key under CurrentUser first and then under
// LocalMachine. The vector comparison also checks that order.
TEST(RunInitialiser, ResumeEntryIsRemovedFromBothRoots) {
  TStartRun start;
  start.Run();
  using TDeletion = test::TFakeRegistry::TDeletion;
  EXPECT_EQ(start.runner.system.registry.deletions,
            (std::vector<TDeletion>{{TRegistryRoot::CurrentUser, kRunKey, "C0FFEE42"},
                                    {TRegistryRoot::LocalMachine, kRunKey, "C0FFEE42"}}));

  // An empty product code gives no value name, so nothing is deleted.
  TStartRun withoutCode;
  TContainerSections sections = Product();
  sections.productCode.clear();
  withoutCode.Run({{"Snapshot", {}}}, sections);
  EXPECT_TRUE(withoutCode.runner.system.registry.deletions.empty());
}

// With failDetection set, a std::runtime_error is thrown after the base detection. Otherwise a
// TScriptError is thrown from DefinePredefinedComponent, which comes later in the start.
class TThrowingProduct : public TFakeProductStart {
public:
  void DetectInstance(TRunContext& run) override {
    TFakeProductStart::DetectInstance(run);
    if (failDetection) throw std::runtime_error("instance file unreadable");
  }
  void DefinePredefinedComponent() override {
    if (!failDetection) throw TScriptError("component table damaged");
  }
  bool failDetection = true;
};

TEST(RunInitialiser, EarlyErrorsEscapeLaterOnesAreLineZero) {
  for (bool early : {true, false}) {
    TScriptRunner runner;
    TThrowingProduct product;
    product.failDetection = early;
    TEngineRunInitialiser initialiser({.system = runner.system, .product = product});
    const TScriptContainer container(test::MakeSections({test::Trace("ran")}, Product()));
    TInterpreter interpreter(runner.engine, runner.host, runner.commands, {.initialiser = initialiser});
    if (early) {
      EXPECT_THROW(interpreter.Run(container, test::kTestPackagePath), std::runtime_error);
      EXPECT_TRUE(runner.host.messageBox.boxes.empty());
    } else {
      EXPECT_EQ(interpreter.Run(container, test::kTestPackagePath), 0);
      EXPECT_EQ(runner.ErrorShown(), test::RuntimeError(0, "component table damaged"));
    }
    EXPECT_EQ(runner.Trace(), "");
  }
}

}  // namespace
}  // namespace corvane
