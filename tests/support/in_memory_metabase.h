// A web server's administration objects held in memory: the namespace, its
// web service, sites and their virtual folders, and MIME map entries,
// answering the names the web server commands use. Natively it is the
// commands' fake; under Wine the stand-in automation server serves it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "actions/automation.h"

namespace corvane::test {

class TInMemoryMetabase final : public TAutomation {
public:
  // Site states as the server reports them in "Status".
  static constexpr std::int32_t kStarted = 2;
  static constexpr std::int32_t kStopped = 4;
  static constexpr std::int32_t kPaused = 6;
  static constexpr std::string_view kAnonymousUser = "IUSR_CORVANE";

  TInMemoryMetabase();
  ~TInMemoryMetabase() override;

  // "IISNamespace" and "MimeMap", in any letter case.
  TAutomationObjectPtr Create(std::string_view programId) override;

  // What a test looks at, committed or not: path "" is the web service,
  // "3" site 3, "3/Root/x" a folder of it. None for a missing object or value.
  std::optional<TAutomationValue> Value(std::string_view path, std::string_view property) const;
  bool Exists(std::string_view path) const;
  // The site numbers and the other children of the web service, in order.
  std::vector<std::string> ServiceChildren() const;

  // Methods and properties (by name) that fail when used.
  std::set<std::string> failing;
  // Every method called, as "PATH Method ARGUMENT...".
  std::vector<std::string> calls;

  struct TNode;

private:
  std::shared_ptr<TNode> service_;
};

// The text of a value the tests compare: a list as its items in brackets.
std::string Describe(const std::optional<TAutomationValue>& value);

}  // namespace corvane::test
