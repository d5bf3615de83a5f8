// Scripts for tests written as lists of commands, one TLine per script line,
// and the container sections they make. Portable: used by native and Windows
// tests alike.
#pragma once

#include <string>
#include <vector>

#include "core/script_container.h"

namespace corvane::test {

struct TLine {
  std::string name;
  std::vector<std::string> parameters;
  bool disabled = false;
  std::string mediaFolder = {};
};

TLine Disabled(TLine line);

// If and Else If with an operator code: If(variable, op, value[, negate]).
TLine If(std::string variable, std::string op, std::string value, std::string negate = "FALSE");
TLine ElseIf(std::string variable, std::string op, std::string value, std::string negate = "FALSE");
// If and Else If comparing for equality, as the validator's tests write them.
TLine If(std::string variable, std::string value = "x");
TLine ElseIf(std::string variable, std::string value = "x");
TLine Else();
TLine End();
TLine Set(std::string name, std::string value = "");
TLine Label(std::string name);
TLine GoTo(std::string name);
TLine WizardLoop();
TLine Dialog(std::string name, std::string resultVariable = "", std::string conditionVariable = "");
TLine MessageBox(std::string resultVariable = "");
// A command of the tests' own that appends its substituted line 1 to TRACE.
TLine Trace(std::string mark);

// GUIDs "{00000000-0000-0000-0000-00000000000N}", one block per line, added to
// the sections given (which may carry a title, plug-ins and the like).
TContainerSections MakeSections(const std::vector<TLine>& lines, TContainerSections sections = {});
TScriptContainer MakeScript(const std::vector<TLine>& lines);

}  // namespace corvane::test
