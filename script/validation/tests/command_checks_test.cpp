// The checks of the command pass: required lines, defined variables, and the
// lines each command defines for the lines after it.
#include "script/validation/tests/script_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

// The message for an empty variable line, whether in a condition or a required result.
constexpr const char* kRequired = "Variable required";
// The whole message, both sentences, is compared, so the expected text must match the validator's
// constant exactly.
constexpr const char* kNoTarget =
    "A target folder must be specified for files that are being installed.\r"
    "The value $TARGETDIR$ represents the destination folder chosen by the user.";

// SCOPED_TRACE tags each failing expectation with the case title, so one table can hold many
// scripts.
void ExpectCases(const std::vector<TCase>& cases) {
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(Validate(c.script), c.expected);
  }
}

// Expected indexes are zero-based command positions. CheckCondition reads the value before the
// variable, so when both are undefined the value is reported. A value counts as a reference only
// when it is a single token.
TEST(ValidatorCommands, ConditionsNeedDefinedVariables) {
  ExpectCases({
      {"predefined variable, literal value", {If("TITLE", "Sample"), End()}, Passed()},
      {"token forms and any case", {If("$title$", "$SupportDir$"), End()}, Passed()},
      {"empty variable", {If(""), End()}, {0, kRequired}},
      {"undefined variable", {If("INSTALLDIR"), End()}, {0, "Variable not defined: INSTALLDIR"}},
      {"undefined variable as token", {If("$INSTALLDIR$"), End()}, {0, "Variable not defined: $INSTALLDIR$"}},
      {"value token of an undefined variable", {If("TITLE", "$NOPE$"), End()}, {0, "Variable not defined: $NOPE$"}},
      {"both undefined: the value is reported", {If("A", "$B$"), End()}, {0, "Variable not defined: $B$"}},
      {"value with more than one token is text", {If("TITLE", "$A$ and $B$"), End()}, Passed()},
      {"value with a lone dollar is text", {If("TITLE", "costs $5"), End()}, Passed()},
      {"defined by an earlier line", {Set("Choice", "1"), If("CHOICE"), End()}, Passed()},
      {"defined only by a later line", {If("CHOICE"), End(), Set("CHOICE", "1")}, {0, "Variable not defined: CHOICE"}},
      {"defined by a disabled line",
       {Disabled(Set("CHOICE")), If("CHOICE"), End()},
       {1, "Variable not defined: CHOICE"}},
      {"else if is checked too", {If("TITLE"), ElseIf("MISSING"), End()}, {1, "Variable not defined: MISSING"}},
      // Defined names are taken as written, so "$X$" defines a name with the signs.
      {"set as token, read bare", {Set("$X$"), If("X"), End()}, {1, "Variable not defined: X"}},
      {"set as token, read as token", {Set("$X$"), If("$X$"), End()}, Passed()},
  });
}

// In every case the failure index is the line whose check fails first. Commands the catalogue does
// not know are skipped without any check.
TEST(ValidatorCommands, RequiredParameters) {
  const TLine installFiles = {"Install Files", {"app.exe", "FALSE|", "$TARGETDIR$"}};
  ExpectCases({
      {"install files with target", {installFiles}, Passed()},
      {"install files without target", {{"Install Files", {"app.exe", "FALSE|", ""}}}, {0, kNoTarget}},
      {"dialog without name", {Set("A"), Dialog("")}, {1, "Dialog name not specified"}},
      {"dialog condition undefined", {Dialog("welcome", "", "$SHOWIT$")}, {0, "Variable not defined: $SHOWIT$"}},
      {"dialog condition defined", {Dialog("welcome", "", "PERSONALIZED")}, Passed()},
      // Line 2 is defined before line 4 is checked.
      {"dialog condition is its own result", {Dialog("welcome", "PAGE", "PAGE")}, Passed()},
      {"msi setup installed without result", {{"Is MSI Setup Installed", {"{CODE}", ""}}}, {0, kRequired}},
      {"find all files without result", {{"Find All Files", {"C:\\*.txt", "TRUE", "FALSE", ""}}}, {0, kRequired}},
      {"disk space without result", {{"Check Disk Space", {"", "C:\\", "TRUE"}}}, {0, kRequired}},
      {"disabled line is not checked", {Disabled({"Install Files", {}})}, Passed()},
      {"comment is not checked", {{"Comment", {"", "", ""}}, {"Comment", {}}}, Passed()},
      {"unknown command passes", {{"Code Folding Region", {}}}, Passed()},
      {"first failure wins", {Dialog(""), If(""), End()}, {0, "Dialog name not specified"}},
  });
}

// The cases show IsTrue accepting TRUE in any case and -1, while YES and 1 read as false. A line
// missing from the parameters also reads as false.
TEST(ValidatorCommands, DeleteFilesNeedsADeleteMode) {
  const auto deleteFiles = [](std::string mode3, std::string mode4) {
    return std::vector<TLine>{{"Delete Files", {"$TARGETDIR$\\old.txt", "", std::move(mode3), std::move(mode4)}}};
  };
  // Every failing case is the single line, so the index is 0.
  const TOutcome noMode = {0, "At least one delete mode must be selected"};
  ExpectCases({
      {"both false", deleteFiles("FALSE", "FALSE"), noMode},
      {"line 3 true in lower case", deleteFiles("true", "FALSE"), Passed()},
      {"line 4 minus one", deleteFiles("FALSE", "-1"), Passed()},
      {"other texts are false", deleteFiles("YES", "1"), noMode},
      {"both missing", {{"Delete Files", {"x"}}}, noMode},
  });
}

// Only the text after the last backslash or colon is tested for illegal characters. For "a:b*c"
// that is "b*c", which fails on the star.
TEST(ValidatorCommands, WebMediaBlockNameAndUrl) {
  const auto block = [](std::string name, std::string url) {
    return std::vector<TLine>{{"Web Media Block", {std::move(name), std::move(url)}}};
  };
  // Reported only when the URL is present, or when the name is empty.
  const TOutcome illegal = {0, "Web Media Block name must be a legal file name"};
  // Checked before the name, so a bad name with no URL reports this message.
  const TOutcome noUrl = {0, "Web Media Block must have a download URL"};
  ExpectCases({
      {"plain name", block("OFFLINE", "http://example.com/media/"), Passed()},
      {"folder part is not checked", block("C:\\media\\part1", "http://x/"), Passed()},
      {"empty name ends a block", block("", ""), Passed()},
      {"slash", block("media/part1", "http://x/"), illegal},
      {"after the last colon", block("a:b*c", "http://x/"), illegal},
      {"question mark", block("part?", "http://x/"), illegal},
      {"double quote", block("\"part\"", "http://x/"), illegal},
      {"angle brackets and bar", block("x\\<a|b>", "http://x/"), illegal},
      {"name without url", block("OFFLINE", ""), noUrl},
      {"both fail: the url is reported", block("bad/name", ""), noUrl},
  });
}

TEST(ValidatorCommands, InPlaceCommandsNeedABareDefinedName) {
  // Each command runs the same three scripts.
  for (const char* command : {"Convert Path", "Convert Case", "Extract Path", "Replace String"}) {
    SCOPED_TRACE(command);
    const TLine inPlace = {command, {"PATH", "1"}};
    // Set defines "Path", and "PATH" finds it because names compare without regard to case.
    EXPECT_EQ(Validate({Set("Path", "C:\\x"), inPlace}), Passed());
    // With no earlier definition the lone line fails at index 0.
    EXPECT_EQ(Validate({inPlace}), (TOutcome{0, "Variable not defined: PATH"}));
    // The in-place check removes no "$" signs, so "$PATH$" is looked up literally and misses PATH,
    // failing at index 1.
    EXPECT_EQ(Validate({Set("PATH"), {command, {"$PATH$"}}}), (TOutcome{1, "Variable not defined: $PATH$"}));
  }
}

// For each command that defines variables, exactly the listed lines define
// one: a later "If" on the name written at every other line fails.
TEST(ValidatorCommands, DefinedLinesPerCommand) {
  // The one-based lines a command defines as variables; an empty list means it defines none.
  struct TDefines {
    std::string command;
    std::vector<std::size_t> lines;
  };
  // Read from Text File and Parse String define two lines each, which exercises the catalogue's
  // second defined line.
  const std::vector<TDefines> table = {
      {"Is MSI Setup Installed", {2}},
      {"Find All Files", {4}},
      {"Check Disk Space", {1}},
      {"Get Folder Location", {1}},
      {"Get INI File Settings", {1}},
      {"Check File Version", {1}},
      {"Get System Settings", {1}},
      {"Read Registry", {1}},
      {"Does File/Folder Exist", {1}},
      {"Set Variable", {1}},
      {"Get Temporary File", {1}},
      {"IIS Anonymous User", {1}},
      {"Apply Patch", {1}},
      {"Run Light Mode Setup", {2}},
      {"Get File Version", {2}},
      {"Get Environment", {2}},
      {"Get IIS Site Index", {2}},
      {"Check Process", {2}},
      {"Apply Changes", {2}},
      {"Get Component State", {2}},
      {"Extract 7Zip Archive", {3}},
      {"Check Service", {3}},
      {"Register Library", {3}},
      {"Mathematics", {4}},
      {"Run Program", {5}},
      {"MessageBox", {5}},
      {"Get IIS Property", {6}},
      {"Run Program As", {8}},
      {"Read from Text File", {2, 3}},
      {"Parse String", {3, 4}},
      {"Display Dialog", {2}},
      {"Write Registry", {}},
      {"Check Registry", {}},
  };
  constexpr std::size_t kLines = 9;
  for (const TDefines& row : table) {
    std::vector<std::string> parameters;
    // Line n holds "r<n>" in lower case, so the later If on "R<n>" also checks case-insensitive
    // matching.
    for (std::size_t n = 1; n <= kLines; ++n) {
      parameters.push_back("r" + std::to_string(n));
    }
    if (row.command == "Display Dialog") {
      parameters[3].clear();  // its line 4 must name a variable
    }
    // Each line number gets a fresh script: the command, an If on that line's name, and End. The
    // If is at index 1.
    for (std::size_t n = 1; n <= kLines; ++n) {
      SCOPED_TRACE(row.command + ", line " + std::to_string(n));
      // Membership in the row's list decides the expectation for line n.
      const bool defines = std::find(row.lines.begin(), row.lines.end(), n) != row.lines.end();
      // For Parse String, n = 3 passes, while n = 5 fails at index 1 with "Variable not defined:
      // R5".
      const TOutcome expected = defines ? Passed() : TOutcome{1, "Variable not defined: R" + std::to_string(n)};
      // End keeps the block counts balanced, so only the command pass can fail.
      EXPECT_EQ(Validate({{row.command, parameters}, If("R" + std::to_string(n)), End()}), expected);
    }
  }
}

}  // namespace
}  // namespace corvane::test
