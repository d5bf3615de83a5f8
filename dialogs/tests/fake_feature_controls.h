// What a feature tree and a feature check list show, held in memory: one
// set of nodes and one of ticks, enough for pages with one of each, and
// the menu item the user will pick.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dialogs/pool/feature_controls.h"

namespace corvane::test {

class TFakeFeatureControls final : public dialogs::TFeatureControls {
public:
  using TNode = dialogs::TTreeNodeContent;
  using TControl = dialogs::TControl;

  void ShowTreeNodes(const TControl&, std::span<const TNode> shown) override {
    nodes.assign(shown.begin(), shown.end());
    selected = nodes.empty() ? std::nullopt : std::optional<std::size_t>(0);
  }
  std::vector<TNode> TreeNodes(const TControl&) const override { return nodes; }
  void ShowTreePictures(const TControl&, std::span<const int> pictures) override {
    for (std::size_t i = 0; i < nodes.size() && i < pictures.size(); ++i)
      nodes[i].picture = pictures[i];
  }
  std::optional<std::size_t> SelectedTreeNode(const TControl&) const override { return selected; }
  std::optional<dialogs::TFeatureMenuItem> ChooseFeatureState(dialogs::TScreenPoint at) override {
    menuOpenedAt.push_back(at.x);
    return choice;
  }
  void ShowTicks(const TControl&, const std::vector<bool>& shown) override { ticks = shown; }
  std::vector<bool> Ticks(const TControl&) const override { return ticks; }

  // The user selects the node with that text; none: no node is selected.
  void Select(std::optional<std::string_view> text) {
    selected.reset();
    for (std::size_t i = 0; text && i < nodes.size(); ++i)
      if (nodes[i].text == *text) selected = i;
  }

  std::vector<TNode> nodes;
  std::optional<std::size_t> selected;
  std::optional<dialogs::TFeatureMenuItem> choice;
  std::vector<int> menuOpenedAt;
  std::vector<bool> ticks;
};

}  // namespace corvane::test
