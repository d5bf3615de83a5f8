/*
 * Passes the arguments after the program name and returns the tool's exit code.
 */
#include <iostream>

#include "tools/corvane-dialog/dialog_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return static_cast<int>(corvane::authoring::RunDialogTool(arguments, std::cout, std::cerr));
}
