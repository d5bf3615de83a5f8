/*
 * Models a web server's configuration tree as automation objects for tests. Create hands out
 * either a namespace object, whose GetObject leads to the web service node, or a free-standing
 * MIME map entry. Node objects wrap shared TNode records: every call is noted in calls, property
 * writes wait in pending until SetInfo moves them into properties, and children made by Create
 * stay hidden from lookups and listings until their own SetInfo. A member named in failing makes
 * the matching call, read or write fail. Value, Exists and ServiceChildren let a test inspect the
 * committed tree.
 */
#include "tests/support/in_memory_metabase.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/text_rules.h"

namespace corvane::test {

struct TInMemoryMetabase::TNode {
  std::string className;
  std::string name;
  // Weak so that parents own their children without a reference cycle; a deleted node's parent is
  // reset.
  std::weak_ptr<TNode> parent;
  bool committed = true;
  std::map<std::string, TAutomationValue> properties;  // by upper-case name
  std::map<std::string, TAutomationValue> pending;     // written, not yet committed
  std::vector<std::shared_ptr<TNode>> children;

  // The service has no parent and gives an empty path, so site "3" gives "3" and its child "Root"
  // gives "3/Root".
  std::string Path() const {
    const std::shared_ptr<TNode> up = parent.lock();
    if (!up) return {};
    const std::string above = up->Path();
    return above.empty() ? name : above + "/" + name;
  }
  // Uncommitted children are skipped, and the first case-blind name match wins.
  std::shared_ptr<TNode> Child(std::string_view childName) const {
    for (const std::shared_ptr<TNode>& child : children) {
      if (child->committed && EqualIgnoringCase(child->name, childName)) return child;
    }
    return nullptr;
  }
  // What the object sees: its pending writes, its own values, then what it
  // inherits from the objects above it.
  std::optional<TAutomationValue> Lookup(const std::string& key) const {
    // A parent's pending writes are seen too, since up->Lookup checks pending first; this is how
    // sites inherit the service's MIMEMAP.
    if (const auto found = pending.find(key); found != pending.end()) return found->second;
    if (const auto found = properties.find(key); found != properties.end()) return found->second;
    if (const std::shared_ptr<TNode> up = parent.lock()) return up->Lookup(key);
    return std::nullopt;
  }
};

namespace {

using TNode = TInMemoryMetabase::TNode;

std::string Key(std::string_view name) { return UpperCase(name); }

// Gives null when the index is past the end or the argument is not a string.
const std::string* TextArgument(const TAutomationValue::TList& arguments, std::size_t index) {
  return index < arguments.size() ? std::get_if<std::string>(&arguments[index].value) : nullptr;
}

// Forms the text of one argument in the call log; a value of any other kind shows as "?".
std::string ArgumentText(const TAutomationValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.value)) return *text;
  if (const auto* number = std::get_if<std::int32_t>(&value.value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value.value)) return *flag ? "true" : "false";
  return "?";
}

class TBase : public TAutomationObject {
public:
  explicit TBase(TInMemoryMetabase& metabase) : metabase_(metabase) {}

protected:
  // Any name in failing, matched without regard to case, makes the member fail.
  bool Refused(std::string_view member) const {
    return std::ranges::any_of(metabase_.failing,
                               [member](const std::string& f) { return EqualIgnoringCase(f, member); });
  }
  TInMemoryMetabase& metabase_;
};

// A MIME map entry: a bag of properties.
class TMimeEntry final : public TBase {
public:
  using TBase::TBase;
  std::optional<TAutomationValue> Call(std::string_view, const TAutomationValue::TList&) override {
    return std::nullopt;
  }
  // An unset property reads as nothing.
  std::optional<TAutomationValue> Read(std::string_view property) override {
    const auto found = values_.find(Key(property));
    if (Refused(property) || found == values_.end()) return std::nullopt;
    return found->second;
  }
  bool Write(std::string_view property, const TAutomationValue& value) override {
    if (Refused(property)) return false;
    values_[Key(property)] = value;
    return true;
  }
  std::optional<TAutomationValue::TList> Items() override { return std::nullopt; }

private:
  std::map<std::string, TAutomationValue> values_;
};

class TNodeObject final : public TBase {
public:
  TNodeObject(TInMemoryMetabase& metabase, std::shared_ptr<TNode> node) : TBase(metabase), node_(std::move(node)) {}

  std::optional<TAutomationValue> Call(std::string_view method, const TAutomationValue::TList& arguments) override {
    // Noted before the refusal check, so refused calls are in calls too: the line is the path, the
    // method as spelled, then each argument, such as "3 Create IIsWebVirtualDir Root".
    std::string call = node_->Path() + " " + std::string(method);
    for (const TAutomationValue& argument : arguments)
      call += " " + ArgumentText(argument);
    metabase_.calls.push_back(call);
    if (Refused(method)) return std::nullopt;
    const std::string name = Key(method);
    const std::string* first = TextArgument(arguments, 0);
    const std::string* second = TextArgument(arguments, 1);
    if (name == "GETOBJECT" && first && second) return Object(Child(*first, *second));
    if (name == "CREATE" && first && second) return Object(CreateChild(*first, *second));
    if (name == "DELETE" && first && second) return Done(DeleteChild(*first, *second));
    if (name == "SETINFO") return Done(Commit());
    // GET sees pending and inherited values, as Read does.
    if (name == "GET" && first) return node_->Lookup(Key(*first));
    // PUT needs exactly two arguments and, like Write, only fills pending.
    if (name == "PUT" && first && arguments.size() == 2) return Done(Write(*first, arguments[1]));
    if (name == "APPCREATE2" && arguments.size() == 1 && IsFolder()) {
      node_->pending["APPISOLATED"] = arguments[0];
      // For a folder at "3/Root" this gives "/LM/W3SVC/3/Root"; both values wait for SetInfo.
      node_->pending["APPROOT"] = {"/LM/W3SVC/" + node_->Path()};
      return TAutomationValue{};
    }
    if ((name == "ENABLEWEBSERVICEEXTENSION" || name == "ENABLEEXTENSIONFILE") && first && IsService()) {
      return TAutomationValue{};
    }
    // A site hands every other name to Control; other node kinds fail.
    if (IsSite()) return Control(name);
    return std::nullopt;
  }

  std::optional<TAutomationValue> Read(std::string_view property) override {
    if (Refused(property)) return std::nullopt;
    // Class and Name come from the node itself and cannot be shadowed by pending writes.
    if (EqualIgnoringCase(property, "Class")) return TAutomationValue{node_->className};
    if (EqualIgnoringCase(property, "Name")) return TAutomationValue{node_->name};
    return node_->Lookup(Key(property));
  }

  bool Write(std::string_view property, const TAutomationValue& value) override {
    if (Refused(property)) return false;
    node_->pending[Key(property)] = value;
    return true;
  }

  std::optional<TAutomationValue::TList> Items() override {
    if (Refused("_NewEnum")) return std::nullopt;
    TAutomationValue::TList items;
    for (const std::shared_ptr<TNode>& child : node_->children) {
      // Listed in creation order, each wrapped in a new node object.
      if (child->committed) items.push_back(*Object(child));
    }
    return items;
  }

private:
  bool IsService() const { return EqualIgnoringCase(node_->className, "IIsWebService"); }
  bool IsSite() const { return EqualIgnoringCase(node_->className, "IIsWebServer"); }
  bool IsFolder() const { return EqualIgnoringCase(node_->className, "IIsWebVirtualDir"); }

  std::optional<TAutomationValue> Object(std::shared_ptr<TNode> node) {
    // A missing node makes the call fail, so GetObject of an absent child gives nothing.
    if (!node) return std::nullopt;
    return TAutomationValue{std::make_shared<TNodeObject>(metabase_, std::move(node))};
  }
  // Success is an empty value, failure nothing.
  static std::optional<TAutomationValue> Done(bool done) {
    if (!done) return std::nullopt;
    return TAutomationValue{};
  }

  std::shared_ptr<TNode> Child(const std::string& className, const std::string& name) const {
    std::shared_ptr<TNode> child = node_->Child(name);
    // The class must match as well as the name.
    return child && EqualIgnoringCase(child->className, className) ? child : nullptr;
  }
  // Made only in the object's cache: it exists once committed.
  std::shared_ptr<TNode> CreateChild(const std::string& className, const std::string& name) {
    // A committed child of that name blocks creation; an uncommitted one is dropped and replaced.
    if (node_->Child(name)) return nullptr;
    std::erase_if(node_->children, [&name](const auto& child) { return EqualIgnoringCase(child->name, name); });
    auto child = std::make_shared<TNode>();
    child->className = className;
    child->name = name;
    child->parent = node_;
    child->committed = false;
    if (EqualIgnoringCase(className, "IIsWebServer")) {
      // A new site starts stopped; this sits in properties at once, while the node itself waits
      // for SetInfo.
      child->properties["STATUS"] = {TInMemoryMetabase::kStopped};
    }
    node_->children.push_back(child);
    return child;
  }
  bool DeleteChild(const std::string& className, const std::string& name) {
    const std::shared_ptr<TNode> child = Child(className, name);
    if (!child) return false;
    // Takes effect at once, with no SetInfo; the removed node no longer inherits from above.
    std::erase(node_->children, child);
    child->parent.reset();
    return true;
  }
  // Always succeeds; committing again just moves any new pending writes.
  bool Commit() {
    node_->committed = true;
    for (auto& [key, value] : node_->pending)
      node_->properties[key] = std::move(value);
    node_->pending.clear();
    return true;
  }
  // A stopped site can be started, not paused or continued.
  std::optional<TAutomationValue> Control(const std::string& name) {
    // Changes properties directly, so no SetInfo is needed. std::get throws bad_variant_access
    // when STATUS holds anything but an int32, as it would for a site not made by CreateChild.
    TAutomationValue& status = node_->properties["STATUS"];
    const std::int32_t state = std::get<std::int32_t>(status.value);
    // START and STOP apply in any state; CONTINUE from started leaves it started; any other name
    // fails.
    if (name == "START") {
      status = {TInMemoryMetabase::kStarted};
    } else if (name == "STOP") {
      status = {TInMemoryMetabase::kStopped};
    } else if (name == "PAUSE" && state != TInMemoryMetabase::kStopped) {
      status = {TInMemoryMetabase::kPaused};
    } else if (name == "CONTINUE" && state != TInMemoryMetabase::kStopped) {
      status = {TInMemoryMetabase::kStarted};
    } else {
      return std::nullopt;
    }
    return TAutomationValue{};
  }

  std::shared_ptr<TNode> node_;
};

// The namespace: the one way in, to the web service.
class TNamespace final : public TBase {
public:
  TNamespace(TInMemoryMetabase& metabase, std::shared_ptr<TNode> service)
      : TBase(metabase), service_(std::move(service)) {}
  std::optional<TAutomationValue> Call(std::string_view method, const TAutomationValue::TList& arguments) override {
    const std::string* className = TextArgument(arguments, 0);
    const std::string* path = TextArgument(arguments, 1);
    // Only GetObject("IIsWebService", "localhost/w3svc"), matched without regard to case,
    // succeeds; each call wraps the same service node.
    if (Refused(method) || !EqualIgnoringCase(method, "GetObject") || !className || !path ||
        !EqualIgnoringCase(*className, "IIsWebService") || !EqualIgnoringCase(*path, "localhost/w3svc")) {
      return std::nullopt;
    }
    return TAutomationValue{std::make_shared<TNodeObject>(metabase_, service_)};
  }
  std::optional<TAutomationValue> Read(std::string_view) override { return std::nullopt; }
  bool Write(std::string_view, const TAutomationValue&) override { return false; }
  std::optional<TAutomationValue::TList> Items() override { return std::nullopt; }

private:
  std::shared_ptr<TNode> service_;
};

// Nodes made here start committed, unlike those made by CreateChild.
std::shared_ptr<TNode> MakeNode(std::string className, std::string name, const std::shared_ptr<TNode>& parent) {
  auto node = std::make_shared<TNode>();
  node->className = std::move(className);
  node->name = std::move(name);
  node->parent = parent;
  if (parent) parent->children.push_back(node);
  return node;
}

}  // namespace

// A fresh server: no sites yet, a filter list and the application pools
// beside where they will go, and a server-wide MIME map that sites and
// folders inherit, as on a real server.
TInMemoryMetabase::TInMemoryMetabase() : service_(MakeNode("IIsWebService", "W3SVC", nullptr)) {
  // Sites and folders see this value through Lookup unless they set their own.
  service_->properties["ANONYMOUSUSERNAME"] = {std::string(kAnonymousUser)};
  service_->properties["MIMEMAP"] = {TAutomationValue::TList{}};
  MakeNode("IIsFilters", "Filters", service_);
  MakeNode("IIsApplicationPools", "AppPools", service_);
}

TInMemoryMetabase::~TInMemoryMetabase() = default;

TAutomationObjectPtr TInMemoryMetabase::Create(std::string_view programId) {
  if (EqualIgnoringCase(programId, "IISNamespace")) return std::make_shared<TNamespace>(*this, service_);
  if (EqualIgnoringCase(programId, "MimeMap")) return std::make_shared<TMimeEntry>(*this);
  // Any other program identifier gives null.
  return nullptr;
}

namespace {

// "" the web service, "3" site 3, "3/Root/x" one of its folders.
std::shared_ptr<TNode> Find(const std::shared_ptr<TNode>& service, std::string_view path) {
  // Only two levels are walked: the text after the first slash is compared whole with the site's
  // child names.
  if (path.empty()) return service;
  const std::size_t slash = path.find('/');
  std::shared_ptr<TNode> site = service->Child(path.substr(0, slash));
  if (!site || slash == std::string_view::npos) return site;
  return site->Child(path.substr(slash + 1));
}

}  // namespace

std::optional<TAutomationValue> TInMemoryMetabase::Value(std::string_view path, std::string_view property) const {
  const std::shared_ptr<TNode> node = Find(service_, path);
  if (!node) return std::nullopt;
  // Only the node's own committed properties count, so a PUT not yet followed by SetInfo, or an
  // inherited value, reads as nothing here.
  const auto found = node->properties.find(Key(property));
  if (found == node->properties.end()) return std::nullopt;
  return found->second;
}

bool TInMemoryMetabase::Exists(std::string_view path) const { return Find(service_, path) != nullptr; }

std::vector<std::string> TInMemoryMetabase::ServiceChildren() const {
  std::vector<std::string> names;
  for (const std::shared_ptr<TNode>& child : service_->children) {
    // Filters and AppPools are listed too, in creation order before any site.
    if (child->committed) names.push_back(child->name);
  }
  return names;
}

std::string Describe(const std::optional<TAutomationValue>& value) {
  if (!value) return "<none>";
  // A list shows its items space-separated in brackets, such as "[.txt=text/plain
  // .htm=text/html]".
  if (const auto* list = std::get_if<TAutomationValue::TList>(&value->value)) {
    std::string text = "[";
    for (const TAutomationValue& item : *list) {
      if (text.size() > 1) text += " ";
      text += Describe(item);
    }
    return text + "]";
  }
  if (const auto* object = std::get_if<TAutomationObjectPtr>(&value->value)) {
    // Any object is shown by reading its Extension and MimeType properties.
    return Describe((*object)->Read("Extension")) + "=" + Describe((*object)->Read("MimeType"));
  }
  if (std::holds_alternative<std::monostate>(value->value)) return "<empty>";
  return ArgumentText(*value);
}

}  // namespace corvane::test
