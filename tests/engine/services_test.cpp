// The service, access, share and web server commands from an authored
// script, run end to end under Wine.
#include <windows.h>
#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/setup_folder.h"
#include "tests/support/fixture_paths.h"

namespace {

using corvane::test::TSetupFolder;
using corvane::test::WinePathOf;

constexpr const char* kKey = "Software\\Corvane\\ServicesTest";

std::string KeyListText() {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL dacl = nullptr;
  if (GetNamedSecurityInfoA((std::string("CURRENT_USER\\") + kKey).c_str(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return "<unreadable>";
  }
  char* text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                       nullptr);
  const std::string result = text != nullptr ? text : "<no text>";
  LocalFree(text);
  LocalFree(descriptor);
  return result;
}

std::string CurrentUserSid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  std::vector<BYTE> buffer(512);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
  CloseHandle(token);
  char* text = nullptr;
  ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
  const std::string sid = text;
  LocalFree(text);
  return sid;
}

// The script registers the stand-in web server with "Register Library",
// works with it, and unregisters it again; the key's list is read back here.
TEST(EngineServices, EachCommandStoresWhatTheScriptExpects) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  TSetupFolder setup;
  setup.PutCompleteSetup("engine_services.exe");
  const std::string standIn = setup.Put(WinePathOf(CORVANE_STAND_IN), "stand_in_web_admin.dll");
  auto result = setup.Run("demo.exe", {"/s", "STANDIN=" + standIn, std::string("KEY=") + kKey});
  ASSERT_TRUE(result.started) << result.error;
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 60u);
  // The key's entries for other accounts stay; the user's read entry comes after them.
  EXPECT_EQ(KeyListText(), "D:(A;CIIO;GR;;;BU)(A;;KA;;;BA)(A;OICI;0x1200a9;;;" + CurrentUserSid() + ")");
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane\\ServicesTest");
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  CLSID unused{};
  EXPECT_EQ(CLSIDFromProgID(L"IISNamespace", &unused), CO_E_CLASSSTRING);
  CoUninitialize();
}

}  // namespace
