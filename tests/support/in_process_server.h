// What the tests' stand-in in-process servers share: their own path and
// their registration under the machine's classes (the per-user ones are not
// read by every system).
#pragma once

#include <windows.h>

#include <string>

namespace corvane::test {

inline std::string ModulePathOf(HINSTANCE module) {
  std::string path(MAX_PATH, '\0');
  path.resize(GetModuleFileNameA(module, path.data(), MAX_PATH));
  return path;
}

// A text value below HKEY_LOCAL_MACHINE, its key made when missing; name
// nullptr: the key's default value.
inline bool SetMachineText(const std::string& key, const char* name, const std::string& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG set = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
  return set == ERROR_SUCCESS;
}

}  // namespace corvane::test
