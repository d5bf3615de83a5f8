/*
 * Checks that PlanRegistration turns a TRegistrationFacts into a plan of file copies, file writes,
 * deletions, registry values and keys to remove, and that CarryOutRegistration applies such a plan
 * to a TRegistrationSystem. Each test starts from the Facts baseline and changes a field or two.
 * The plan tests compare whole vectors, so they fix the order of entries as well as their content.
 * The fake system logs each call as a line of text and answers Exists from a fixed set of paths,
 * so the log shows the exact sequence of operations.
 */
#include "installer/registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Ends with a backslash, so expected paths append file names directly, as in kM + "demo.exe".
constexpr const char* kM = "C:\\AppData\\{REV}\\";
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
constexpr const char* kIdentity = "SOFTWARE\\Tessaly\\Corvane\\Ident.Cache\\{PRODUCT}";

// The two flags select the case: true/false installs, false/true uninstalls, and both false is the
// advertise case tested below.
TRegistrationFacts Facts(bool install, bool uninstall) {
  TRegistrationFacts facts;
  facts.install = install;
  facts.uninstall = uninstall;
  facts.maintenanceFolder = kM;
  facts.root = TRegistryRoot::LocalMachine;
  facts.enginePath = "D:\\Setup\\demo.exe";
  facts.productCode = "{PRODUCT}";
  facts.revisionCode = "{REV}";
  facts.title = "Demo";
  facts.support = {"Maker", "help@maker", "http://help", "http://update", "A comment"};
  facts.selections = "SELECTIONS";
  facts.properties = {"AFILES0", "TRUE"};
  return facts;
}

TEST(RegistrationPlan, InstallCachesTheSetupAndWritesEveryValue) {
  TRegistrationFacts facts = Facts(true, false);
  facts.language = "German";
  const TRegistrationPlan plan = PlanRegistration(facts);
  EXPECT_FALSE(plan.advertise);
  EXPECT_TRUE(plan.createFolder);
  EXPECT_FALSE(plan.removeFolder);
  // Each copy takes a file from the engine's folder, D:\Setup, into the maintenance folder under
  // the same name.
  const std::vector<TFileCopy> copies = {{"D:\\Setup\\demo.exe", std::string(kM) + "demo.exe"},
                                         {"D:\\Setup\\demo.msi", std::string(kM) + "demo.msi"},
                                         {"D:\\Setup\\demo.res", std::string(kM) + "demo.res"},
                                         {"D:\\Setup\\kel.dll", std::string(kM) + "kel.dll"},
                                         {"D:\\Setup\\setup.bmp", std::string(kM) + "setup.bmp"}};
  EXPECT_EQ(plan.copies, copies);
  // Each property is followed by CRLF, so {"AFILES0", "TRUE"} becomes "AFILES0\r\nTRUE\r\n";
  // instance.dat holds product code, revision code and title the same way.
  const std::vector<TFileWrite> writes = {{std::string(kM) + "demo.dat", "SELECTIONS"},
                                          {std::string(kM) + "demo.par", "AFILES0\r\nTRUE\r\n"},
                                          {std::string(kM) + "demo.lan", "German\r\n"},
                                          {std::string(kM) + "instance.dat", "{PRODUCT}\r\n{REV}\r\nDemo\r\n"}};
  EXPECT_EQ(plan.writes, writes);
  EXPECT_TRUE(plan.deletes.empty());
  const auto root = TRegistryRoot::LocalMachine;
  // The uninstall command quotes the cached engine path; the last entry is the identity key's
  // value with an empty name, holding the maintenance folder.
  const std::vector<TRegistryString> values = {
      {root, kUninstall, "DisplayIcon", "C:\\AppData\\{REV}\\demo.exe"},
      {root, kUninstall, "DisplayName", "Demo"},
      {root, kUninstall, "UninstallString", "\"C:\\AppData\\{REV}\\demo.exe\" REMOVE=TRUE MODIFY=FALSE"},
      {root, kUninstall, "ModifyPath", "C:\\AppData\\{REV}\\demo.exe"},
      {root, kUninstall, "Publisher", "Maker"},
      {root, kUninstall, "Contact", "help@maker"},
      {root, kUninstall, "HelpLink", "http://help"},
      {root, kUninstall, "URLUpdateInfo", "http://update"},
      {root, kUninstall, "Comments", "A comment"},
      {root, kIdentity, "", kM}};
  EXPECT_EQ(plan.values, values);
  EXPECT_TRUE(plan.deletedKeys.empty());
}

TEST(RegistrationPlan, PreparedPackageMarkerAndNoLanguage) {
  TRegistrationFacts facts = Facts(true, false);
  // The prepared package replaces the D:\Setup source of the second copy only.
  facts.preparedPackage = "C:\\Temp\\kel1\\demo.msi";
  // On-demand media add an empty file named after the product code as the first write; with no
  // language set, demo.lan is deleted rather than written.
  facts.onDemandMedia = true;
  const TRegistrationPlan plan = PlanRegistration(facts);
  EXPECT_EQ(plan.copies[1], (TFileCopy{"C:\\Temp\\kel1\\demo.msi", std::string(kM) + "demo.msi"}));
  EXPECT_EQ(plan.writes.front(), (TFileWrite{std::string(kM) + "{PRODUCT}", ""}));
  EXPECT_EQ(plan.deletes, std::vector<std::string>{std::string(kM) + "demo.lan"});
}

TEST(RegistrationPlan, UninstallAndAdvertiseRemoveTheEntriesUnderBothRoots) {
  // Both roots are cleared, LocalMachine first, even though the facts name only LocalMachine.
  const std::vector<TUnregisteredKey> keys = {{TRegistryRoot::LocalMachine, kUninstall},
                                              {TRegistryRoot::LocalMachine, kIdentity},
                                              {TRegistryRoot::CurrentUser, kUninstall},
                                              {TRegistryRoot::CurrentUser, kIdentity}};
  TRegistrationFacts facts = Facts(false, true);
  facts.onDemandMedia = true;
  TRegistrationPlan plan = PlanRegistration(facts);
  EXPECT_TRUE(plan.removeFolder);
  EXPECT_FALSE(plan.advertise);
  // Under uninstall with on-demand media, the product-code marker is deleted instead of written.
  EXPECT_EQ(plan.deletes, std::vector<std::string>{std::string(kM) + "{PRODUCT}"});
  EXPECT_EQ(plan.deletedKeys, keys);
  EXPECT_TRUE(plan.values.empty());

  // With neither flag set, the plan advertises into the __ad subfolder, neither creates nor
  // removes the maintenance folder, and still removes the same keys.
  plan = PlanRegistration(Facts(false, false));
  EXPECT_TRUE(plan.advertise);
  EXPECT_EQ(plan.advertiseFolder, std::string(kM) + "__ad");
  EXPECT_FALSE(plan.removeFolder);
  EXPECT_FALSE(plan.createFolder);
  EXPECT_EQ(plan.deletedKeys, keys);
}

// A file system where some paths cannot be deleted, as the running
// executable cannot.
class TFakeRegistrationSystem : public TRegistrationSystem {
public:
  // Nothing the fake deletes or moves is taken out of paths, so a folder listed there still exists
  // after its deltree.
  bool Exists(const std::string& path) override { return paths.contains(path); }
  void CreateFolders(const std::string& folder) override { log.push_back("mkdir " + folder); }
  void RemoveEmptyFolder(const std::string& folder) override { log.push_back("rmdir-empty " + folder); }
  void CopyOver(const std::string& from, const std::string& to) override { log.push_back("copy " + from + " " + to); }
  void WriteFile(const std::string& path, const std::string&) override { log.push_back("write " + path); }
  void RemoveFile(const std::string& path) override { log.push_back("delete " + path); }
  void DeleteFolderTree(const std::string& folder) override { log.push_back("deltree " + folder); }
  bool MoveFolder(const std::string& from, const std::string& to) override {
    log.push_back("move " + from + " " + to);
    return true;
  }
  void DeleteAtRestart(const std::string& path) override { log.push_back("at-restart " + path); }
  void WriteRegistryString(const TRegistryString& value) override { log.push_back("reg " + value.name); }
  void DeleteRegistryKey(const TUnregisteredKey& key) override { log.push_back("unreg " + key.key); }

  std::set<std::string> paths;
  std::vector<std::string> log;
};

TEST(Registration, CachedCopyThatCannotGoIsMovedToTheFirstFreeNumberAndLeftForTheRestart) {
  TFakeRegistrationSystem system;
  // The maintenance folder survives the deltree and ~0 and ~1 are taken, so the folder moves to
  // ~2, its trailing backslash dropped.
  system.paths = {kM, "C:\\AppData\\~0", "C:\\AppData\\~1"};
  const std::optional<std::string> aside =
      CarryOutRegistration(PlanRegistration(Facts(false, true)), system, "demo.exe");
  EXPECT_EQ(aside, "C:\\AppData\\~2");
  // The engine and kel.dll are scheduled for deletion at restart before the folder that holds
  // them; the keys come last.
  const std::vector<std::string> expected = {
      "rmdir-empty C:\\AppData\\{REV}\\__ad",    "deltree C:\\AppData\\{REV}\\",
      "move C:\\AppData\\{REV} C:\\AppData\\~2", "at-restart C:\\AppData\\~2\\demo.exe",
      "at-restart C:\\AppData\\~2\\kel.dll",     "at-restart C:\\AppData\\~2",
      "unreg " + std::string(kUninstall),        "unreg " + std::string(kIdentity),
      "unreg " + std::string(kUninstall),        "unreg " + std::string(kIdentity)};
  EXPECT_EQ(system.log, expected);

  // With no existing paths, the deltree is taken as enough: nothing is set aside and no move is
  // logged.
  TFakeRegistrationSystem gone;
  EXPECT_EQ(CarryOutRegistration(PlanRegistration(Facts(false, true)), gone, "demo.exe"), std::nullopt);
  EXPECT_EQ(std::count_if(gone.log.begin(), gone.log.end(),
                          [](const std::string& entry) { return entry.starts_with("move"); }),
            0);
}

}  // namespace
}  // namespace corvane
