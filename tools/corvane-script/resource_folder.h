// The folder an author gathers the setup resource in, searched the way the
// engine will find its files on Windows: names without regard to letter
// case, backslashes between folders.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace corvane::authoring {

class TResourceFolder {
public:
  // root as the author gave it; messages name it so.
  explicit TResourceFolder(std::string root) : root_(std::move(root)) {}

  const std::string& Root() const { return root_; }
  bool IsFolder() const;
  // relativePath such as "dialogs\welcome.dfm".
  bool ContainsFile(std::string_view relativePath) const;

private:
  std::string root_;
};

}  // namespace corvane::authoring
