// The editing view's validation keeps the selection the page's locked
// regions give it, on a real view with the program's region set.
#include <gtest/gtest.h>

#include "engine/model/runs/run_test_tree.h"
#include "engine/view/layers/layer_test_support.h"
#include "templates/regions/locked_region_set.h"
#include "templates/regions/template_region_guard.h"

namespace {

class LockedViewSelection : public LayerViewTest {
 protected:
  LockedViewSelection() { InstallTemplateRegionGuards(); }
  ~LockedViewSelection() override {
    CloseAll();
    RemoveTemplateRegionGuards();
  }
  ::Run* Text(const std::u16string& prefix) const { return FindText(doc_->GetBodyRun(), prefix); }
};

// A selection that starts in the paragraph a translator lock ends in and
// reaches past it takes the lock's start with it, and the view shows that.
TEST_F(LockedViewSelection, ASelectionWidenedOverALockIsTheOneTheViewKeeps) {
  ASSERT_TRUE(OpenBody("<p>aa<qv:beginlock translatorclass=\"SSI\" orig=\"x\">xx</p><p>yy<qv:endlock>bb</p><p>cc</p>"));
  auto* set = static_cast<LockedRegionSet*>(doc_->GetLockedRegionSet());
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->Regions().size(), 1u);
  ViewSelectionController* selection = view_->GetViewSelection();
  ASSERT_TRUE(view_->SelectRunRange(RunRange(RunPos{Text(u"bb"), 1}, RunPos{Text(u"cc"), 1}, 2)));

  EXPECT_EQ(selection->Validate(view_, 1, true), 1);
  EXPECT_TRUE(selection->range.ContainsPos(RunPos{Text(u"xx"), 1}));
  EXPECT_TRUE(selection->range.ContainsPos(RunPos{Text(u"cc"), 1}));
  EXPECT_TRUE(selection->IsValid());
}

}  // namespace
