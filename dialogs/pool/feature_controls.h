// What a feature tree and a feature check list show beyond their
// properties: the tree's nodes with their pictures and data, the state menu
// opened on a node, the check list's ticks. The dialog window realises them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dialogs/controls/dialog_model.h"

namespace corvane::dialogs {

struct TScreenPoint {
  int x = 0;
  int y = 0;
};

// The items of the feature state menu, in menu order.
enum class TFeatureMenuItem { InstallComponentOnly, InstallWithSubComponents, Unavailable };

struct TTreeNodeContent {
  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

  std::string text;
  std::size_t parent = kNoParent;  // an earlier node
  int picture = 0;                 // of the image list pool's ImageList
  std::size_t data = 0;            // a component's index + 1; 0: a node only for a path part
  friend bool operator==(const TTreeNodeContent&, const TTreeNodeContent&) = default;
};

class TFeatureControls {
public:
  virtual ~TFeatureControls() = default;
  // Replaces the tree's nodes (given in tree order: each node followed by
  // its descendants), expands them all and selects the first.
  virtual void ShowTreeNodes(const TControl& tree, std::span<const TTreeNodeContent> nodes) = 0;
  // The nodes as the tree holds them now, in tree order.
  virtual std::vector<TTreeNodeContent> TreeNodes(const TControl& tree) const = 0;
  // One picture per node, in tree order; the tree repaints.
  virtual void ShowTreePictures(const TControl& tree, std::span<const int> pictures) = 0;
  virtual std::optional<std::size_t> SelectedTreeNode(const TControl& tree) const = 0;
  // Opens the feature state menu there and waits; none when it is dismissed.
  virtual std::optional<TFeatureMenuItem> ChooseFeatureState(TScreenPoint at) = 0;
  // One tick per item of a check list.
  virtual void ShowTicks(const TControl& list, const std::vector<bool>& ticks) = 0;
  virtual std::vector<bool> Ticks(const TControl& list) const = 0;
};

}  // namespace corvane::dialogs
