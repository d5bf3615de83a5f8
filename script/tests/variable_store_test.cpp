/*
 * Exercises the variable store that lives inside a TEngineContext, and through it the engine's
 * message table, cancel flag and start options. Names match without regard to letter case by the
 * case mapping that the context is given, and the store keeps the order in which names were first
 * defined. Values set in an override phase are protected from script writes during silent runs.
 * Substitution resolves nested tokens over several passes. Export and import replace the whole
 * store, and the last test checks that they stay consistent while another thread is using the
 * store.
 */
#include "script/variable_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/script_error.h"
#include "script/engine_context.h"
#include "tests/support/fake_case_mapping.h"

namespace corvane {
namespace {

// Returns the message of a TScriptError, or "no error" when the call does not throw. Any other
// exception leaves the helper.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const TScriptError& error) {
    return error.what();
  }
  return "no error";
}

class VariableStore : public ::testing::Test {
protected:
  TEngineContext engine{TStartOptions{}};
  // Binds to the engine's store. The engine is declared first, so it exists before this reference
  // is set.
  TVariableStore& store = engine.store;
};

TEST_F(VariableStore, NamesIgnoreLetterCaseAndKeepDefinitionOrder) {
  store.Define("TITLE", "App", "Initialization");
  store.Define("TARGETDIR", "C:\\App", "Initialization");
  store.Define("title", "Other", "Set Variable Action");  // defines nothing new: assigns
  EXPECT_TRUE(store.Exists("Title"));
  EXPECT_EQ(store.Get("tItLe"), "Other");
  // Assigning through "title" keeps the first spelling, "TITLE", and its place in the store.
  EXPECT_EQ(store.Variables(), (std::vector<TVariable>{{"TITLE", "Other"}, {"TARGETDIR", "C:\\App"}}));
  EXPECT_FALSE(store.Exists("C:\\App"));  // a value names no variable
  // An empty name defines nothing, so the count stays at 2.
  store.Define("", "x", "Initialization");
  EXPECT_EQ(store.Variables().size(), 2u);
}

// Beyond ASCII, names match by the code page's letter case; a store given
// the system's mapping asks it, not the portable one.
TEST(VariableStoreLetterCase, NamesMatchByTheMappingInUse) {
  // With the portable mapping, the accented name matches its upper-case form. The name with "\xDF"
  // has no upper form of its own, so it does not match "STRASSE".
  TEngineContext portable{TStartOptions{}};
  portable.store.Define("\xE9t\xE9", "summer", "Initialization");  // été
  EXPECT_EQ(portable.store.Find("\xC9T\xC9"), "summer");
  EXPECT_EQ(portable.store.Substitute("$\xC9t\xE9$"), "summer");
  EXPECT_EQ(portable.store.UpperName("\xE9t\xE9"), "\xC9T\xC9");
  portable.store.Define(
      "stra\xDF"
      "e",
      "street", "Initialization");  // no upper case of its own
  EXPECT_EQ(portable.store.Find("STRA\xDF"
                                "E"),
            "street");
  EXPECT_FALSE(portable.store.Exists("STRASSE"));

  // Given the ASCII-only fake mapping, the store changes case only for ASCII letters, so the
  // accented letters must match as written.
  const test::TFakeCaseMapping asciiOnly;
  TEngineContext given(TStartOptions{}, asciiOnly);
  given.store.Define("\xE9t\xE9", "summer", "Initialization");
  EXPECT_TRUE(given.store.Exists("\xE9T\xE9"));
  EXPECT_FALSE(given.store.Exists("\xC9T\xC9"));
  EXPECT_EQ(given.store.UpperName("\xE9t\xE9"), "\xE9T\xE9");
}

// Both messages end with the name as the caller spelled it, not upper-cased.
TEST_F(VariableStore, UndefinedVariablesRaiseTheTableMessagesWithTheNameAsGiven) {
  EXPECT_EQ(ErrorOf([&] { store.Get("Nowhere"); }), "Attempting to get value of undefined variable Nowhere");
  EXPECT_EQ(ErrorOf([&] { store.Set("nowhere", "x", "Set Variable Action"); }),
            "Attempting to set value of undefined variable nowhere");
  // The lock is free again after the error.
  store.Define("A", "1", "Initialization");
  EXPECT_EQ(store.Get("A"), "1");

  // A loaded message file whose ninth line holds the German text replaces the message for getting
  // an undefined variable. The name is appended to it.
  std::string file(8, '\n');
  engine.messages.LoadMessageFile(file + "Variable nicht definiert: \n");
  EXPECT_EQ(ErrorOf([&] { store.Get("X"); }), "Variable nicht definiert: X");
}

// Only "TRUE", "true" and "-1" set the cancel flag. "yes", "1" and an empty value clear it. The
// lower-case name "abort" still reaches ABORT.
TEST_F(VariableStore, AbortDrivesTheCancelFlag) {
  store.Define("ABORT", "FALSE", "Initialization");
  struct Case {
    const char* value;
    bool cancel;
  } cases[] = {{"TRUE", true}, {"yes", false}, {"true", true}, {"1", false}, {"-1", true}, {"", false}};
  for (const Case& c : cases) {
    store.Set("abort", c.value, "Set Variable Action");
    EXPECT_EQ(engine.flags.cancel.load(), c.cancel) << c.value;
  }
}

// In a silent run, a script write leaves the value from the command line in place. A run that is
// not silent takes the script's value. A write made in the override phase changes the value even
// when the run is silent.
TEST(VariableStoreOverrides, SilentRunsKeepCommandLineValues) {
  struct Case {
    bool silent;
    const char* phase;
    const char* expected;
  } cases[] = {
      {true, "Set Variable Action", "C:\\FromCommandLine"},
      {false, "Set Variable Action", "C:\\FromScript"},
      {true, "Inject Override Command Line", "C:\\FromScript"},
  };
  for (const Case& c : cases) {
    TEngineContext engine({.silent = c.silent, .overrides = {{"targetdir", "C:\\FromCommandLine"}}});
    // Defining the variable in the override phase marks it as set from the command line.
    engine.store.Define("TARGETDIR", "C:\\FromCommandLine", kPhaseInjectOverride);
    engine.store.Set("TargetDir", "C:\\FromScript", c.phase);
    EXPECT_EQ(engine.store.Get("TARGETDIR"), c.expected) << c.silent << c.phase;
  }
}

// Undefined tokens and stray dollar signs stay as they are. $NEWLINE$ matches in any letter case.
// EARLY is defined before LATE and still resolves fully, because substitution takes further
// passes.
TEST_F(VariableStore, SubstitutionEdgeCases) {
  store.Define("TITLE", "App", "Initialization");
  store.Define("A", "$B$x", "Initialization");
  store.Define("B", "y", "Initialization");
  store.Define("LINES", "one$NEWLINE$two", "Initialization");
  store.Define("EARLY", "[$LATE$]", "Initialization");
  store.Define("LATE", "$B$!", "Initialization");
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"$title$ $UNDEFINED$", "App $UNDEFINED$"},
      {"$A$", "yx"},
      {"$LINES$", "one\r\ntwo"},
      {"a$newline$b", "a\r\nb"},
      {"Price: 5$ or 6 $", "Price: 5$ or 6 $"},
      {"$", "$"},
      {"$$TITLE$$", "$App$"},
      {"$EARLY$", "[y!]"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(store.Substitute(c.text), c.expected) << c.text;
}

// Doubled backslashes are collapsed, except for the two that start a UNC path.
TEST_F(VariableStore, NormalisedSubstitutionKeepsAUncPrefix) {
  store.Define("TARGETDIR", "C:\\Program Files\\", "Initialization");
  store.Define("SERVER", "\\\\files", "Initialization");
  EXPECT_EQ(store.SubstituteNormalised("$TARGETDIR$\\App"), "C:\\Program Files\\App");
  EXPECT_EQ(store.SubstituteNormalised("$SERVER$\\\\share"), "\\\\files\\share");
}

// A reference may be given with or without dollar signs. A missing name resolves to the fixed text
// in the table, while the OrEmpty form gives an empty string.
TEST_F(VariableStore, ResolveReference) {
  store.Define("B", "y", "Initialization");
  store.Define("A", "$B$!", "Initialization");
  struct Case {
    const char* text;
    const char* resolved;
    const char* orEmpty;
  } cases[] = {
      {"$A$", "y!", "y!"},
      {"a", "y!", "y!"},
      {"$MISSING$", "$ZOLTNX$", ""},
      {"MISSING", "$ZOLTNX$", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store.ResolveReference(c.text), c.resolved) << c.text;
    EXPECT_EQ(store.ResolveReferenceOrEmpty(c.text), c.orEmpty) << c.text;
  }
}

// Import drops OLD and keeps the order and exact values of the other store. Commas, quotes, line
// breaks and padding spaces all survive the export and import round trip. Clear then empties the
// store.
TEST_F(VariableStore, ImportReplacesTheWholeStore) {
  store.Define("OLD", "1", "Initialization");
  store.Define("KEPT", "2", "Initialization");
  const std::vector<TVariable> tricky = {{"KEPT", "a, \"b\"\r\nc"}, {"NEW", " x "}, {"EMPTY", ""}, {"COMMA", ","}};
  TEngineContext other{TStartOptions{}};
  for (const TVariable& variable : tricky)
    other.store.Define(variable.name, variable.value, "Initialization");
  store.Import(other.store.Export());
  EXPECT_EQ(store.Variables(), tricky);
  EXPECT_FALSE(store.Exists("OLD"));
  EXPECT_EQ(store.Substitute("$new$|$KEPT$"), " x |a, \"b\"\r\nc");
  store.Clear();
  EXPECT_TRUE(store.Variables().empty());
  EXPECT_FALSE(store.Exists("KEPT"));
}

// A worker replacing the store while the main thread reads and writes it.
TEST_F(VariableStore, ConcurrentUseStaysConsistent) {
  store.Define("COUNTER", "0", "Initialization");
  const std::string exported = store.Export();
  std::atomic<bool> stop{false};
  // The worker keeps importing the export made when COUNTER was "0". Each read therefore sees
  // either that value or the one the main thread just defined.
  std::thread worker([&] {
    while (!stop)
      store.Import(exported);
  });
  for (int i = 0; i < 2000; ++i) {
    store.Define("COUNTER", std::to_string(i), "Set Variable Action");
    const std::string value = store.Substitute("$COUNTER$");
    EXPECT_TRUE(value == "0" || value == std::to_string(i)) << value;
  }
  stop = true;
  worker.join();
}

}  // namespace
}  // namespace corvane
