/*
 * Tests the msi.dll binding against copies of fixture packages. It covers reading, changing,
 * inserting and committing Property rows through views, writing the summary revision number, and
 * failing to open a missing file. Each test works on its own temporary copy, so a change made in
 * one never reaches another. Written values are checked by reopening the package read-only through
 * the support helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/installer/tests/installer_test_support.h"

namespace corvane {
namespace {

using test::PropertyValue;
using test::RecordString;
using test::TPackageCopy;

// Opens a view, runs it and closes it, as package preparation does; the
// execution's result is handed back.
unsigned RunStatement(TWinInstallerApi& api, TInstallerHandleValue database, const std::string& sql) {
  // If the query cannot be prepared, its error becomes the result and no view is executed or
  // closed.
  auto view = api.DatabaseOpenView(database, sql);
  if (!view.Succeeded()) return view.result;
  unsigned result = api.ViewExecute(view.value.Get());
  // The view is closed whatever the execution gave, so a failed statement does not leave a view
  // open.
  api.ViewClose(view.value.Get());
  return result;
}

TEST(InstallerDatabase, ViewsReadChangeAndCommitPropertyRows) {
  TWinInstallerApi api;
  TPackageCopy package("corvane-binding-database.msi");
  {
    // Opened directly, so edits go to this copy. The enclosing block ends this handle's life
    // before the package is reopened read-only by PropertyValue below.
    auto database = api.OpenDatabase(package.Path(), TDatabaseOpenMode::Direct);
    ASSERT_EQ(database.result, 0u);
    const TInstallerHandleValue db = database.value.Get();

    auto all = api.DatabaseOpenView(db, "SELECT `Property` FROM `Property`");
    ASSERT_EQ(all.result, 0u);
    ASSERT_EQ(api.ViewExecute(all.value.Get()), 0u);
    std::vector<std::string> names;
    TInstallerReply<TInstallerHandle> row;
    // Fetching goes on until a fetch fails. That last failing reply is what row holds after the
    // loop.
    while ((row = api.ViewFetch(all.value.Get())).Succeeded())
      names.push_back(RecordString(api, row.value.Get(), 1));
    EXPECT_EQ(row.result, kInstallerNoMoreItems);
    // A failed fetch carries no record handle.
    EXPECT_FALSE(row.value);
    EXPECT_NE(std::ranges::find(names, "CorvaneProbe"), names.end());
    EXPECT_NE(std::ranges::find(names, "ProductCode"), names.end());
    api.ViewClose(all.value.Get());

    // A fetched row changed in place, as component codes are renewed.
    auto probe = api.DatabaseOpenView(db, "SELECT `Value` FROM `Property` WHERE `Property`='CorvaneProbe'");
    ASSERT_EQ(probe.result, 0u);
    ASSERT_EQ(api.ViewExecute(probe.value.Get()), 0u);
    auto probeRow = api.ViewFetch(probe.value.Get());
    ASSERT_EQ(probeRow.result, 0u);
    EXPECT_EQ(api.RecordSetString(probeRow.value.Get(), 1, "after"), 0u);
    // Update writes the record's changed field back to the row the view fetched it from.
    EXPECT_EQ(api.ViewModify(probe.value.Get(), TViewModifyMode::Update, probeRow.value.Get()), 0u);
    api.ViewClose(probe.value.Get());

    EXPECT_EQ(
        RunStatement(api, db, "INSERT INTO `Property` ( `Property` , `Value` ) VALUES ( 'CorvaneAdded' , 'one' )"), 0u);
    EXPECT_EQ(RunStatement(api, db, "UPDATE `Property` SET `Value`='two' WHERE `Property`='CorvaneAdded'"), 0u);
    // Inserting a row that exists fails; package preparation relies on the
    // update that follows it.
    EXPECT_NE(RunStatement(api, db, "INSERT INTO `Property` ( `Property` , `Value` ) VALUES ( 'CorvaneProbe' , 'x' )"),
              0u);
    // The edits are committed while the handle is still open, so the read-only reopen after the
    // block sees them.
    EXPECT_EQ(api.DatabaseCommit(db), 0u);
  }
  EXPECT_EQ(PropertyValue(api, package.Path(), "CorvaneProbe"), "after");
  EXPECT_EQ(PropertyValue(api, package.Path(), "CorvaneAdded"), "two");
}

TEST(InstallerDatabase, RevisionNumberIsPersistedInTheSummary) {
  TWinInstallerApi api;
  TPackageCopy package("corvane-binding-summary.msi");
  const std::string code = "{5A0E6F51-2C3B-4D7E-9F10-A1B2C3D4E5F6}";
  // Checked first, so that the equality after the write shows a change and not a fixture that
  // already held the code.
  ASSERT_NE(test::SummaryString(api, package.Path(), kSummaryRevisionNumber), code);
  test::SetRevisionNumber(api, package.Path(), code);
  EXPECT_EQ(test::SummaryString(api, package.Path(), kSummaryRevisionNumber), code);
}

TEST(InstallerDatabase, MissingPackageIsAResultNotAHandle) {
  TWinInstallerApi api;
  auto database = api.OpenDatabase(test::TemporaryFolder() + "corvane-no-such-package.msi", TDatabaseOpenMode::Direct);
  // A missing file is reported only through the result; the handle is empty and there is nothing
  // to close.
  EXPECT_NE(database.result, 0u);
  EXPECT_FALSE(database.value);
}

}  // namespace
}  // namespace corvane
