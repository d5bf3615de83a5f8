// A program for the program commands' tests to start:
//   exit N              ends with N
//   sleep MS N          sleeps, then ends with N
//   env NAME FILE       writes NAME's value, "|" and the current folder to FILE
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "sleep" && argc > 3) {
    Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    return std::atoi(argv[3]);
  }
  if (mode == "env" && argc > 3) {
    const char* value = std::getenv(argv[2]);
    char folder[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof(folder), folder);
    std::ofstream(argv[3]) << (value ? value : "<none>") << "|" << folder;
    return 0;
  }
  return 99;
}
