/*
 * Turns a TRegistrationFacts into a TRegistrationPlan of folder, file and registry changes, then
 * applies that plan through a TRegistrationSystem. PlanRegistration picks one of three shapes. An
 * install caches the running setup and its companion files in the maintenance folder and writes
 * the uninstall entry and the identity cache value. An uninstall deletes the marker and the whole
 * folder, and both uninstall and advertise delete those registry keys under both roots.
 * CarryOutRegistration runs the steps in a fixed order and reports where a folder that could not
 * be deleted was moved aside.
 */
#include "installer/registration.h"

#include "core/path_text.h"
#include "installer/product_instance.h"

namespace corvane {
namespace {

constexpr std::string_view kAdvertiseFolder = "__ad";

// Ends every line with CRLF, the last one included: {"a","b"} gives "a\r\nb\r\n", and an empty
// list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

void PlanInstall(const TRegistrationFacts& facts, TRegistrationPlan& plan) {
  // m is joined straight onto file names, so the maintenance folder must already end in a
  // backslash, as the revision-named folder does in the tests.
  const std::string& m = facts.maintenanceFolder;
  const std::string engineFolder(FolderPart(facts.enginePath));
  const std::string exeName(FileNamePart(facts.enginePath));
  const std::string base = ExtractPathPart(facts.enginePath, 1);
  plan.createFolder = true;
  // With on-demand media, an empty file named by the product code is written in m; an uninstall
  // deletes the same path.
  if (facts.onDemandMedia) plan.writes.push_back({m + facts.productCode, ""});
  // Assigned rather than appended, so copies holds just these five. A prepared package replaces
  // the engine folder's .msi as the source, but the cached copy keeps the name base + ".msi".
  plan.copies = {{facts.enginePath, m + exeName},
                 {facts.preparedPackage.value_or(engineFolder + base + ".msi"), m + base + ".msi"},
                 {engineFolder + base + ".res", m + base + ".res"},
                 {engineFolder + "kel.dll", m + "kel.dll"},
                 {engineFolder + "setup.bmp", m + "setup.bmp"}};
  plan.writes.push_back({m + base + ".dat", facts.selections});
  plan.writes.push_back({m + base + ".par", Lines(facts.properties)});
  // With no language the .lan file is deleted, so one left by an earlier run does not outlive the
  // choice.
  if (facts.language.empty()) {
    plan.deletes.push_back(m + base + ".lan");
  } else {
    plan.writes.push_back({m + base + ".lan", Lines({facts.language})});
  }

  const std::string key = std::string(kUninstallKey) + facts.title;
  const std::string program = m + exeName;
  const auto value = [&](std::string name, std::string text) {
    plan.values.push_back({facts.root, key, std::move(name), std::move(text)});
  };
  value("DisplayIcon", program);
  value("DisplayName", facts.title);
  // The path is quoted so a folder with spaces stays one argument; Apply Patch later reads the
  // cached folder back out of this value.
  value("UninstallString", "\"" + program + "\" REMOVE=TRUE MODIFY=FALSE");
  value("ModifyPath", program);
  // Names pair with support by position, so support[0] becomes Publisher and support[4] Comments;
  // empty entries are still written, with empty text.
  const char* const supportNames[] = {"Publisher", "Contact", "HelpLink", "URLUpdateInfo", "Comments"};
  for (std::size_t i = 0; i < facts.support.size(); ++i)
    value(supportNames[i], facts.support[i]);
  // An empty name writes the key's default value: the maintenance folder, under a key named by the
  // product code.
  plan.values.push_back({facts.root, std::string(kIdentityCacheKey) + facts.productCode, "", m});
  plan.writes.push_back(
      {m + std::string(kInstanceFileName), Lines({facts.productCode, facts.revisionCode, facts.title})});
}

void PlanUnregistration(const TRegistrationFacts& facts, TRegistrationPlan& plan) {
  // Both roots are cleared whatever facts.root is, so an entry written under either scope is
  // removed.
  for (const TRegistryRoot root : {TRegistryRoot::LocalMachine, TRegistryRoot::CurrentUser}) {
    plan.deletedKeys.push_back({root, std::string(kUninstallKey) + facts.title});
    plan.deletedKeys.push_back({root, std::string(kIdentityCacheKey) + facts.productCode});
  }
}

// The first "~N" beside the folder that is free.
std::string FreeAsideFolder(const std::string& folder, TRegistrationSystem& system) {
  const std::string parent(FolderPart(WithoutTrailingBackslash(folder)));
  // Counts n up from 0 and returns the first name Exists reports absent: with ~0 taken, ~1 is
  // tried next. There is no upper bound on n.
  for (int n = 0;; ++n) {
    std::string aside = parent + "~" + std::to_string(n);
    if (!system.Exists(aside)) return aside;
  }
}

}  // namespace

TRegistrationPlan PlanRegistration(const TRegistrationFacts& facts) {
  TRegistrationPlan plan;
  plan.folder = facts.maintenanceFolder;
  plan.advertiseFolder = facts.maintenanceFolder + std::string(kAdvertiseFolder);
  // Advertise only when neither flag is set. Because install returns early, it wins when both
  // flags are set and never unregisters.
  plan.advertise = !facts.install && !facts.uninstall;
  if (facts.install) {
    PlanInstall(facts, plan);
    return plan;
  }
  if (facts.uninstall) {
    if (facts.onDemandMedia) plan.deletes.push_back(facts.maintenanceFolder + facts.productCode);
    plan.removeFolder = true;
  }
  // Reached for both uninstall and advertise.
  PlanUnregistration(facts, plan);
  return plan;
}

std::optional<std::string> CarryOutRegistration(const TRegistrationPlan& plan, TRegistrationSystem& system,
                                                const std::string& engineFileName) {
  // The advertise folder is handled before anything else: created, or removed only if it is empty.
  if (plan.advertise) {
    system.CreateFolders(plan.advertiseFolder);
  } else {
    system.RemoveEmptyFolder(plan.advertiseFolder);
  }
  // Created before the copies and writes, which all land in it.
  if (plan.createFolder) system.CreateFolders(plan.folder);
  for (const TFileCopy& copy : plan.copies)
    system.CopyOver(copy.from, copy.to);
  for (const TFileWrite& write : plan.writes)
    system.WriteFile(write.path, write.content);
  for (const std::string& file : plan.deletes)
    system.RemoveFile(file);
  std::optional<std::string> movedAside;
  if (plan.removeFolder) {
    system.DeleteFolderTree(plan.folder);
    // The running setup is the cached copy: its folder goes at the next restart.
    if (system.Exists(plan.folder)) {
      const std::string aside = FreeAsideFolder(plan.folder, system);
      // The folder is moved without its trailing backslash. The two files are scheduled before the
      // folder that holds them, and movedAside is set only when the move succeeds; after a failed
      // move it stays empty even though the folder remains.
      if (system.MoveFolder(std::string(WithoutTrailingBackslash(plan.folder)), aside)) {
        system.DeleteAtRestart(aside + "\\" + engineFileName);
        system.DeleteAtRestart(aside + "\\kel.dll");
        system.DeleteAtRestart(aside);
        movedAside = aside;
      }
    }
  }
  // Registry work follows all file work and runs whatever its outcome. An install plan carries no
  // deleted keys, and an unregistration plan carries no values.
  for (const TRegistryString& value : plan.values)
    system.WriteRegistryString(value);
  for (const TUnregisteredKey& key : plan.deletedKeys)
    system.DeleteRegistryKey(key);
  return movedAside;
}

}  // namespace corvane
