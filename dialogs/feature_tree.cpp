/*
 * Builds the feature tree view's node list from the model and applies state-menu choices back to
 * it. TGrowingTree adds one node per backslash-separated name part, reusing parts it already has.
 * It then flattens the nodes into pre-order with parent indices into that flat list. A node's data
 * is its component index plus one, or 0 for a node that only groups others. The control-side
 * functions rebuild a TFeatureTree from the nodes the control holds, so indices and data pass
 * through TFeatureControls unchanged.
 */
#include "dialogs/feature_tree.h"

#include <functional>

#include "core/text_rules.h"

namespace corvane::dialogs {
namespace {

// kNone means both "no parent" and "not found".
constexpr std::size_t kNone = TTreeNodeContent::kNoParent;

struct TGrowingNode {
  TTreeNodeContent content;
  std::vector<std::size_t> children;
};

// Nodes as they are added, children in order; roots under kNone.
class TGrowingTree {
public:
  // A first part matches any node in the whole tree. For example, after "A\B", the component "B\C"
  // puts C under A\B, not under a new root B.
  std::size_t FindAnywhere(std::string_view text) const {
    for (std::size_t root : roots_) {
      if (std::size_t found = FindBelow(root, text); found != kNone) return found;
    }
    return kNone;
  }

  std::size_t FindChild(std::size_t parent, std::string_view text) const {
    for (std::size_t child : nodes_[parent].children) {
      if (EqualIgnoringCase(nodes_[child].content.text, text)) return child;
    }
    return kNone;
  }

  std::size_t Add(std::size_t parent, std::string_view text) {
    // A new node starts with the not-installed picture and data 0, meaning it carries no
    // component.
    nodes_.push_back({{std::string(text), parent, kPictureNotInstalled, 0}, {}});
    (parent == kNone ? roots_ : nodes_[parent].children).push_back(nodes_.size() - 1);
    return nodes_.size() - 1;
  }

  TTreeNodeContent& Content(std::size_t node) { return nodes_[node].content; }

  std::vector<TTreeNodeContent> InTreeOrder() const {
    std::vector<TTreeNodeContent> ordered;
    ordered.reserve(nodes_.size());
    // std::function lets the lambda call itself recursively.
    const std::function<void(std::size_t, std::size_t)> visit = [&](std::size_t node, std::size_t parent) {
      ordered.push_back(nodes_[node].content);
      // The parent is renumbered to its position in the flat list, which differs from its index in
      // nodes_.
      ordered.back().parent = parent;
      const std::size_t self = ordered.size() - 1;
      for (std::size_t child : nodes_[node].children)
        visit(child, self);
    };
    for (std::size_t root : roots_)
      visit(root, kNone);
    return ordered;
  }

private:
  std::size_t FindBelow(std::size_t node, std::string_view text) const {
    if (EqualIgnoringCase(nodes_[node].content.text, text)) return node;
    for (std::size_t child : nodes_[node].children) {
      if (std::size_t found = FindBelow(child, text); found != kNone) return found;
    }
    return kNone;
  }

  std::vector<TGrowingNode> nodes_;
  std::vector<std::size_t> roots_;
};

std::vector<std::string_view> PathParts(std::string_view name) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = name.find('\\', start);
    // A trailing backslash yields an empty last part: "A\" gives {"A",""}.
    parts.push_back(name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

TFeatureTree::TFeatureTree(const TFeatureModel& model) {
  TGrowingTree tree;
  const std::vector<TComponent>& components = model.Components();
  for (std::size_t index = 0; index < components.size(); ++index) {
    const TComponent& component = components[index];
    if (component.name == kPredefinedComponent) continue;
    std::size_t node = kNone;
    for (std::string_view part : PathParts(component.name)) {
      const std::size_t found = node == kNone ? tree.FindAnywhere(part) : tree.FindChild(node, part);
      // An existing node is reused, so a component whose path repeats one already there shares
      // that node.
      node = found != kNone ? found : tree.Add(node, part);
    }
    TTreeNodeContent& content = tree.Content(node);
    content.picture = component.state == "TRUE" ? kPictureInstalled : kPictureNotInstalled;
    // Index plus one leaves 0 free for "no component". A second component landing on the same node
    // overwrites the first's data.
    content.data = index + 1;
  }
  nodes_ = tree.InTreeOrder();
}

std::vector<int> TFeatureTree::Pictures() const {
  std::vector<int> pictures;
  pictures.reserve(nodes_.size());
  for (const TTreeNodeContent& node : nodes_)
    pictures.push_back(node.picture);
  return pictures;
}

std::string TFeatureTree::Path(std::size_t node) const {
  // The path is built from node texts, so its case follows the first name that created each part.
  std::string path = nodes_[node].text;
  for (std::size_t at = nodes_[node].parent; at != kNone; at = nodes_[at].parent)
    path = nodes_[at].text + "\\" + path;
  return path;
}

void TFeatureTree::SetNodeState(std::size_t node, bool selected, bool withDescendants, TFeatureModel& model) {
  TTreeNodeContent& content = nodes_[node];
  // A node with data 0, or an index the model refuses, keeps its picture but still passes the call
  // on to its children.
  if (content.data != 0 && model.SetSelectedAt(content.data - 1, selected))
    content.picture = selected ? kPictureInstalled : kPictureNotInstalled;
  if (!withDescendants) return;
  // Descendants follow their node in tree order, up to the next node that is not one.
  for (std::size_t next = node + 1; next < nodes_.size() && nodes_[next].parent != kNone && nodes_[next].parent >= node;
       ++next) {
    if (nodes_[next].parent == node) SetNodeState(next, selected, true, model);
  }
}

void TFeatureTree::Apply(TFeatureMenuItem item, std::size_t node, TFeatureModel& model) {
  if (node >= nodes_.size()) return;
  // Every choice other than Unavailable selects.
  const bool selected = item != TFeatureMenuItem::Unavailable;
  // InstallComponentOnly leaves the descendants unchanged.
  SetNodeState(node, selected, item != TFeatureMenuItem::InstallComponentOnly, model);
  if (!selected) return;
  // Selecting also selects every ancestor's component. For example, choosing A\B\C selects A and
  // A\B, but not their other children.
  for (std::size_t at = nodes_[node].parent; at != kNone; at = nodes_[at].parent)
    SetNodeState(at, true, false, model);
}

void FillFeatureTree(TFeatureControls& windows, const TControl& tree, const TFeatureModel& model) {
  windows.ShowTreeNodes(tree, TFeatureTree(model).Nodes());
}

bool ChooseFeatureState(TFeatureControls& windows, const TControl& tree, std::size_t node, TScreenPoint at,
                        TFeatureModel& model) {
  // The tree is rebuilt from the control's nodes, so the data values shown earlier map back to
  // model indices.
  TFeatureTree nodes(windows.TreeNodes(tree));
  // A grouping node, or one out of range, gets no menu.
  if (node >= nodes.Nodes().size() || nodes.Nodes()[node].data == 0) return false;
  const std::optional<TFeatureMenuItem> item = windows.ChooseFeatureState(at);
  if (!item) return false;
  nodes.Apply(*item, node, model);
  // Only the pictures are sent back, and the node list itself stays as the control has it.
  windows.ShowTreePictures(tree, nodes.Pictures());
  return true;
}

std::optional<std::string> SelectedFeaturePath(const TFeatureControls& windows, const TControl& tree) {
  const std::optional<std::size_t> selected = windows.SelectedTreeNode(tree);
  if (!selected) return std::nullopt;
  const TFeatureTree nodes(windows.TreeNodes(tree));
  // A selected index beyond the known nodes gives no path.
  if (*selected >= nodes.Nodes().size()) return std::nullopt;
  return nodes.Path(*selected);
}

}  // namespace corvane::dialogs
