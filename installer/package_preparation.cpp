/*
 * Edits an installer package database in place before an installation. The edits cover translated
 * shortcut and ProgId texts, queued property values and, for a new instance, fresh component
 * codes, package code and product code. Each editing step opens the package directly, makes its
 * changes and commits; a package that will not open is left untouched. PreparePackage returns the
 * package path only when new identity codes were written, and empties the property queue only
 * after a successful commit.
 */
#include "installer/package_preparation.h"

#include "core/text_rules.h"
#include "installer/package_database.h"

namespace corvane {
namespace {

// Gives every Component row a new ComponentId from newGuid, in its own open and commit, before any
// property is written.
void RenewComponentCodes(TInstallerApi& api, const std::string& packagePath, const TGuidSource& newGuid) {
  std::optional<TPackageDatabase> database = TPackageDatabase::OpenDirect(api, packagePath);
  if (!database) {
    return;
  }
  database->ReplaceEveryValue("SELECT `ComponentId` FROM `Component`", newGuid);
  database->Commit();
}

void WriteProperty(TPackageDatabase& database, const std::string& name, const std::string& value) {
  // The insert creates a property the package lacks and fails for one it has;
  // the update then sets the value either way.
  database.Run("INSERT INTO `Property` (`Property`, `Value`) VALUES (?, ?)", {name, value});
  database.Run("UPDATE `Property` SET `Value` = ? WHERE `Property` = ?", {value, name});
}

}  // namespace

// Worked case: with newInstance set and a queue of three properties, the package code and
// ProductCode are written at i = 2, just before the third property. With an empty queue, only the
// component codes change, and the function returns nothing.
std::optional<std::string> PreparePackage(TInstallerApi& api, const std::string& packagePath,
                                          TPackagePropertyQueue& queue,
                                          const std::optional<TNewInstanceCodes>& newInstance,
                                          const TGuidSource& newGuid) {
  if (newInstance) {
    RenewComponentCodes(api, packagePath, newGuid);
  }
  if (queue.empty()) {
    return std::nullopt;
  }
  std::optional<TPackageDatabase> database = TPackageDatabase::OpenDirect(api, packagePath);
  if (!database) {
    return std::nullopt;
  }
  bool identityWritten = false;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    if (newInstance && i + 1 == queue.size()) {
      database->SetPackageCode(newInstance->packageCode);
      // This is only an UPDATE, so a package without a ProductCode row gets no product code from
      // it.
      database->Run("UPDATE `Property` SET `Value` = ? WHERE `Property` = 'ProductCode'", {newInstance->productCode});
      identityWritten = true;
    }
    WriteProperty(*database, NewlineDecode(queue[i].first), NewlineDecode(queue[i].second));
  }
  // A failed commit leaves the queue intact and reports no identity change.
  if (!database->Commit()) {
    return std::nullopt;
  }
  queue.clear();
  return identityWritten ? std::optional<std::string>(packagePath) : std::nullopt;
}

void ApplyShortcutTexts(TInstallerApi& api, const std::string& packagePath, const std::vector<TShortcutText>& texts) {
  std::optional<TPackageDatabase> database = TPackageDatabase::OpenDirect(api, packagePath);
  if (!database) {
    return;
  }
  for (const TShortcutText& text : texts) {
    // Rows are matched by directory, so every shortcut in that directory gets the same name and
    // description.
    database->Run("UPDATE `Shortcut` SET `Name` = ? WHERE `Directory_` = ?", {text.name, text.directory});
    database->Run("UPDATE `Shortcut` SET `Description` = ? WHERE `Directory_` = ?", {text.description, text.directory});
  }
  database->Commit();
}

void ApplyProgIdTexts(TInstallerApi& api, const std::string& packagePath, const std::vector<TProgIdText>& texts) {
  std::optional<TPackageDatabase> database = TPackageDatabase::OpenDirect(api, packagePath);
  if (!database) {
    return;
  }
  for (const TProgIdText& text : texts) {
    // The description is set while the row still has the old key in written, so the second update
    // does not change what this one matches.
    database->Run("UPDATE `ProgId` SET `Description` = ? WHERE `ProgId` = ?", {text.description, text.written});
    // Installers refuse to change a primary key by UPDATE; the row then keeps
    // the key the package's Extension and Class rows refer to.
    database->Run("UPDATE `ProgId` SET `ProgId` = ? WHERE `ProgId` = ?", {text.progId, text.written});
  }
  database->Commit();
}

std::optional<std::string> PreparePackageDatabase(TInstallerApi& api, const std::string& packagePath,
                                                  TDeferredRecords& records, const TPackagePreparation& preparation) {
  // The texts are committed before the property queue is opened and written.
  if (preparation.languageActive) {
    ApplyShortcutTexts(api, packagePath, records.shortcutTexts);
    ApplyProgIdTexts(api, packagePath, records.progIdTexts);
  }
  return PreparePackage(api, packagePath, records.packageQueue, preparation.newInstance, preparation.newGuid);
}

}  // namespace corvane
