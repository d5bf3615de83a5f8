/*
 * Implements the registry on the ANSI registry calls. Each operation opens or creates the key
 * below its root with the view's access bit, then makes one call on it. kTypeCodes maps portable
 * types and system codes both ways, and a code it does not list is read as Other with the raw code
 * kept in the value. DeleteKey removes a whole subtree, deepest keys first, within the same view.
 */
#include "platform/system/windows_registry.h"

#include <windows.h>

#include <array>

#include "platform/system_library.h"
#include "platform/win_handles.h"

namespace corvane {
namespace {

HKEY RootKeyOf(TRegistryRoot root) {
  switch (root) {
    case TRegistryRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case TRegistryRoot::CurrentUser:
      return HKEY_CURRENT_USER;
    case TRegistryRoot::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case TRegistryRoot::Users:
      return HKEY_USERS;
    case TRegistryRoot::CurrentConfig:
      return HKEY_CURRENT_CONFIG;
  }
  // Reached only for a value outside the enum's cases.
  return HKEY_CURRENT_USER;
}

REGSAM ViewAccess(TRegistryView view) {
  switch (view) {
    case TRegistryView::Default:
      // No view bit: the process's own view is used.
      return 0;
    case TRegistryView::Bits32:
      return KEY_WOW64_32KEY;
    case TRegistryView::Bits64:
      return KEY_WOW64_64KEY;
  }
  return 0;
}

struct TTypeCode {
  TRegistryType type;
  DWORD code;
};
// One table serves both directions, so a type added here is known to TypeOf and CodeOf alike.
constexpr std::array<TTypeCode, 6> kTypeCodes = {{
    {TRegistryType::String, REG_SZ},
    {TRegistryType::ExpandString, REG_EXPAND_SZ},
    {TRegistryType::MultiString, REG_MULTI_SZ},
    {TRegistryType::Number32, REG_DWORD},
    {TRegistryType::Number64, REG_QWORD},
    {TRegistryType::Binary, REG_BINARY},
}};

TRegistryType TypeOf(DWORD code) {
  for (const TTypeCode& known : kTypeCodes) {
    if (known.code == code) return known.type;
  }
  return TRegistryType::Other;
}

DWORD CodeOf(const TRegistryValue& value) {
  for (const TTypeCode& known : kTypeCodes) {
    if (known.type == value.Type()) return known.code;
  }
  // A type the table does not list is written with the value's own SystemType code.
  return value.SystemType();
}

LSTATUS Open(const TRegistryKeyPath& key, REGSAM access, TRegistryKeyHandle& opened) {
  return RegOpenKeyExA(RootKeyOf(key.root), key.path.c_str(), 0, access | ViewAccess(key.view), opened.Out());
}

// The value's type and data; the data may grow between the two queries.
LSTATUS QueryValue(HKEY key, const std::string& name, DWORD& type, std::string& data) {
  for (;;) {
    DWORD size = 0;
    // The first query only asks for the size.
    LSTATUS status = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    data.assign(size, '\0');
    status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    // The value grew between the two queries, so the size is asked again.
    if (status == ERROR_MORE_DATA) continue;
    // The second query may report fewer bytes than the buffer holds, so the text is cut to what
    // was written.
    data.resize(std::min<std::size_t>(size, data.size()));
    return status;
  }
}

// Subkeys first, deepest first, then the key itself.
LSTATUS DeleteTree(HKEY parent, const std::string& path, REGSAM view) {
  {
    TRegistryKeyHandle key;
    LSTATUS status =
        RegOpenKeyExA(parent, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE | view, key.Out());
    if (status != ERROR_SUCCESS) return status;
    // Subkey names are at most 255 characters.
    std::string name(256, '\0');
    for (;;) {
      DWORD length = static_cast<DWORD>(name.size());
      // Always the first: the one before it was just deleted.
      if (RegEnumKeyExA(key.Get(), 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        break;
      }
      status = DeleteTree(key.Get(), name.substr(0, length), view);
      // The first failure stops the walk and is returned, leaving the remaining keys in place.
      if (status != ERROR_SUCCESS) return status;
    }
  }
  // RegDeleteKeyExA is what reaches the other view; older systems have only one.
  TSystemLibrary advapi("advapi32.dll");
  const auto deleteKeyEx = advapi.Bind<LSTATUS(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD)>("RegDeleteKeyExA");
  // The view is passed on only through RegDeleteKeyExA; without it, RegDeleteKeyA deletes in the
  // process's own view.
  return deleteKeyEx ? deleteKeyEx(parent, path.c_str(), view, 0) : RegDeleteKeyA(parent, path.c_str());
}

}  // namespace

TRegistryRead TWindowsRegistry::Read(const TRegistryKeyPath& key, const std::string& name) {
  TRegistryKeyHandle opened;
  // Any failure to open, including denied access, is reported as NoKey.
  if (Open(key, KEY_QUERY_VALUE, opened) != ERROR_SUCCESS) return {TRegistryReadStatus::NoKey, {}};
  DWORD type = 0;
  std::string data;
  const LSTATUS status = QueryValue(opened.Get(), name, type, data);
  if (status == ERROR_FILE_NOT_FOUND) return {TRegistryReadStatus::NoValue, {}};
  if (status != ERROR_SUCCESS) return {TRegistryReadStatus::ReadError, {}};
  // The raw type code travels with the value, so a type not in kTypeCodes keeps its code.
  return {TRegistryReadStatus::Found, TRegistryValue(TypeOf(type), std::move(data), type)};
}

bool TWindowsRegistry::KeyExists(const TRegistryKeyPath& key) {
  TRegistryKeyHandle opened;
  return Open(key, KEY_QUERY_VALUE, opened) == ERROR_SUCCESS;
}

bool TWindowsRegistry::Write(const TRegistryKeyPath& key, const std::string& name, const TRegistryValue& value) {
  TRegistryKeyHandle created;
  // Creates every missing level of the path, and opens the key if it already exists.
  if (RegCreateKeyExA(RootKeyOf(key.root), key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE | ViewAccess(key.view), nullptr, created.Out(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::string& data = value.Data();
  return RegSetValueExA(created.Get(), name.c_str(), 0, CodeOf(value), reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool TWindowsRegistry::DeleteValue(const TRegistryKeyPath& key, const std::string& name) {
  TRegistryKeyHandle opened;
  // Opens without creating, so deleting below a missing key fails and leaves no key behind.
  return Open(key, KEY_SET_VALUE, opened) == ERROR_SUCCESS &&
         RegDeleteValueA(opened.Get(), name.c_str()) == ERROR_SUCCESS;
}

bool TWindowsRegistry::DeleteKey(const TRegistryKeyPath& key) {
  if (key.path.empty()) return false;  // never a whole root
  return DeleteTree(RootKeyOf(key.root), key.path, ViewAccess(key.view)) == ERROR_SUCCESS;
}

}  // namespace corvane
