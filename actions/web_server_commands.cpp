/*
 * Implements the web server script commands over automation admin objects. Every command first
 * builds the web service object from the namespace object. It then reaches sites by number and
 * folders by "Root" paths through GetObject, and makes missing ones with Create. Any failed call,
 * missing object or bad whole number throws TServerRefusal. The Swallowing wrapper installed at
 * registration ends the command silently at that point. The readers preset their result, so a
 * failure still stores an error text or 0.
 */
#include "actions/web_server_commands.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/text_rules.h"
#include "script/comma_text.h"
#include "script/command_catalogue.h"
#include "script/command_table.h"
#include "script/result_forms.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kNamespace = "IISNamespace";
constexpr std::string_view kWebServiceClass = "IIsWebService";
constexpr std::string_view kWebServicePath = "localhost/w3svc";
constexpr std::string_view kSiteClass = "IIsWebServer";
constexpr std::string_view kFolderClass = "IIsWebVirtualDir";
constexpr std::string_view kMimeMapEntry = "MimeMap";
// Stored by "Get IIS Property" whenever reading fails anywhere along the way.
constexpr std::string_view kPropertyError = "!ERROR!";

// The server refused or lacked something: the command stops where it is and
// its own catch swallows this.
struct TServerRefusal {};

TAutomationValue Text(std::string value) { return {std::move(value)}; }
TAutomationValue Number(std::int32_t value) { return {value}; }
TAutomationValue Boolean(bool value) { return {value}; }

// A value as a script sees it; an object or a list has no text.
std::string ValueText(const TAutomationValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.value)) return *text;
  if (const auto* number = std::get_if<std::int32_t>(&value.value)) return std::to_string(*number);
  // Booleans read as "True" and "False". Empty reads as "". An object or a list falls through to
  // the refusal.
  if (const auto* flag = std::get_if<bool>(&value.value)) return *flag ? "True" : "False";
  if (std::holds_alternative<std::monostate>(value.value)) return {};
  throw TServerRefusal{};
}

// Any text ParseDecimalInteger rejects ends the command. For example, "soon" as a timeout stops it
// before anything is created.
std::int32_t WholeNumber(std::string_view text) {
  const std::optional<int> number = ParseDecimalInteger(text);
  if (!number) throw TServerRefusal{};
  return *number;
}

// One administration object; every failure of it is a TServerRefusal.
class TAdminObject {
public:
  // A null object is refused here, so every later call can use object_ without a check.
  explicit TAdminObject(TAutomationObjectPtr object) : object_(std::move(object)) {
    if (!object_) throw TServerRefusal{};
  }
  // A value that is not an object becomes null and is therefore refused.
  static TAdminObject Of(const TAutomationValue& value) {
    const auto* object = std::get_if<TAutomationObjectPtr>(&value.value);
    return TAdminObject(object != nullptr ? *object : nullptr);
  }

  TAutomationValue Read(std::string_view property) const { return Succeeded(object_->Read(property)); }
  void Write(std::string_view property, const TAutomationValue& value) const {
    if (!object_->Write(property, value)) throw TServerRefusal{};
  }
  TAutomationValue Call(std::string_view method, const TAutomationValue::TList& arguments = {}) const {
    return Succeeded(object_->Call(method, arguments));
  }
  TAutomationValue::TList Items() const { return Succeeded(object_->Items()); }

  TAdminObject Child(std::string_view className, const std::string& name) const {
    return Of(Call("GetObject", {Text(std::string(className)), Text(name)}));
  }
  // Any refusal, including a failed GetObject, counts as "no such child". The existence checks
  // rely on this.
  std::optional<TAdminObject> FindChild(std::string_view className, const std::string& name) const {
    try {
      return Child(className, name);
    } catch (const TServerRefusal&) {
      return std::nullopt;
    }
  }
  TAdminObject CreateChild(std::string_view className, const std::string& name) const {
    return Of(Call("Create", {Text(std::string(className)), Text(name)}));
  }
  void DeleteChild(std::string_view className, const std::string& name) const {
    Call("Delete", {Text(std::string(className)), Text(name)});
  }
  void Commit() const { Call("SetInfo"); }

private:
  template <typename T>
  static T Succeeded(std::optional<T> answer) {
    if (!answer) throw TServerRefusal{};
    return std::move(*answer);
  }

  TAutomationObjectPtr object_;
};

// Refuses when the namespace object cannot be made, which happens on a machine without the server.
TAdminObject WebService(TAutomation& automation) {
  return TAdminObject(automation.Create(kNamespace)).Child(kWebServiceClass, std::string(kWebServicePath));
}

TAdminObject Site(const TAdminObject& service, std::int32_t number) {
  return service.Child(kSiteClass, std::to_string(number));
}

// An empty name is the Root folder itself, so "" gives "Root" and "a" gives "Root/a".
std::string FolderPath(const std::string& folder) { return folder.empty() ? "Root" : "Root/" + folder; }

TAdminObject Folder(const TAdminObject& site, const std::string& folder) {
  return site.Child(kFolderClass, FolderPath(folder));
}

// The first number no site has.
std::int32_t LowestFreeSiteNumber(const TAdminObject& service) {
  // Probes 1, 2, 3 and so on with GetObject, and any refusal counts as free. With sites 1 and 2,
  // it returns 3. The loop stops at the int32 maximum.
  std::int32_t number = 1;
  while (number < std::numeric_limits<std::int32_t>::max() && service.FindChild(kSiteClass, std::to_string(number))) {
    ++number;
  }
  return number;
}

// Runs one command's work; the server's failures end it silently.
template <typename TWork>
void Swallowing(TWork&& work) {
  try {
    work();
  } catch (const TServerRefusal&) {
  }
}

std::string Prepared(TRunContext& run, std::size_t line, int slot) {
  // The line is translated first, then its variables are substituted.
  return run.Store().SubstituteNormalised(run.TranslatedLine(line, slot));
}

bool Flag(const TRunContext& run, std::size_t line) { return IsTrue(run.Line(line)); }

void CreateSite(TRunContext& run, TAutomation& automation) {
  const TAdminObject service = WebService(automation);
  // An empty or non-numeric number line picks the lowest free site number.
  const std::optional<int> chosen = ParseDecimalInteger(run.NormalisedLine(2));
  const std::int32_t number = chosen ? *chosen : LowestFreeSiteNumber(service);
  // All numbers are read before the site is found or made. A bad one therefore leaves the server
  // untouched.
  const std::int32_t timeout = WholeNumber(run.NormalisedLine(7));
  const std::int32_t maxConnections = Flag(run, 12) ? -1 : WholeNumber(run.NormalisedLine(14));
  const std::int32_t serverSize = WholeNumber(run.NormalisedLine(15));
  const std::string name = std::to_string(number);
  const std::optional<TAdminObject> existing = service.FindChild(kSiteClass, name);
  const TAdminObject site = existing ? *existing : service.CreateChild(kSiteClass, name);

  const std::string host = run.NormalisedLine(3);
  const std::string address = run.NormalisedLine(4);
  site.Write("ServerComment", Text(Prepared(run, 1, 1)));
  // Bindings are "address:port:host". An empty address and host give ":80:".
  site.Write("ServerBindings", Text(address + ":" + run.NormalisedLine(5) + ":" + host));
  site.Write("SecureBindings", Text(address + ":" + run.NormalisedLine(6) + ":" + host));
  site.Write("ConnectionTimeout", Number(timeout));
  site.Write("AllowKeepAlive", Boolean(Flag(run, 8)));
  // With logging off, only LogType is written, so an existing DontLog keeps its value.
  if (Flag(run, 9)) {
    site.Write("LogType", Number(1));
    site.Write("DontLog", Boolean(false));
  } else {
    site.Write("LogType", Number(0));
  }
  const bool asp = Flag(run, 10);
  const bool programs = Flag(run, 11);
  // Each extension call is swallowed on its own. The service commit still runs when either was
  // asked for.
  if (asp) Swallowing([&] { service.Call("EnableWebServiceExtension", {Text("ASP")}); });
  if (programs) Swallowing([&] { service.Call("EnableExtensionFile", {Text("*.exe")}); });
  if (asp || programs) service.Commit();
  site.Write("MaxConnections", Number(maxConnections));
  site.Write("ServerSize", Number(serverSize));
  site.Commit();
}

// "AppCreate2"'s process model for the line's protection: in the server's
// process, pooled, isolated.
std::optional<std::int32_t> ApplicationModel(std::int32_t protection) {
  switch (protection) {
    case 1:
      return 0;
    case 2:
      return 2;
    case 3:
      return 1;
    default:
      return std::nullopt;
  }
}

// MimeMap is read again for each item, so each commit appends to what the folder has now. An unset
// value starts an empty list, and any other non-list value refuses.
void AddMimeEntries(TAutomation& automation, const TAdminObject& folder, const std::string& list) {
  for (const std::string& item : SplitCommaText(list)) {
    const TAutomationValue current = folder.Read("MimeMap");
    TAutomationValue::TList entries;
    if (const auto* items = std::get_if<TAutomationValue::TList>(&current.value)) {
      entries = *items;
    } else if (!std::holds_alternative<std::monostate>(current.value)) {
      throw TServerRefusal{};
    }
    // An item without "=" is all extension with an empty type. For example, ".two" gives ".two=".
    const std::size_t equals = item.find('=');
    const TAutomationObjectPtr created = automation.Create(kMimeMapEntry);
    const TAdminObject entry(created);
    entry.Write("Extension", Text(item.substr(0, equals)));
    entry.Write("MimeType", Text(equals == std::string::npos ? std::string() : item.substr(equals + 1)));
    entries.push_back({created});
    folder.Write("MimeMap", {std::move(entries)});
    folder.Commit();
  }
}

void CreateVirtualFolder(TRunContext& run, TAutomation& automation) {
  // Protection and execute are parsed before the site is reached, so bad numbers change nothing.
  const std::int32_t protection = WholeNumber(run.NormalisedLine(9));
  const std::int32_t execute = WholeNumber(run.NormalisedLine(10));
  const TAdminObject site = Site(WebService(automation), WholeNumber(run.NormalisedLine(18)));
  const std::string name = Prepared(run, 1, 1);
  const std::optional<TAdminObject> existing = site.FindChild(kFolderClass, FolderPath(name));
  const TAdminObject folder = existing ? *existing : site.CreateChild(kFolderClass, FolderPath(name));

  folder.Write("Path", Text(run.NormalisedLine(2)));
  folder.Write("AccessSource", Boolean(Flag(run, 3)));
  folder.Write("AccessRead", Boolean(Flag(run, 4)));
  folder.Write("AccessWrite", Boolean(Flag(run, 5)));
  folder.Write("EnableDirBrowsing", Boolean(Flag(run, 6)));
  folder.Write("DontLog", Boolean(!Flag(run, 7)));
  folder.Write("ContentIndexed", Boolean(Flag(run, 8)));
  // Only protections 1 to 3 create an application and name it after the folder.
  if (const std::optional<std::int32_t> model = ApplicationModel(protection)) {
    folder.Call("AppCreate2", {Number(*model)});
    folder.Write("AppFriendlyName", Text(name));
  }
  // Both permissions are reset, then raised by level. Level 0 allows neither, 1 allows scripts,
  // and 2 or above allows both.
  folder.Write("AccessScript", Boolean(false));
  folder.Write("AccessExecute", Boolean(false));
  if (execute >= 1) folder.Write("AccessScript", Boolean(true));
  if (execute >= 2) folder.Write("AccessExecute", Boolean(true));
  folder.Write("EnableDefaultDoc", Boolean(Flag(run, 11)));
  folder.Write("DefaultDoc", Text(Prepared(run, 12, 2)));
  const std::string footer = Prepared(run, 13, 3);
  // An empty footer disables footers and leaves DefaultDocFooter unwritten.
  folder.Write("EnableDocFooter", Boolean(!footer.empty()));
  if (!footer.empty()) folder.Write("DefaultDocFooter", Text(footer));
  folder.Write("AuthAnonymous", Boolean(Flag(run, 14)));
  folder.Write("AuthNTLM", Boolean(Flag(run, 15)));
  folder.Write("AuthBasic", Boolean(Flag(run, 16)));
  folder.Commit();
  const std::string mimeMap = run.NormalisedLine(17);
  // The MIME entries are added after the folder's commit, and each entry commits on its own.
  if (!mimeMap.empty()) AddMimeEntries(automation, folder, mimeMap);
}

void DeleteSite(TRunContext& run, TAutomation& automation) {
  const std::int32_t number = WholeNumber(run.NormalisedLine(1));
  WebService(automation).DeleteChild(kSiteClass, std::to_string(number));
}

void DeleteVirtualFolder(TRunContext& run, TAutomation& automation) {
  const TAdminObject site = Site(WebService(automation), WholeNumber(run.NormalisedLine(1)));
  // An empty folder name deletes the Root folder.
  site.DeleteChild(kFolderClass, FolderPath(run.NormalisedLine(2)));
}

// A paused or stopped site is started before it is paused or continued.
void ControlSite(TRunContext& run, TAutomation& automation) {
  const std::int32_t action = WholeNumber(run.NormalisedLine(2));
  const TAdminObject site = Site(WebService(automation), WholeNumber(run.NormalisedLine(1)));
  // The value is unused, but a failed read stops the command before any control call.
  site.Read("Status");
  // Starting first means pause (2) gives Start then Pause, and 7 gives Start alone. Actions
  // outside 0 to 3 call nothing from the table, so -1 calls nothing at all.
  if (action > 1) site.Call("Start");
  constexpr std::string_view kActions[] = {"Start", "Stop", "Pause", "Continue"};
  if (action >= 0 && action < static_cast<std::int32_t>(std::size(kActions))) site.Call(kActions[action]);
}

// The site itself (line 1 true) or its virtual folder of line 4.
TAdminObject PropertyOwner(TRunContext& run, TAutomation& automation) {
  const TAdminObject site = Site(WebService(automation), WholeNumber(run.NormalisedLine(3)));
  return Flag(run, 1) ? site : Folder(site, run.NormalisedLine(4));
}

void GetProperty(TRunContext& run, TAutomation& automation) {
  // Preset, so any refusal inside, including a list-valued property, stores the error text.
  std::string value(kPropertyError);
  Swallowing([&] { value = ValueText(PropertyOwner(run, automation).Call("Get", {Text(run.NormalisedLine(5))})); });
  StoreNamedResult(run, 6, value);
}

void SetProperty(TRunContext& run, TAutomation& automation) {
  const TAdminObject owner = PropertyOwner(run, automation);
  // The value is always passed as text.
  owner.Call("Put", {Text(run.NormalisedLine(5)), Text(run.NormalisedLine(6))});
  owner.Commit();
}

// The first site of the description in the web service's own order.
std::int32_t SiteIndex(TAutomation& automation, const std::string& description) {
  // Any refusal while walking the items ends the search, and the caller then stores 0.
  for (const TAutomationValue& item : WebService(automation).Items()) {
    const TAdminObject child = TAdminObject::Of(item);
    // The class matches ignoring case, but the description must match exactly.
    if (EqualIgnoringCase(ValueText(child.Read("Class")), kSiteClass) &&
        ValueText(child.Read("ServerComment")) == description) {
      // The child's Name must be a whole number, or the search ends with 0.
      return WholeNumber(ValueText(child.Read("Name")));
    }
  }
  return 0;
}

void GetSiteIndex(TRunContext& run, TAutomation& automation) {
  std::int32_t index = 0;
  const std::string description = Prepared(run, 1, 1);
  Swallowing([&] { index = SiteIndex(automation, description); });
  StoreNamedResult(run, 2, std::to_string(index));
}

void AnonymousUser(TRunContext& run, TAutomation& automation) {
  StorePlainResult(run, 1, WebServerAnonymousUser(automation));
}

}  // namespace

// Learns the anonymous user by making a site at the lowest free number, committing it, reading its
// AnonymousUserName and deleting it. Returns an empty string when any step fails.
std::string WebServerAnonymousUser(TAutomation& automation) {
  std::string user;
  Swallowing([&] {
    const TAdminObject service = WebService(automation);
    const std::string number = std::to_string(LowestFreeSiteNumber(service));
    const TAdminObject site = service.CreateChild(kSiteClass, number);
    std::optional<std::string> name;
    // The inner wrapper keeps a failed commit or read from skipping the deletion.
    Swallowing([&] {
      site.Commit();
      name = ValueText(site.Read("AnonymousUserName"));
    });
    // Removed even when reading failed: the site was only made to ask.
    service.DeleteChild(kSiteClass, number);
    user = name.value_or("");
  });
  return user;
}

void RegisterWebServerCommands(TCommandTable& table, TAutomation& automation) {
  // Each command captures the automation by reference, so it must outlive the table. Refusals
  // never reach the script runner.
  const auto bind = [&automation](void (*command)(TRunContext&, TAutomation&)) {
    return [&automation, command](TRunContext& run) { Swallowing([&] { command(run, automation); }); };
  };
  table.Register(TCommand::CreateIisSite, bind(CreateSite));
  table.Register(TCommand::CreateVirtualFolder, bind(CreateVirtualFolder));
  table.Register(TCommand::DeleteIisSite, bind(DeleteSite));
  table.Register(TCommand::DeleteVirtualFolder, bind(DeleteVirtualFolder));
  table.Register(TCommand::ControlIisSite, bind(ControlSite));
  table.Register(TCommand::GetIisProperty, bind(GetProperty));
  table.Register(TCommand::SetIisProperty, bind(SetProperty));
  table.Register(TCommand::GetIisSiteIndex, bind(GetSiteIndex));
  table.Register(TCommand::IisAnonymousUser, bind(AnonymousUser));
}

}  // namespace corvane
