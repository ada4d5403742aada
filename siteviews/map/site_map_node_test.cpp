// Whether a node of the site map counts as hidden, by its own mark or one
// above it, and the site window's answer for the map's selection.
#include "siteviews/map/site_map_node.h"

#include <gtest/gtest.h>

#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_map_pane_parts.h"
#include "siteviews/shared/entry/site_window_entry.h"

namespace {

// home -> about -> team -> photo, and home -> contact.
struct MapTree {
  // Comes first because members are initialised in order and the pointers below are made from it.
  SiteMapNode home;
  SiteMapNode* about = home.AddChild(u"/site/about.html");
  SiteMapNode* team = about->AddChild(u"/site/team.html");
  SiteMapNode* photo = team->AddChild(u"/site/photo.jpg");
  SiteMapNode* contact = home.AddChild(u"/site/contact.html");
};

TEST(SiteMapNodeHidden, AMarkCountsForItsWholeBranchAndIsReadAfreshEachTime) {
  MapTree tree;
  EXPECT_FALSE(tree.home.IsHidden()) << "an unmarked root";
  tree.home.hidden = 1;
  int depth = 0;
  for (const SiteMapNode* node : {&tree.home, tree.about, tree.team, tree.photo, tree.contact}) {
    EXPECT_TRUE(node->IsHidden()) << "below a marked root, node " << depth++;
  }
  tree.home.hidden = 0;
  // Any non-zero value is a mark: 7 hides about, team and photo, while home above and contact
  // beside stay visible.
  tree.about->hidden = 7;
  struct Case {
    const SiteMapNode* node;
    BOOL hidden;
  } cases[] = {{&tree.home, FALSE}, {tree.about, TRUE}, {tree.team, TRUE}, {tree.photo, TRUE}, {tree.contact, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(c.node->IsHidden(), c.hidden) << pl::ToUtf8(c.node->localPath);
  tree.about->hidden = 0;
  EXPECT_FALSE(tree.photo->IsHidden()) << "the ancestor's mark cleared";
  // With about and team both at 0, the mark on photo alone decides.
  tree.photo->hidden = 1;
  tree.team->hidden = 0;
  EXPECT_TRUE(tree.photo->IsHidden()) << "its own mark, whatever is above";
  tree.photo->hidden = 0;
  // Now photo is 0 and team is 1, so the climb from photo finds the mark one level up.
  tree.team->hidden = 1;
  EXPECT_TRUE(tree.photo->IsHidden()) << "a toggle above is seen at the next call";
  EXPECT_FALSE(tree.contact->IsHidden());
}

TEST(SiteMapNodeHidden, TheSelectionsLinksAreVisibleUnlessASelectedNodeCountsAsHidden) {
  ProgramSiteMapPaneParts parts;
  SetSiteMapPaneParts(&parts);
  SiteMapModel& model = GetSiteMapModel();
  EXPECT_TRUE(AreSelectedLinksVisible()) << "nothing selected";
  MapTree tree;
  // The path differs from photo's in case only and still selects it.
  model.SelectPath(&tree.home, u"/SITE/photo.jpg");
  model.SelectPath(&tree.home, u"/site/contact.html");
  // The answers come in the order of selection: photo, then contact.
  EXPECT_EQ(parts.SelectedNodesHidden(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(AreSelectedLinksVisible());
  tree.about->hidden = 1;
  // The mark on about reaches photo through team but not contact. One hidden node of the two is
  // enough to turn the visibility answer false.
  EXPECT_EQ(parts.SelectedNodesHidden(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(AreSelectedLinksVisible());
  tree.about->hidden = 0;
  EXPECT_TRUE(AreSelectedLinksVisible());
  // The model outlives this test and holds pointers into tree, so they are dropped before tree is
  // destroyed; the same goes for the registered parts.
  model.ClearSelection();
  SetSiteMapPaneParts(nullptr);
}

}  // namespace
