/*
 * Tries RangeSelectsActivatableObject on an activatable object, one that is not, and plain text.
 * The small classes supply fixed answers for the object and the view, and the view records which
 * state it was asked about.
 */
#include "engine/model/selection/activatable_selection.h"

#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/selection/selection_state.h"

namespace {

class ObjectState : public SelectionState {
 public:
  explicit ObjectState(bool activatable) : activatable_(activatable) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool CanActivate() const override { return activatable_; }

 private:
  bool activatable_;
};

class ObjectData : public SelectionRunData {
 public:
  explicit ObjectData(bool activatable) : state(activatable) {}
  SelectionState* GetActiveState() const override { return const_cast<ObjectState*>(&state); }
  ObjectState state;
};

class View : public IObjectActivationView {
 public:
  bool AcceptsActivation(const SelectionState* state) const override {
    asked = state;
    return accepts;
  }
  bool accepts = true;
  // Mutable because AcceptsActivation is const yet has to record its argument.
  mutable const SelectionState* asked = nullptr;
};

TEST(ActivatableSelectionTest, OneActivatableObjectThatTheViewAccepts) {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ::Run* plugin = tree.Element(body, TAG_EMBED);
  ::Run* image = tree.EmptyTag(body, TAG_IMG);
  ::Run* text = tree.Text(body, u"words");
  // Kept in a variable so that the view's record can be compared with this object's own state
  // below.
  auto* data = new ObjectData(true);
  plugin->SetSelectionData(data);
  image->SetSelectionData(new ObjectData(false));
  auto whole = [](::Run* run) {
    RunRange range;
    range.Set(run, kOffsetBefore, run, kOffsetAfter, 2);
    return range;
  };
  View view;
  EXPECT_TRUE(RangeSelectsActivatableObject(whole(plugin), &view));
  EXPECT_EQ(view.asked, &data->state);
  EXPECT_FALSE(RangeSelectsActivatableObject(whole(plugin), nullptr));
  EXPECT_FALSE(RangeSelectsActivatableObject(whole(image), &view));
  EXPECT_FALSE(RangeSelectsActivatableObject(whole(text), &view));
  // The range starts at the object accepted above, so the refusal comes from its reaching over a
  // second one.
  RunRange both;
  both.Set(plugin, kOffsetBefore, image, kOffsetAfter, 2);
  EXPECT_FALSE(RangeSelectsActivatableObject(both, &view));
  // Only the view's answer differs from the first check, which shows that its refusal alone is
  // enough.
  view.accepts = false;
  EXPECT_FALSE(RangeSelectsActivatableObject(whole(plugin), &view));
}

}  // namespace
