// What a page's hot spot starts in the tests: writes the command line it
// was given to ran.txt beside itself.
#include <windows.h>

#include <fstream>
#include <string>

int main() {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string file = path;
  file = file.substr(0, file.rfind('\\') + 1) + "ran.txt";
  std::ofstream(file) << GetCommandLineA();
  return 0;
}
