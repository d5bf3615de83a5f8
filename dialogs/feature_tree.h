// The feature tree: the model's components as nodes, a "\" in a name
// leading one level down, and what the feature state menu does to a node.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/feature_model.h"
#include "dialogs/pool/feature_controls.h"

namespace corvane::dialogs {

// Pictures of the image list pool's ImageList that the tree shows.
inline constexpr int kPictureNotInstalled = 0;
inline constexpr int kPictureInstalled = 1;

class TFeatureTree {
public:
  // Every component but the predefined one, in table order. A path part is
  // looked for without regard to case: the first one in the whole tree, the
  // later ones among the children of the node before.
  explicit TFeatureTree(const TFeatureModel& model);
  // As a tree control holds them, in tree order.
  explicit TFeatureTree(std::vector<TTreeNodeContent> nodes) : nodes_(std::move(nodes)) {}

  // In tree order: each node followed by its descendants.
  const std::vector<TTreeNodeContent>& Nodes() const { return nodes_; }
  std::vector<int> Pictures() const;
  // The node texts from the root down, joined by "\".
  std::string Path(std::size_t node) const;

  // Sets the states of the node's components and their pictures. Nodes
  // without a component are passed over but still lead to their children.
  void Apply(TFeatureMenuItem item, std::size_t node, TFeatureModel& model);

private:
  void SetNodeState(std::size_t node, bool selected, bool withDescendants, TFeatureModel& model);

  std::vector<TTreeNodeContent> nodes_;
};

// The fill of a tree view with Tag 1.
void FillFeatureTree(TFeatureControls& windows, const TControl& tree, const TFeatureModel& model);

// The mouse went up over the picture of the tree's selected node: a node
// that carries a component gets the state chosen from the menu. True when
// one was chosen.
bool ChooseFeatureState(TFeatureControls& windows, const TControl& tree, std::size_t node, TScreenPoint at,
                        TFeatureModel& model);

// The path of the selected node; none when no node is selected.
std::optional<std::string> SelectedFeaturePath(const TFeatureControls& windows, const TControl& tree);

}  // namespace corvane::dialogs
