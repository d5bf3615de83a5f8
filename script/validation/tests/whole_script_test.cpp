// Whole scripts: the predefined names, the per-line results, the names left
// behind, and a realistic installation that must pass.
#include "script/validation/predefined_names.h"
#include "script/validation/tests/script_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_case_mapping.h"

namespace corvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// The expected names repeat the source list, so a change must be made in both places; order does
// not matter.
TEST(ValidatorPredefinedNames, AreTheRunsVariables) {
  const std::vector<std::string_view> expected = {
      "NOBRAND",     "TIME",           "DATE",         "NEWINSTANCE",  "SELECTED",     "WINDOWHANDLE", "EXEDIR",
      "EXEFILE",     "UNINSTALLLINK",  "ABORT",        "SILENT",       "LOGGED",       "CMDLINE",      "SFXPATH",
      "SFXFILE",     "LASTERROR",      "PROGRESSMODE", "PROGRESSTEXT", "PROGRESS",     "LICENSE",      "USERNAME",
      "USERCOMPANY", "REBOOTCOMPUTER", "RUNAPP",       "WIZARD",       "VERSION",      "TARGETDIR",    "STARTMENU",
      "ADVERTISE",   "ALLUSERS",       "COMPLETE",     "MINIMUM",      "PERSONALIZED", "MODIFY",       "REPAIR",
      "REMOVE",      "DATADIR",        "PRODUCTCODE",  "REVISIONCODE", "ROOTDIR",      "MAINTENANCE",  "NEEDSUPGRADE",
      "TITLE",       "COMPANY",        "TEMPDIR",      "SUPPORTDIR",   "MSIFILE",      "LANGUAGE"};
  EXPECT_THAT(PredefinedVariableNames(), UnorderedElementsAreArray(expected));
}

// Each predefined name has to pass as a lower-case condition variable, as a token value and as a
// bare in-place name, with no line defining it.
TEST(ValidatorPredefinedNames, AreKnownBeforeTheFirstLine) {
  for (std::string_view name : PredefinedVariableNames()) {
    SCOPED_TRACE(name);
    std::string lower(name);
    for (char& c : lower) {
      // Subtracting 'A' and adding 'a' lowers correctly here because every predefined name
      // consists of the letters A to Z only.
      c = static_cast<char>(c - 'A' + 'a');
    }
    EXPECT_EQ(Validate({If(lower, "$" + std::string(name) + "$"), End(), {"Convert Path", {std::string(name)}}}),
              Passed());
  }
  // A name outside the list stays undefined.
  EXPECT_EQ(Validate({If("INSTALLDIR"), End()}), (TOutcome{0, "Variable not defined: INSTALLDIR"}));
}

// Line results are computed separately from the passes. An enabled line becomes "FALSE" when the
// catalogue marks it deferred, as it does for Install Files, Create Shortcut and Install Service.
// Every other line, including a disabled deferred one, becomes "SKIP".
TEST(ValidatorLineResults, MarkEnabledDeferredCommands) {
  const TValidationResult result = ValidateScript(MakeScript({
      Set("A"),
      {"Install Files", {"app.exe", "FALSE|", "$TARGETDIR$"}},
      Disabled({"Write Registry", {}}),
      {"Create Shortcut", {"$TARGETDIR$\\app.exe", "App"}},
      {"Comment", {}},
      {"Install Service", {}},
  }));
  // ASSERT stops the test here, so line results are compared only for a script that passed.
  ASSERT_TRUE(result.Ok());
  EXPECT_THAT(result.lineResults, ElementsAre("SKIP", "FALSE", "SKIP", "FALSE", "SKIP", "FALSE"));
}

// Run clears the caller's set before seeding the predefined names. Afterwards the set still holds
// every name the script defined.
TEST(ValidatorKnownVariables, StartsEmptyAndKeepsWhatTheScriptDefines) {
  TKnownVariableSet names;
  names.Define("STALE");
  const TScriptContainer script = MakeScript({Set("choice"), If("STALE"), End()});
  // STALE was defined before the run, but Clear removed it, so the If fails.
  EXPECT_EQ(ValidateScript(script, names).message, "Variable not defined: STALE");
  EXPECT_FALSE(names.Exists("STALE"));
  // Defined as "choice", found as "Choice".
  EXPECT_TRUE(names.Exists("Choice"));
  // Predefined names stay in the set after the run.
  EXPECT_TRUE(names.Exists("supportdir"));
}

// A first-time installation as the build tool writes one, read back from
// container bytes.
TEST(ValidatorWholeScript, RealisticInstallationPasses) {
  // Covers nested Ifs with ElseIf and Else, a label reached by a GoTo from inside two Ifs, a
  // Wizard Loop holding a disabled Message Box, and several commands that define variables used by
  // later lines.
  const std::vector<TLine> lines = {
      {"Comment", {"Sample setup"}},
      {"Web Media Block", {"OFFLINE", "http://example.com/media/"}},
      Set("INSTALLTYPE", "typical"),
      {"Get System Settings", {"OSVERSION", "12"}},
      {"Read Registry", {"PREVIOUS", "2", "SOFTWARE\\Sample", "InstallDir"}},
      If("PREVIOUS", ""),
      {"Get Folder Location", {"PROGRAMS", "3", "FALSE"}},
      Set("TARGETDIR", "$PROGRAMS$\\Sample"),
      ElseIf("PREVIOUS", "none"),
      Else(),
      Set("TARGETDIR", "$PREVIOUS$"),
      End(),
      Label("wizard"),
      WizardLoop(),
      Dialog("welcome", "WIZARD"),
      Dialog("licence", "WIZARD", "LICENSE"),
      Disabled(MessageBox()),
      Dialog("folder", "WIZARD"),
      End(),
      If("WIZARD", "CANCEL"),
      MessageBox("ANSWER"),
      If("ANSWER", "NO"),
      GoTo("wizard"),
      End(),
      {"Terminate Install", {}},
      End(),
      Dialog("progress", "", ""),
      {"Install Files", {"bin\\sample.exe", "FALSE|", "$TARGETDIR$", "TRUE", "FALSE"}},
      {"Write Registry", {"2", "SOFTWARE\\Sample", "InstallDir", "$TARGETDIR$", ""}},
      {"Create Shortcut", {"$TARGETDIR$\\sample.exe", "Sample", "$STARTMENU$", "Run Sample", "", "", "", "", "0"}},
      {"Replace String", {"INSTALLTYPE", "typical", "full", "TRUE", "TRUE"}},
      {"Apply Changes", {"progress", "RESULT", "TRUE", "FALSE"}},
      {"Hide Dialog", {"progress"}},
      {"If", {"RESULT", "0", "COMPLETE", "TRUE"}},
      Dialog("finish_failed"),
      Else(),
      Dialog("finish", "WIZARD"),
      End(),
  };
  // Serializing and parsing again checks that the container round trip keeps every name, parameter
  // and disabled flag the passes read.
  const TValidationResult result = ValidateScript(TScriptContainer::Parse(MakeScript(lines).Serialize()));
  EXPECT_EQ(result.index, -1);
  EXPECT_EQ(result.message, "Script compiled successfully");
}

// Names match as the store matches them, by the code page's letter case.
TEST(ValidatorKnownVariables, ANameDefinedInOneCaseIsKnownInTheOther) {
  // The default set uses the portable mapping, under which the two spellings match.
  EXPECT_TRUE(ValidateScript(MakeScript({Set("\xE9t\xE9"), If("\xC9T\xC9"), End()})).Ok());  // été, ÉTÉ
  const TFakeCaseMapping asciiOnly;
  // Given the fake mapping, the set compares by that mapping alone, and the definition no longer
  // matches the If.
  TKnownVariableSet names(asciiOnly);
  EXPECT_EQ(ValidateScript(MakeScript({Set("\xE9t\xE9"), If("\xC9T\xC9"), End()}), names).message,
            "Variable not defined: \xC9T\xC9");
}

}  // namespace
}  // namespace corvane::test
