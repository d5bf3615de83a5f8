// A page as a tree: elements with their attributes and the text between
// them, in document order, with what the head says of the page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::html {

struct TAttribute {
  std::string name;   // lower case
  std::string value;  // entities decoded
};

struct TNode {
  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

  bool IsText() const { return tag.empty(); }
  // The attribute's value; none when the element has no such attribute.
  std::optional<std::string_view> Attribute(std::string_view name) const;

  std::string tag;   // lower case; empty for text
  std::string text;  // a text node's characters, entities decoded
  std::vector<TAttribute> attributes;
  std::size_t parent = kNoParent;
  std::vector<std::size_t> children;
};

// The page's refresh header: show `url` after `delaySeconds`.
struct TRefresh {
  int delaySeconds = 0;
  std::string url;
  friend bool operator==(const TRefresh&, const TRefresh&) = default;
};

struct TDocument {
  // nodes[0] is the root, an element with the tag "#root"; every other node
  // comes after its parent.
  std::vector<TNode> nodes;
  std::string title;  // white space collapsed
  std::optional<TRefresh> refresh;
  std::string styleSheet;  // every <style> element's text, in order
};

}  // namespace corvane::html
