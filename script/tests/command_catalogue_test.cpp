// README.md lists the commands the engine runs; the list is made from the
// catalogue, and this test fails, printing the fresh list, when it is stale.
#include "script/command_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace corvane {
namespace {

// Both marks include their newline, so the table read between them starts and ends on whole lines.
constexpr std::string_view kTableStart = "<!-- commands: made from script/command_catalogue.h -->\n";
constexpr std::string_view kTableEnd = "<!-- end of commands -->\n";

// Every enumerator has a case; the final return is reached only for a value outside them.
std::string_view SubsystemText(TSubsystem subsystem) {
  switch (subsystem) {
    case TSubsystem::ScriptEngine:
      return "script engine";
    case TSubsystem::WizardDialogs:
      return "wizard dialogs";
    case TSubsystem::WindowsInstaller:
      return "Windows Installer";
    case TSubsystem::MediaAndArchives:
      return "media and archives";
    case TSubsystem::SystemActions:
      return "system actions";
  }
  return "";
}

// One row per catalogue entry, in catalogue order. Deferred entries read "recorded for the
// installer", and every other entry reads "runs".
std::string CommandTable() {
  std::string table = "| command | part of | when the script reaches it |\n|---|---|---|\n";
  for (const TCommandInfo& row : kCommandCatalogue) {
    const std::string quoted = "\"" + std::string(row.name) + "\"";
    table += "| " + quoted + " | " + std::string(SubsystemText(row.subsystem)) + " | " +
             (row.execution == TExecution::Deferred ? "recorded for the installer" : "runs") + " |\n";
  }
  return table;
}

std::string ReadmeTable() {
#ifdef _WIN32
  // A Windows test build running under Wine reaches the Linux path through drive Z:.
  std::ifstream in(std::string("Z:") + CORVANE_README);  // Wine maps the Linux root to Z:
#else
  std::ifstream in(CORVANE_README);
#endif
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const std::size_t start = readme.find(kTableStart);
  const std::size_t end = readme.find(kTableEnd);
  // A missing mark, or an end mark before the start mark, yields a text that never equals a table,
  // so the test fails and prints the fresh table.
  if (start == std::string::npos || end == std::string::npos || end < start) {
    return "(no marked command table in " CORVANE_README ")";
  }
  return readme.substr(start + kTableStart.size(), end - start - kTableStart.size());
}

// On failure the message holds both marks with the table between them, ready to paste into
// README.md.
TEST(CommandCatalogue, ReadmeListsTheCommandsTheEngineRuns) {
  const std::string expected = CommandTable();
  EXPECT_EQ(ReadmeTable(), expected) << "Put this between the marks in README.md:\n"
                                     << kTableStart << expected << kTableEnd;
}

}  // namespace
}  // namespace corvane
