/*
 * Builds a TLine for each script command the tests use and turns a list of them into container
 * sections: parallel per-line lists plus one flat list of parameter blocks.
 */
#include "tests/support/script_lines.h"

#include <utility>

namespace corvane::test {
namespace {

constexpr const char* kEquals = "0";

// Index 3 gives {00000000-0000-0000-0000-000000000003}: the number padded with zeros to twelve
// digits.
std::string GuidFor(std::size_t index) {
  const std::string digits = std::to_string(index);
  return "{00000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits + "}";
}

}  // namespace

TLine Disabled(TLine line) {
  line.disabled = true;
  return line;
}

TLine If(std::string variable, std::string op, std::string value, std::string negate) {
  return {"If", {std::move(variable), std::move(op), std::move(value), std::move(negate)}};
}

TLine ElseIf(std::string variable, std::string op, std::string value, std::string negate) {
  return {"Else If", {std::move(variable), std::move(op), std::move(value), std::move(negate)}};
}

// The two-argument forms pass kEquals as the operator code and keep the default negate.
TLine If(std::string variable, std::string value) { return If(std::move(variable), kEquals, std::move(value)); }

TLine ElseIf(std::string variable, std::string value) { return ElseIf(std::move(variable), kEquals, std::move(value)); }

TLine Else() { return {"Else", {}}; }
TLine End() { return {"End", {}}; }
TLine WizardLoop() { return {"Wizard Loop", {}}; }
TLine Set(std::string name, std::string value) { return {"Set Variable", {std::move(name), std::move(value)}}; }
TLine Label(std::string name) { return {"Label", {std::move(name)}}; }
TLine GoTo(std::string name) { return {"GoTo Label", {std::move(name)}}; }
TLine Trace(std::string mark) { return {"Trace", {std::move(mark)}}; }

TLine Dialog(std::string name, std::string resultVariable, std::string conditionVariable) {
  return {"Display Dialog",
          {std::move(name), std::move(resultVariable), "TRUE", std::move(conditionVariable), "", "FALSE"}};
}

// Every parameter except the result variable is fixed.
TLine MessageBox(std::string resultVariable) {
  return {"MessageBox", {"$TITLE$", "Continue?", "1", "4", std::move(resultVariable)}};
}

// sections comes by value, so whatever the caller set is kept, and each line is appended after it
// with its GUID numbered from 0 by its place in lines.
TContainerSections MakeSections(const std::vector<TLine>& lines, TContainerSections sections) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string guid = GuidFor(i);
    sections.commandNames.push_back(lines[i].name);
    sections.commandGuids.push_back(guid);
    sections.disabledMarks.push_back(lines[i].disabled ? "C" : "");
    sections.mediaFolders.push_back(lines[i].mediaFolder);
    // Blocks differ in length: each one is its GUID followed by that line's parameters, so
    // Set("A","1") then End() give guid0, A, 1, guid1.
    sections.parameterBlocks.push_back(guid);
    sections.parameterBlocks.insert(sections.parameterBlocks.end(), lines[i].parameters.begin(),
                                    lines[i].parameters.end());
  }
  return sections;
}

TScriptContainer MakeScript(const std::vector<TLine>& lines) { return TScriptContainer(MakeSections(lines)); }

}  // namespace corvane::test
