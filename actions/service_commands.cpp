#include "actions/service_commands.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "actions/access_rights.h"
#include "core/text_rules.h"
#include "script/command_catalogue.h"
#include "script/command_table.h"
#include "script/result_forms.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kNotInstalled = "NOTINSTALLED";
// A state code N maps to the word at index N-1; for example, 4 gives RUNNING.
constexpr std::array<std::string_view, 7> kServiceStates = {"STOPPED",          "STARTING",      "STOPPING", "RUNNING",
                                                            "CONTINUE_PENDING", "PAUSE_PENDING", "PAUSED"};

// The share settings "Create Share" always asks for: every permission.
constexpr std::uint32_t kAllSharePermissions = 255;

std::string_view ServiceStateText(std::optional<std::uint32_t> state) {
  // No state, 0 and any code above 7 all give NOTINSTALLED, so an unreachable service reads the
  // same as an unknown code.
  if (!state || *state < 1 || *state > kServiceStates.size()) return kNotInstalled;
  return kServiceStates[*state - 1];
}

void CheckServiceCommand(TRunContext& run, TServiceCommandServices& services) {
  const std::optional<std::uint32_t> state =
      services.services.CurrentState(run.SubstitutedLine(2), run.SubstitutedLine(1));
  StorePlainResult(run, 3, ServiceStateText(state));
}

// A text and the computer after its first "|"; no "|": no computer.
std::pair<std::string, std::string> SplitAtComputer(const std::string& text) {
  // Only the first "|" splits, so "name|PC|x" gives the computer "PC|x".
  const std::size_t bar = text.find('|');
  if (bar == std::string::npos) return {text, {}};
  return {text.substr(0, bar), text.substr(bar + 1)};
}

std::string Normalised(TRunContext& run, const std::string& text) { return run.Store().SubstituteNormalised(text); }

void CreateShareCommand(TRunContext& run, TServiceCommandServices& services) {
  const std::string name = run.TranslatedLine(2, 1);
  const std::string remark = run.TranslatedLine(3, 2);
  const auto [folder, computer] = SplitAtComputer(run.Line(1));
  TShareRequest share;
  share.computer = Normalised(run, computer);
  share.folder = Normalised(run, folder);
  share.name = Normalised(run, name);
  share.remark = Normalised(run, remark);
  // Every share gets all permissions and unlimited users and is made persistent; systemShare and
  // password keep their defaults of false and empty.
  share.permissions = kAllSharePermissions;
  share.unlimitedUsers = true;
  share.persistent = true;
  // The result is dropped, so a share that cannot be created is not reported to the script.
  services.security.CreateShare(share);
}

void DeleteShareCommand(TRunContext& run, TServiceCommandServices& services) {
  const auto [name, computer] = SplitAtComputer(run.TranslatedLine(1, 1));
  services.security.DeleteShare(Normalised(run, computer), Normalised(run, name));
}

// The account's earlier entries replaced by those of the level.
void Grant(TSecurityComponent& security, const TSecuredObject& object, const std::string& account, TAccessLevel level,
           bool ntFamily) {
  // When the list cannot be read, this account gets nothing for this level and nothing is written.
  if (const std::optional<TAccessList> list = security.ReadAccessList(object)) {
    security.WriteAccessList(
        object, ReplaceAccountEntries(*list, account, GrantedEntries(object.kind, level, ntFamily, account)));
  }
}

void GrantAccounts(TRunContext& run, TSecurityComponent& security, const TSecuredObject& object) {
  const std::string named = Normalised(run, run.TranslatedLine(6, 2));
  const bool read = IsTrue(run.Line(7));
  const bool full = IsTrue(run.Line(8));
  const bool ntFamily = run.Host().system.IsNtFamily();
  const std::pair<std::size_t, TAccountKind> accounts[] = {{2, TAccountKind::Everyone},
                                                           {3, TAccountKind::CurrentUser},
                                                           {4, TAccountKind::AuthenticatedUsers},
                                                           {5, TAccountKind::Named}};
  for (const auto& [line, kind] : accounts) {
    if (!IsTrue(run.Line(line))) continue;
    const std::optional<std::string> account = security.Account(kind, named);
    if (!account) continue;
    if (read) Grant(security, object, *account, TAccessLevel::Read, ntFamily);
    if (full) Grant(security, object, *account, TAccessLevel::Full, ntFamily);
  }
}

// The component's steps for a reset, each written to the object in turn;
// the last write decides what the object ends with.
void ResetAccessList(TRunContext& run, TSecurityComponent& security, const TSecuredObject& object) {
  // By the component's rules, empty means no account has any access and none means every account
  // has full access.
  const TAccessList empty{true, {}};
  const TAccessList none{false, {}};
  if (IsTrue(run.Line(10))) {
    for (const TAccessList& list : {empty, none, empty, empty})
      security.WriteAccessList(object, list);
  } else if (IsTrue(run.Line(11))) {
    for (const TAccessList& list : {empty, none})
      security.WriteAccessList(object, list);
  }
}

// Of the kinds lines 12 to 16 name, in that order, the last one true.
std::optional<TSecuredKind> ChosenObjectKind(const TRunContext& run) {
  const std::pair<std::size_t, TSecuredKind> kinds[] = {{12, TSecuredKind::FileOrFolder},
                                                        {13, TSecuredKind::Share},
                                                        {14, TSecuredKind::RegistryKey},
                                                        {15, TSecuredKind::Service},
                                                        {16, TSecuredKind::Printer}};
  std::optional<TSecuredKind> chosen;
  for (const auto& [line, kind] : kinds) {
    if (IsTrue(run.Line(line))) chosen = kind;
  }
  return chosen;
}

void SetAccessControlCommand(TRunContext& run, TServiceCommandServices& services) {
  const std::string name = Normalised(run, run.TranslatedLine(1, 1));
  const std::optional<TSecuredKind> kind = ChosenObjectKind(run);
  // With no kind chosen, the command leaves every object unchanged.
  if (!kind) return;
  const TSecuredObject object{*kind, name};
  if (IsTrue(run.Line(9))) {
    GrantAccounts(run, services.security, object);
  } else {
    ResetAccessList(run, services.security, object);
  }
}

}  // namespace

void RegisterServiceCommands(TCommandTable& table, TServiceCommandServices& services) {
  // Wraps each plain function in a lambda that holds a reference to services, so the services must
  // outlive the table.
  const auto bind = [&services](void (*command)(TRunContext&, TServiceCommandServices&)) {
    return [&services, command](TRunContext& run) { command(run, services); };
  };
  table.Register(TCommand::CheckService, bind(CheckServiceCommand));
  table.Register(TCommand::CreateShare, bind(CreateShareCommand));
  table.Register(TCommand::DeleteShare, bind(DeleteShareCommand));
  table.Register(TCommand::SetAccessControl, bind(SetAccessControlCommand));
}

}  // namespace corvane
