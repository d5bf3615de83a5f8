// The service, security and automation realisations under Wine: service
// states from the real service manager, access lists written and read back
// with the system's own calls, shares as Wine answers them, and the web
// server commands against the stand-in administration server and against
// none.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/service_commands.h"
#include "actions/web_server_commands.h"
#include "platform/actions/windows_automation.h"
#include "platform/actions/windows_security_component.h"
#include "platform/actions/windows_service_manager.h"
#include "platform/win_handles.h"
#include "script/tests/script_fixture.h"
#include "tests/support/fixture_paths.h"

namespace corvane {
namespace {

// The access list of a named object as the system reports it, in its text form.
std::string SystemListText(const std::string& name, SE_OBJECT_TYPE type) {
  // GetNamedSecurityInfoA allocates the descriptor, and dacl points inside it; the error texts
  // make a failure show up as a mismatch in the test's comparison.
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(name.c_str(), type, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS ||
      descriptor == nullptr) {
    return "<unreadable>";
  }
  // owned keeps the system-allocated descriptor until the function returns.
  const TLocalMemoryHandle owned(descriptor);
  char* text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                            &text, nullptr)) {
    return "<no text>";
  }
  const TLocalMemoryHandle ownedText(text);
  // The returned string is built from text before ownedText is destroyed, so the copy is complete.
  return text;
}

std::string CurrentUserSid() {
  TWinSecurityComponent security;
  return security.Account(TAccountKind::CurrentUser, "").value_or("<none>");
}

// All test keys sit under one parent, so a single RegDeleteTreeA on
// "Software\\Corvane\\AccessTest" removes them.
std::string TestKey(const char* name) { return std::string("Software\\Corvane\\AccessTest\\") + name; }

// RegCreateKeyExA creates the key or opens it if it exists; TRegistryKeyHandle holds the handle
// until the helper returns.
void MakeKey(const std::string& path) {
  TRegistryKeyHandle key;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Out(), nullptr),
      ERROR_SUCCESS);
}

TEST(ServiceManager, RealServicesGiveTheirStateAndUnknownOnesNone) {
  TWinServiceManager manager;
  // RpcSs is expected to be running, while Spooler may be in any state from SERVICE_STOPPED to
  // SERVICE_PAUSED, so only that range is checked.
  EXPECT_EQ(manager.CurrentState("", "RpcSs"), SERVICE_RUNNING);
  const std::optional<std::uint32_t> spooler = manager.CurrentState("", "Spooler");
  ASSERT_TRUE(spooler.has_value());
  EXPECT_TRUE(*spooler >= SERVICE_STOPPED && *spooler <= SERVICE_PAUSED);
  EXPECT_EQ(manager.CurrentState("", "NoSuchServiceHere"), std::nullopt);
}

// A service of the test's own, in the real service manager: seen stopped,
// starting, running and gone.
TEST(ServiceManager, AServiceIsSeenThroughItsLife) {
  constexpr const char* kName = "CorvaneTestService";
  const TServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  ASSERT_TRUE(manager);
  // A service left by an interrupted earlier run is deleted first, so that CreateServiceA can make
  // it again.
  if (const TServiceHandle left(OpenServiceA(manager.Get(), kName, DELETE)); left) DeleteService(left.Get());
  // The path is quoted so that a path with blanks is taken as a single program.
  const std::string binary = "\"" + test::WinePathOf(CORVANE_TEST_SERVICE) + "\"";
  TServiceHandle service(CreateServiceA(manager.Get(), kName, kName, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                        SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, binary.c_str(), nullptr, nullptr,
                                        nullptr, nullptr, nullptr));
  ASSERT_TRUE(service);
  TWinServiceManager states;
  // A newly created demand-start service is stopped.
  EXPECT_EQ(states.CurrentState("", kName), SERVICE_STOPPED);
  ASSERT_TRUE(StartServiceA(service.Get(), 0, nullptr));
  // Read straight after StartServiceA, before the service has reported that it runs.
  EXPECT_EQ(states.CurrentState("", kName), SERVICE_START_PENDING);
  // waitFor polls up to 100 times, 100 ms apart, about ten seconds in all, and then returns the
  // last state whatever it is, so a timeout shows as a mismatch.
  const auto waitFor = [&](DWORD state) {
    for (int i = 0; i < 100 && states.CurrentState("", kName) != state; ++i)
      Sleep(100);
    return states.CurrentState("", kName);
  };
  EXPECT_EQ(waitFor(SERVICE_RUNNING), SERVICE_RUNNING);
  // The process id is taken while the service runs, so its process can still be waited on after
  // the stop.
  SERVICE_STATUS_PROCESS running{};
  DWORD size = 0;
  ASSERT_TRUE(QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&running),
                                   sizeof(running), &size));
  // SYNCHRONIZE is all the access that WaitForSingleObject needs.
  const TKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, running.dwProcessId));
  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(service.Get(), SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(waitFor(SERVICE_STOPPED), SERVICE_STOPPED);
  // Nothing of the service outlives the test.
  EXPECT_EQ(WaitForSingleObject(process.Get(), 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(DeleteService(service.Get()));
  service.Close();  // the service goes with its last handle
  // After DeleteService and the last handle closes, the manager no longer knows the name.
  EXPECT_EQ(states.CurrentState("", kName), std::nullopt);
}

// S-1-1-0 and S-1-5-11 are the well-known SIDs of Everyone and Authenticated Users; the name from
// GetUserNameA must resolve to the same SID as TAccountKind::CurrentUser.
TEST(SecurityComponent, AccountsResolveToTheirSids) {
  TWinSecurityComponent security;
  char user[256];
  DWORD length = sizeof(user);
  ASSERT_TRUE(GetUserNameA(user, &length));
  EXPECT_EQ(security.Account(TAccountKind::Everyone, ""), "S-1-1-0");
  EXPECT_EQ(security.Account(TAccountKind::AuthenticatedUsers, ""), "S-1-5-11");
  EXPECT_EQ(security.Account(TAccountKind::Named, user), CurrentUserSid());
  EXPECT_TRUE(CurrentUserSid().starts_with("S-1-5-"));
  EXPECT_EQ(security.Account(TAccountKind::Named, "NoSuchAccountHere"), std::nullopt);
}

// Wine keeps the access lists of registry keys, and their absence.
TEST(SecurityComponent, RegistryKeyListsAreWrittenAndReadBackUnderBothRootForms) {
  TWinSecurityComponent security;
  const std::string user = CurrentUserSid();
  // The three spellings give one key each time, for example "hkcu\\" + TestKey("Key"), so root
  // names are matched without regard to case.
  for (const char* root : {"HKEY_CURRENT_USER\\", "HKCU\\", "hkcu\\"}) {
    const std::string path = TestKey("Key");
    MakeKey(path);
    const TSecuredObject key{TSecuredKind::RegistryKey, root + path};
    // The deny entry comes first and must read back in the same place; 1179817 is 0x1200a9, the
    // form in which the system's text shows it.
    const TAccessList list{true,
                           {{TAceType::Denied, 0, KEY_SET_VALUE, "S-1-1-0"},
                            {TAceType::Allowed, kObjectInherit | kContainerInherit, 1179817, user}}};
    ASSERT_TRUE(security.WriteAccessList(key, list)) << root;
    EXPECT_EQ(security.ReadAccessList(key), list) << root;
    // The system's name for the current user's hive is "CURRENT_USER\\", and the check reads
    // through it, independent of the component's own reader.
    EXPECT_EQ(SystemListText("CURRENT_USER\\" + path, SE_REGISTRY_KEY),
              "D:(D;;DC;;;WD)(A;OICI;0x1200a9;;;" + user + ")");
    // A present list with no entries shows as "D:"; writing {false, {}} then removes the list, and
    // it reads back as absent.
    ASSERT_TRUE(security.WriteAccessList(key, {true, {}}));
    EXPECT_EQ(SystemListText("CURRENT_USER\\" + path, SE_REGISTRY_KEY), "D:");
    ASSERT_TRUE(security.WriteAccessList(key, {false, {}}));
    EXPECT_EQ(security.ReadAccessList(key), (TAccessList{false, {}}));
    // The key is deleted on each pass, so the next root form starts from a newly made key.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane\\AccessTest");
  }
  // An unknown root or a missing key gives no list.
  EXPECT_EQ(security.ReadAccessList({TSecuredKind::RegistryKey, "HKXX\\Software"}), std::nullopt);
  EXPECT_EQ(security.ReadAccessList({TSecuredKind::RegistryKey, "HKCU\\Software\\NoSuchKeyHere"}), std::nullopt);
}

// "Set Access Control" through the real component: each reset mode ends
// with what it promises, and a grant replaces the user's earlier entries.
TEST(SetAccessControl, ResetsAndGrantsAKeyForReal) {
  TWinServiceManager manager;
  TWinSecurityComponent security;
  TServiceCommandServices services{manager, security};
  test::TScriptRunner runner;
  RegisterServiceCommands(runner.commands, services);
  const std::string path = TestKey("Command");
  MakeKey(path);
  // The command is given the "HKCU\\" form while the check uses "HKEY_CURRENT_USER\\"; both name
  // the same key.
  const TSecuredObject key{TSecuredKind::RegistryKey, "HKEY_CURRENT_USER\\" + path};
  // lines builds the command's 16 arguments: all "FALSE", the first is the key, the sixth is
  // empty, and each listed 1-based position becomes "TRUE", so lines({10, 14}) sets all[9] and
  // all[13].
  const auto lines = [&path](std::vector<int> trueLines) {
    std::vector<std::string> all(16, "FALSE");
    all[0] = "HKCU\\" + path;
    all[5] = "";
    for (const int line : trueLines)
      all[static_cast<std::size_t>(line) - 1] = "TRUE";
    return all;
  };
  runner.Run({{"Set Access Control", lines({10, 14})}});
  EXPECT_EQ(security.ReadAccessList(key), (TAccessList{true, {}}));
  runner.Run({{"Set Access Control", lines({11, 14})}});
  EXPECT_EQ(security.ReadAccessList(key), (TAccessList{false, {}}));
  // Two grants for the same user leave a single entry, so the second grant replaces the first.
  runner.Run({{"Set Access Control", lines({3, 7, 9, 14})}, {"Set Access Control", lines({3, 8, 9, 14})}});
  const TAccessEntry full{TAceType::Allowed, kObjectInherit | kContainerInherit, 2032127, CurrentUserSid()};
  EXPECT_EQ(security.ReadAccessList(key), (TAccessList{true, {full}}));
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane\\AccessTest");
}

TEST(SecurityComponent, RootNamesTakeEitherForm) {
  // SecurityKeyName maps both the short and the long root names to the system's object name; a
  // root that only starts like a known one, or a path with no root, gives nullopt.
  const struct {
    const char* name;
    std::optional<std::string> objectName;
  } cases[] = {{"HKEY_LOCAL_MACHINE\\Software\\A", "MACHINE\\Software\\A"},
               {"HKLM\\Software\\A", "MACHINE\\Software\\A"},
               {"HKEY_CLASSES_ROOT\\.txt", "CLASSES_ROOT\\.txt"},
               {"HKCR\\.txt", "CLASSES_ROOT\\.txt"},
               {"HKU\\.DEFAULT", "USERS\\.DEFAULT"},
               {"HKEY_USERS", "USERS"},
               {"HKCC\\System", "CURRENT_CONFIG\\System"},
               {"HKEY_CURRENT_CONFIG\\System", "CURRENT_CONFIG\\System"},
               {"HKCU\\Software", "CURRENT_USER\\Software"},
               {"HKLMX\\Software", std::nullopt},
               {"Software\\A", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(SecurityKeyName(c.name), c.objectName) << c.name;
}

// Wine accepts a file's or folder's list and keeps none: it reads back the
// list it makes up for every file.
TEST(SecurityComponent, FileAndFolderListsAreAcceptedAndReadWithTheirEntries) {
  char temp[MAX_PATH + 1];
  GetTempPathA(sizeof(temp), temp);
  // The process id in the folder name keeps parallel runs apart; GetTempPathA's result already
  // ends in a backslash.
  const std::string folder = std::string(temp) + "access-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "\\file.txt";
  CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  TWinSecurityComponent security;
  for (const std::string& name : {folder, file}) {
    const TSecuredObject object{TSecuredKind::FileOrFolder, name};
    // The list read here is the one the system makes up, so it is only checked for being present
    // and not empty.
    const std::optional<TAccessList> list = security.ReadAccessList(object);
    ASSERT_TRUE(list.has_value()) << name;
    EXPECT_TRUE(list->present);
    EXPECT_FALSE(list->entries.empty());
    // Writes are checked only for success, since reading back would not show them.
    EXPECT_TRUE(security.WriteAccessList(object, {true, {{TAceType::Allowed, 0, 1179817, "S-1-1-0"}}}));
    EXPECT_TRUE(security.WriteAccessList(object, {false, {}}));
  }
  DeleteFileA(file.c_str());
  RemoveDirectoryA(folder.c_str());
  // Once deleted, a path gives no list at all.
  EXPECT_EQ(security.ReadAccessList({TSecuredKind::FileOrFolder, folder + "\\missing.txt"}), std::nullopt);
}

// Wine keeps no list of a service: it takes one and reads back an empty one.
TEST(SecurityComponent, AServiceListIsAcceptedAndReadBackEmpty) {
  TWinSecurityComponent security;
  const TSecuredObject spooler{TSecuredKind::Service, "Spooler"};
  EXPECT_TRUE(security.WriteAccessList(spooler, {true, {{TAceType::Allowed, 0, 1179817, "S-1-1-0"}}}));
  // The list written above is not kept: it reads back present and empty.
  EXPECT_EQ(security.ReadAccessList(spooler), (TAccessList{true, {}}));
  EXPECT_EQ(security.ReadAccessList({TSecuredKind::Service, "NoSuchServiceHere"}), std::nullopt);
}

// Wine reads no list of a printer or a share: it answers success without one.
TEST(SecurityComponent, SharesAndPrintersFailAsWineAnswers) {
  TWinSecurityComponent security;
  char temp[MAX_PATH + 1];
  GetTempPathA(sizeof(temp), temp);
  TShareRequest share;
  share.folder = temp;
  share.name = "CorvaneTest";
  share.permissions = 255;
  share.unlimitedUsers = true;
  share.persistent = true;
  // Creating a share fails both locally and with a named computer, and deleting one that was never
  // made fails too.
  EXPECT_FALSE(security.CreateShare(share));
  share.computer = "SERVER2";
  EXPECT_FALSE(security.CreateShare(share));
  EXPECT_FALSE(security.DeleteShare("", "CorvaneTest"));
  EXPECT_EQ(security.ReadAccessList({TSecuredKind::Share, "C$"}), std::nullopt);
  EXPECT_EQ(security.ReadAccessList({TSecuredKind::Printer, "Some Printer"}), std::nullopt);
}

using TServerEntry = HRESULT(STDAPICALLTYPE*)();

// The stand-in administration server registered for the test's length.
class StandInServer {
public:
  // Registration lasts exactly as long as the object; the DLL is loaded by path and its exports
  // are looked up by name at run time.
  StandInServer() : library_(LoadLibraryA(test::WinePathOf(CORVANE_STAND_IN).c_str())) { Call("DllRegisterServer"); }
  ~StandInServer() { Call("DllUnregisterServer"); }
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

private:
  void Call(const char* entry) {
    ASSERT_TRUE(library_);
    // The looked-up address is converted to TServerEntry by way of void*.
    const auto function =
        reinterpret_cast<TServerEntry>(reinterpret_cast<void*>(GetProcAddress(library_.Get(), entry)));
    ASSERT_NE(function, nullptr);
    ASSERT_EQ(function(), S_OK);
  }
  // The library stays loaded for as long as the object lives, so the destructor can still reach
  // DllUnregisterServer.
  TLibraryHandle library_;
};

struct TWebFixture {
  // The commands are bound to the real automation, so they work or fail depending on which servers
  // are registered.
  TWebFixture() { RegisterWebServerCommands(runner.commands, automation); }
  TWinAutomation automation;
  test::TScriptRunner runner;
};

// Builds the 15 arguments of "Create IIS Site"; "90" is read back later as ConnectionTimeout, and
// an empty number lets the server choose one.
std::vector<std::string> SiteLines(std::string description, std::string number, std::string host, std::string port) {
  return {std::move(description),
          std::move(number),
          std::move(host),
          "",
          std::move(port),
          "443",
          "90",
          "TRUE",
          "TRUE",
          "FALSE",
          "FALSE",
          "TRUE",
          "",
          "0",
          "2"};
}

// Builds the 18 arguments of "Create Virtual Folder", with the mime map text second to last and
// the site number last.
std::vector<std::string> FolderLines(std::string name, std::string mimeMap, std::string site) {
  return {std::move(name),
          "C:\\Web",
          "FALSE",
          "TRUE",
          "FALSE",
          "FALSE",
          "TRUE",
          "FALSE",
          "2",
          "1",
          "TRUE",
          "default.htm",
          "",
          "TRUE",
          "FALSE",
          "FALSE",
          std::move(mimeMap),
          std::move(site)};
}

TEST(WebServerCommands, RunAgainstTheStandInServerThroughAutomation) {
  const StandInServer server;
  TWebFixture f;
  // Two sites share the description "Shop"; the site index gives the first one (1), still after
  // site 2 is deleted, and the site created without a number becomes 3.
  f.runner.Run({{"Create IIS Site", SiteLines("Shop", "1", "", "80")},
                {"Create IIS Site", SiteLines("Shop", "2", "", "81")},
                {"Create IIS Site", SiteLines("Third", "", "shop", "8080")},
                {"Get IIS Property", {"TRUE", "", "3", "", "ServerBindings", "BINDINGS"}},
                {"Get IIS Property", {"TRUE", "", "3", "", "AllowKeepAlive", "KEEPALIVE"}},
                {"Get IIS Property", {"TRUE", "", "3", "", "ConnectionTimeout", "TIMEOUT"}},
                {"Get IIS Site Index", {"Shop", "SHOPINDEX"}},
                {"Get IIS Site Index", {"Third", "THIRDINDEX"}},
                {"Create Virtual Folder", FolderLines("files", ".abc=text/plain,.def", "3")},
                {"Get IIS Property", {"FALSE", "", "3", "files", "AppIsolated", "ISOLATED"}},
                {"Get IIS Property", {"FALSE", "", "3", "files", "MimeMap", "MIMEMAP"}},
                {"Set IIS Property", {"FALSE", "", "3", "files", "DefaultDoc", "start.htm"}},
                {"Get IIS Property", {"FALSE", "", "3", "files", "DefaultDoc", "DOC"}},
                {"Control IIS Site", {"3", "3"}},
                {"Get IIS Property", {"TRUE", "", "3", "", "Status", "STATUS"}},
                {"IIS Anonymous User", {"Anonymous"}},
                {"Delete Virtual Folder", {"3", "files"}},
                {"Get IIS Property", {"FALSE", "", "3", "files", "Path", "GONE"}},
                {"Delete IIS Site", {"2"}},
                {"Get IIS Site Index", {"Shop", "AFTERDELETE"}}});
  // The bindings read ":8080:shop": an empty address, then the port, then the host.
  EXPECT_EQ(f.runner.Value("BINDINGS"), ":8080:shop");
  EXPECT_EQ(f.runner.Value("KEEPALIVE"), "True");
  EXPECT_EQ(f.runner.Value("TIMEOUT"), "90");
  EXPECT_EQ(f.runner.Value("SHOPINDEX"), "1");
  EXPECT_EQ(f.runner.Value("THIRDINDEX"), "3");
  EXPECT_EQ(f.runner.Value("ISOLATED"), "2");
  EXPECT_EQ(f.runner.Value("MIMEMAP"), "!ERROR!");  // a list has no text
  EXPECT_EQ(f.runner.Value("DOC"), "start.htm");
  EXPECT_EQ(f.runner.Value("STATUS"), "2");
  // The variable given as "Anonymous" is read as "ANONYMOUS", so variable names are matched
  // without regard to case.
  EXPECT_EQ(f.runner.Value("ANONYMOUS"), "IUSR_CORVANE");
  EXPECT_EQ(f.runner.Value("GONE"), "!ERROR!");
  EXPECT_EQ(f.runner.Value("AFTERDELETE"), "1");
}

TEST(WebServerCommands, TheMimeMapCarriesItsEntryObjectsThroughAutomation) {
  const StandInServer server;
  TWebFixture f;
  // Both folders have empty names and land in site 7's "Root" folder, whose mime map collects the
  // entries of both calls.
  f.runner.Run({{"Create IIS Site", SiteLines("Mime", "7", "", "80")},
                {"Create Virtual Folder", FolderLines("", ".abc=text/plain,.def", "7")},
                {"Create Virtual Folder", FolderLines("", "\".g h=x/y\"", "7")}});
  TWinAutomation automation;
  const TAutomationObjectPtr space = automation.Create("IISNamespace");
  ASSERT_TRUE(space);
  // Gives the object a call returned, or nullptr when the call failed.
  const auto object = [](const std::optional<TAutomationValue>& value) {
    return value ? std::get<TAutomationObjectPtr>(value->value) : nullptr;
  };
  // The same chain a script would take: the web service, then site "7", then its "Root" folder.
  const TAutomationObjectPtr service =
      object(space->Call("GetObject", {{std::string("IIsWebService")}, {std::string("localhost/w3svc")}}));
  ASSERT_TRUE(service);
  const TAutomationObjectPtr site =
      object(service->Call("GetObject", {{std::string("IIsWebServer")}, {std::string("7")}}));
  ASSERT_TRUE(site);
  const TAutomationObjectPtr root =
      object(site->Call("GetObject", {{std::string("IIsWebVirtualDir")}, {std::string("Root")}}));
  ASSERT_TRUE(root);
  const std::optional<TAutomationValue> map = root->Read("MimeMap");
  ASSERT_TRUE(map.has_value());
  std::vector<std::string> entries;
  for (const TAutomationValue& entry : std::get<TAutomationValue::TList>(map->value)) {
    const TAutomationObjectPtr item = std::get<TAutomationObjectPtr>(entry.value);
    entries.push_back(std::get<std::string>(item->Read("Extension")->value) + "=" +
                      std::get<std::string>(item->Read("MimeType")->value));
  }
  // An entry without '=' gets an empty type, and a quoted entry keeps its blank.
  EXPECT_EQ(entries, (std::vector<std::string>{".abc=text/plain", ".def=", ".g h=x/y"}));
  std::optional<TAutomationValue::TList> children = service->Items();
  ASSERT_TRUE(children.has_value());
  // The metabase lives as long as the process, so the children can include sites from earlier
  // tests, and only a lower bound is checked.
  EXPECT_GE(children->size(), 3u);
}

TEST(WebServerCommands, WithoutTheServerEveryCommandGivesTheNotInstalledResults) {
  TWebFixture f;
  f.runner.Run({{"Create IIS Site", SiteLines("Shop", "", "", "80")},
                {"Control IIS Site", {"1", "0"}},
                {"Get IIS Property", {"TRUE", "", "1", "", "ServerComment", "PROPERTY"}},
                {"Get IIS Site Index", {"Shop", "INDEX"}},
                {"IIS Anonymous User", {"USER"}}});
  // Without the server, reads give "!ERROR!", the index gives "0" and the anonymous user is empty.
  EXPECT_EQ(f.runner.Value("PROPERTY"), "!ERROR!");
  EXPECT_EQ(f.runner.Value("INDEX"), "0");
  EXPECT_EQ(f.runner.Value("USER"), "");
  EXPECT_EQ(f.automation.Create("IISNamespace"), nullptr);
}

}  // namespace
}  // namespace corvane
