// "Check Service", the share commands and "Set Access Control" over a fake
// service manager and security component: what they ask and what they store.
#include "actions/service_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "actions/access_rights.h"
#include "script/tests/script_fixture.h"

namespace corvane::test {
namespace {

// Fake that records each query as "computer|service" and returns the preset state; an empty state
// is a service whose state cannot be had.
class TFakeServiceManager final : public TServiceManager {
public:
  std::optional<std::uint32_t> CurrentState(const std::string& computer, const std::string& service) override {
    asked.push_back(computer + "|" + service);
    return state;
  }
  std::optional<std::uint32_t> state;
  std::vector<std::string> asked;
};

// The account identifiers the fake security component hands out, one per account kind, so a test
// can tell from a written entry which account it was made for.
constexpr const char* kEveryone = "S-1-1-0";
constexpr const char* kUser = "S-1-5-21-1-2-3-1000";
constexpr const char* kAuthenticated = "S-1-5-11";
constexpr const char* kNamed = "S-1-5-21-1-2-3-1001";

class TFakeSecurity final : public TSecurityComponent {
public:
  // Records the request and reports failure; the share test still sees both Create Share lines
  // recorded, so a failed create does not stop the script.
  bool CreateShare(const TShareRequest& share) override {
    shares.push_back(share);
    return false;
  }
  // Records "computer|name" and reports failure, which lets the share test check both Delete Share
  // lines were asked.
  bool DeleteShare(const std::string& computer, const std::string& name) override {
    deleted.push_back(computer + "|" + name);
    return false;
  }
  // The three fixed kinds always resolve; a Named lookup is recorded and only "builder" resolves,
  // so any other name takes the command's failure path.
  std::optional<std::string> Account(TAccountKind kind, const std::string& name) override {
    switch (kind) {
      case TAccountKind::Everyone:
        return kEveryone;
      case TAccountKind::CurrentUser:
        return kUser;
      case TAccountKind::AuthenticatedUsers:
        return kAuthenticated;
      case TAccountKind::Named:
        lookedUp.push_back(name);
        if (name == "builder") return kNamed;
        return std::nullopt;
    }
    // Reached only for a kind value outside the four cases.
    return std::nullopt;
  }
  // Counts every read so tests can prove a command stopped before reading; an object not seeded in
  // lists yields no list.
  std::optional<TAccessList> ReadAccessList(const TSecuredObject& object) override {
    ++reads;
    const auto found = lists.find(object.name);
    if (found == lists.end()) return std::nullopt;
    return found->second;
  }
  // Records the write and stores the list back, so a later read of the same object within the run
  // sees it; the read-then-full test depends on this to end with one entry per account.
  bool WriteAccessList(const TSecuredObject& object, const TAccessList& list) override {
    writes.push_back({object, list});
    lists[object.name] = list;
    return true;
  }

  struct TWrite {
    TSecuredObject object;
    TAccessList list;
  };
  std::vector<TShareRequest> shares;
  std::vector<std::string> deleted;
  std::vector<std::string> lookedUp;
  std::map<std::string, TAccessList> lists;
  // Counts ReadAccessList calls.
  int reads = 0;
  std::vector<TWrite> writes;
};

// services is declared after manager and security, so the references it holds are bound to
// constructed objects, and the constructor body registers the commands only after every member
// exists.
struct TServiceFixture {
  TServiceFixture() { RegisterServiceCommands(runner.commands, services); }
  TScriptRunner runner;
  TFakeServiceManager manager;
  TFakeSecurity security;
  TServiceCommandServices services{manager, security};
};

// Each case uses a new fixture, so asked holds exactly one query; the empty computer field becomes
// the empty part before the bar.
TEST(CheckService, StoresTheStateTextOfEveryCodeAndNotInstalledOtherwise) {
  const struct {
    std::optional<std::uint32_t> code;
    const char* text;
  } cases[] = {
      {1, "STOPPED"},       {2, "STARTING"}, {3, "STOPPING"},     {4, "RUNNING"},      {5, "CONTINUE_PENDING"},
      {6, "PAUSE_PENDING"}, {7, "PAUSED"},   {0, "NOTINSTALLED"}, {8, "NOTINSTALLED"}, {std::nullopt, "NOTINSTALLED"}};
  for (const auto& c : cases) {
    TServiceFixture f;
    f.manager.state = c.code;
    f.runner.Run({Set("NAME", "Spooler"), {"Check Service", {"$NAME$", "", "State"}}});
    EXPECT_EQ(f.runner.Value("STATE"), c.text);
    EXPECT_EQ(f.manager.asked, std::vector<std::string>{"|Spooler"});
  }
}

// The computer comes from the second field after substitution ("SERVER2|RpcSs"), and the result
// named STATE lands in the existing variable spelled "state".
TEST(CheckService, AsksTheNamedComputerAndSetsAVariableOfAnyCase) {
  TServiceFixture f;
  f.manager.state = 4;
  f.runner.Run({Set("state", "old"), Set("HOST", "SERVER2"), {"Check Service", {"RpcSs", "$HOST$", "STATE"}}});
  EXPECT_EQ(f.manager.asked, std::vector<std::string>{"SERVER2|RpcSs"});
  EXPECT_EQ(f.runner.Value("state"), "RUNNING");
}

// The folder field may carry "|computer"; the doubled backslashes produced by substituting $DATA$
// and by "\\\\Sub" collapse to single ones. For Delete Share everything after the first bar is the
// computer, so "Data|SERVER2|x" is recorded as "SERVER2|x|Data".
TEST(Shares, TheComputerFollowsTheFirstBarAndTextsAreNormalised) {
  TServiceFixture f;
  f.runner.Run({Set("DATA", "C:\\\\Data"),
                {"Create Share", {"$DATA$\\\\Sub|SERVER2", "Data$", "Shared data"}},
                {"Create Share", {"C:\\Data", "Data", ""}},
                {"Delete Share", {"Data|SERVER2|x"}},
                {"Delete Share", {"Data"}}});
  // The permission, user-limit, persistence, system-share and password values are not taken from
  // the script line, so both requests carry the same ones.
  TShareRequest remote{.computer = "SERVER2",
                       .folder = "C:\\Data\\Sub",
                       .name = "Data$",
                       .remark = "Shared data",
                       .permissions = 255,
                       .unlimitedUsers = true,
                       .persistent = true,
                       .systemShare = false,
                       .password = ""};
  // The local share differs from the remote one only in the fields read from its line.
  TShareRequest local = remote;
  local.computer = "";
  local.folder = "C:\\Data";
  local.name = "Data";
  local.remark = "";
  EXPECT_EQ(f.security.shares, (std::vector<TShareRequest>{remote, local}));
  EXPECT_EQ(f.security.deleted, (std::vector<std::string>{"SERVER2|x|Data", "|Data"}));
}

// Lines 2 to 16 of "Set Access Control" after the object name.
std::vector<std::string> AccessLines(std::string object, std::vector<int> trueLines, std::string account = "") {
  // Position 1 is the object name and position 6 the account name; a true-line number n sets index
  // n-1, so passing 1 or 6 would overwrite those texts with "TRUE".
  std::vector<std::string> lines(16, "FALSE");
  lines[0] = std::move(object);
  lines[5] = std::move(account);
  for (const int line : trueLines)
    lines[line - 1] = "TRUE";
  return lines;
}

// The current user (position 3) gets read access (7) on a file or folder (12). Both of its
// explicit entries, denied and allowed, are removed, the Everyone entry stays, the new entry goes
// after it and before the inherited one, and the present flag stays true.
TEST(SetAccessControl, GrantReplacesTheAccountsEntriesAndKeepsOthersAndTheInherited) {
  TServiceFixture f;
  const TAccessEntry other{TAceType::Allowed, 0, 1, kEveryone};
  const TAccessEntry inherited{TAceType::Allowed, kInherited | kObjectInherit, 2032127, "S-1-5-18"};
  f.security.lists["C:\\App"] = {
      true, {{TAceType::Denied, 0, 0x10000, kUser}, other, {TAceType::Allowed, 0, 1, kUser}, inherited}};
  f.runner.Run({{"Set Access Control", AccessLines("C:\\App", {3, 7, 9, 12})}});
  ASSERT_EQ(f.security.writes.size(), 1u);
  EXPECT_EQ(f.security.writes[0].object.kind, TSecuredKind::FileOrFolder);
  EXPECT_EQ(f.security.writes[0].object.name, "C:\\App");
  // The folder read mask with both inheritance flags, matching GrantedEntries for FileOrFolder
  // Read on the NT family.
  const TAccessEntry read{TAceType::Allowed, kObjectInherit | kContainerInherit, 1179817, kUser};
  EXPECT_EQ(f.security.writes[0].list, (TAccessList{true, {other, read, inherited}}));
}

// With positions 7 and 8 both true, each of the four chosen accounts gets a read write and then a
// full write, in the order Everyone, current user, authenticated users, named: eight writes on a
// registry key (14). The seeded list has present false, yet every written list has it true.
TEST(SetAccessControl, ReadThenFullForEachChosenAccountInOrder) {
  TServiceFixture f;
  f.security.lists["HKLM\\Software\\App"] = {false, {}};
  f.runner.Run({Set("WHO", "builder"),
                {"Set Access Control", AccessLines("HKLM\\Software\\App", {2, 3, 4, 5, 7, 8, 9, 14}, "$WHO$")}});
  std::vector<std::string> written;
  for (const auto& write : f.security.writes) {
    EXPECT_EQ(write.object.kind, TSecuredKind::RegistryKey);
    EXPECT_TRUE(write.list.present);
    // The last entry of each written list is the one just added, so its account and mask identify
    // the step.
    written.push_back(write.list.entries.back().account + " " + std::to_string(write.list.entries.back().mask));
  }
  EXPECT_EQ(written, (std::vector<std::string>{"S-1-1-0 1179817", "S-1-1-0 2032127", "S-1-5-21-1-2-3-1000 1179817",
                                               "S-1-5-21-1-2-3-1000 2032127", "S-1-5-11 1179817", "S-1-5-11 2032127",
                                               "S-1-5-21-1-2-3-1001 1179817", "S-1-5-21-1-2-3-1001 2032127"}));
  // Each account ends with its full entry only.
  EXPECT_EQ(f.security.lists["HKLM\\Software\\App"].entries.size(), 4u);
  // The named account comes from $WHO$ after substitution and is looked up once although it is
  // granted twice.
  EXPECT_EQ(f.security.lookedUp, std::vector<std::string>{"builder"});
}

// The unknown account "nobody" stops the first line before any read; the second line reads once,
// gets no list for C:\Missing, and writes nothing.
TEST(SetAccessControl, AnAccountOrListThatCannotBeHadChangesNothing) {
  TServiceFixture f;
  f.security.lists["C:\\App"] = {true, {}};
  f.runner.Run({{"Set Access Control", AccessLines("C:\\App", {5, 7, 9, 12}, "nobody")},
                {"Set Access Control", AccessLines("C:\\Missing", {2, 8, 9, 12})}});
  EXPECT_EQ(f.security.lookedUp, std::vector<std::string>{"nobody"});
  // This single read is the second line's.
  EXPECT_EQ(f.security.reads, 1);
  EXPECT_TRUE(f.security.writes.empty());
}

// When several kind positions (12 to 16) are true, the highest one wins, e.g. 12 and 16 give
// Printer; with none the command neither reads nor writes.
TEST(SetAccessControl, TheLastTrueKindLineChoosesAndNoneChangesNothing) {
  const struct {
    std::vector<int> kindLines;
    std::optional<TSecuredKind> kind;
  } cases[] = {{{12}, TSecuredKind::FileOrFolder},    {{13}, TSecuredKind::Share},
               {{14}, TSecuredKind::RegistryKey},     {{15}, TSecuredKind::Service},
               {{16}, TSecuredKind::Printer},         {{12, 16}, TSecuredKind::Printer},
               {{13, 14, 15}, TSecuredKind::Service}, {{}, std::nullopt}};
  for (const auto& c : cases) {
    TServiceFixture f;
    f.security.lists["thing"] = {true, {}};
    // Everyone, read access and position 9 are shared by every case; only the kind positions vary.
    std::vector<int> lines = {2, 7, 9};
    lines.insert(lines.end(), c.kindLines.begin(), c.kindLines.end());
    f.runner.Run({{"Set Access Control", AccessLines("thing", lines)}});
    if (!c.kind) {
      EXPECT_EQ(f.security.reads, 0);
      EXPECT_TRUE(f.security.writes.empty());
      continue;
    }
    ASSERT_EQ(f.security.writes.size(), 1u);
    EXPECT_EQ(f.security.writes[0].object.kind, *c.kind);
  }
}

// Positions 10 and 11 on a share (13) write fixed lists without reading: 10 writes empty, absent,
// empty, empty; 11 alone writes empty then absent; 11 adds nothing when 10 is also set; neither
// writes nothing.
TEST(SetAccessControl, ResetWritesTheComponentsStepsEndingEmptyOrWithout) {
  const TAccessList empty{true, {}};
  const TAccessList none{false, {}};
  const struct {
    std::vector<int> lines;
    std::vector<TAccessList> written;
  } cases[] = {{{10, 13}, {empty, none, empty, empty}},
               {{10, 11, 13}, {empty, none, empty, empty}},
               {{11, 13}, {empty, none}},
               {{13}, {}}};
  for (const auto& c : cases) {
    TServiceFixture f;
    // The seeded entry would show up in a write that kept the old list; none of the expected lists
    // contain it.
    f.security.lists["Data"] = {true, {{TAceType::Allowed, 0, 1, kEveryone}}};
    f.runner.Run({{"Set Access Control", AccessLines("Data", c.lines)}});
    std::vector<TAccessList> written;
    for (const auto& write : f.security.writes)
      written.push_back(write.list);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(f.security.reads, 0);
  }
}

// Printers on the NT family get one non-inheriting entry for read, and two for full, the second
// inherit-only. On the other family a printer gets 183 at either level. Every other kind gets one
// entry with both inheritance flags, whose mask depends only on the level and the family.
TEST(AccessRights, MasksAndInheritancePerObjectKindAndFamily) {
  const std::uint8_t all = kObjectInherit | kContainerInherit;
  const struct {
    TSecuredKind kind;
    TAccessLevel level;
    bool nt;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> entries;
  } cases[] = {
      {TSecuredKind::Printer, TAccessLevel::Read, true, {{131080, 0}}},
      {TSecuredKind::Printer, TAccessLevel::Full, true, {{983052, 0}, {983056, kObjectInherit | kInheritOnly}}},
      {TSecuredKind::Printer, TAccessLevel::Read, false, {{183, 0}}},
      {TSecuredKind::Printer, TAccessLevel::Full, false, {{183, 0}}},
      {TSecuredKind::FileOrFolder, TAccessLevel::Read, true, {{1179817, all}}},
      {TSecuredKind::FileOrFolder, TAccessLevel::Full, true, {{2032127, all}}},
      {TSecuredKind::RegistryKey, TAccessLevel::Read, true, {{1179817, all}}},
      {TSecuredKind::Share, TAccessLevel::Full, true, {{2032127, all}}},
      {TSecuredKind::Service, TAccessLevel::Read, true, {{1179817, all}}},
      {TSecuredKind::FileOrFolder, TAccessLevel::Read, false, {{129, all}}},
      {TSecuredKind::Service, TAccessLevel::Full, false, {{183, all}}},
  };
  for (const auto& c : cases) {
    std::vector<TAccessEntry> expected;
    for (const auto& [mask, flags] : c.entries)
      expected.push_back({TAceType::Allowed, flags, mask, kUser});
    // The streamed kind, level and family label which case failed.
    EXPECT_EQ(GrantedEntries(c.kind, c.level, c.nt, kUser), expected)
        << static_cast<int>(c.kind) << " " << static_cast<int>(c.level) << " " << c.nt;
  }
}

// ntFamily is set on the runner's host, so the command passes the other family to GrantedEntries;
// full access (8) for the current user on a printer (16) then writes the single mask 183 into the
// empty list.
TEST(SetAccessControl, ThePrinterOfThe9xFamilyGetsItsOneMask) {
  TServiceFixture f;
  f.runner.host.system.ntFamily = false;
  f.security.lists["Laser"] = {true, {}};
  f.runner.Run({{"Set Access Control", AccessLines("Laser", {3, 8, 9, 12, 16})}});
  ASSERT_EQ(f.security.writes.size(), 1u);
  EXPECT_EQ(f.security.writes[0].list.entries, (std::vector<TAccessEntry>{{TAceType::Allowed, 0, 183, kUser}}));
}

}  // namespace
}  // namespace corvane::test
