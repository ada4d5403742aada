// Selecting by markup offsets on a page whose locked regions are stood in
// for by a set that keeps every selection inside one paragraph.
#include <memory>
#include <string>
#include <vector>

#include "engine/document/regions/doc_region_guard.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/runs/run.h"
#include "script/api/api_test_fixture.h"
#include "script/api/routines/selection_queries.h"

namespace {

using api_test::ScriptApiTest;

// Mode 1 answers "unchanged" so that the clip goes on to mode 2, which
// moves the range into the editable paragraph. The page's own plain clip
// after each edit (mode 0) is not what is watched.
class OneEditableParagraph final : public LockedRegionQueries {
 public:
  // A direction of 0 is answered without being recorded, so modes lists just the clips under test.
  // Direction 1 is recorded but leaves the range alone, and direction 2 replaces it with editable
  // and answers 1 for "moved".
  int ClipRangeToEditable(RunRange* range, int direction, int, int, int) override {
    if (direction == 0) return 0;
    modes.push_back(direction);
    if (direction != 2) return 0;
    *range = editable;
    return 1;
  }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  RunRange editable;
  std::vector<int> modes;
};

// Puts the region set in front of the page: it reports locked regions and hands out the borrowed
// set, while the change-tracking calls do nothing. The set must outlive the guard.
class RegionGuard final : public DocRegionGuard {
 public:
  explicit RegionGuard(OneEditableParagraph* regions) : regions_(regions) {}
  void Rebuild(::Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  LockedRegionQueries* Regions() override { return regions_; }

 private:
  OneEditableParagraph* regions_;
};

// The page pointers are made-up addresses, so a hold may compare them but must not read through
// them. Ending the inner hold must leave the outer one standing.
TEST(DocumentNoClipStateTest, HoldsNestAndBelongToOnePage) {
  CorvelDoc* const first = reinterpret_cast<CorvelDoc*>(0x10);
  CorvelDoc* const second = reinterpret_cast<CorvelDoc*>(0x20);
  EXPECT_FALSE(DocumentNoClipState::Holds(first));
  {
    DocumentNoClipState outer(first);
    {
      DocumentNoClipState inner(first);
      EXPECT_TRUE(DocumentNoClipState::Holds(first));
    }
    EXPECT_TRUE(DocumentNoClipState::Holds(first));
    EXPECT_FALSE(DocumentNoClipState::Holds(second));
  }
  EXPECT_FALSE(DocumentNoClipState::Holds(first));
}

class SelectionQueriesTest : public ScriptApiTest {};

TEST_F(SelectionQueriesTest, OffsetsAreKeptToEditableRegionsUnlessTheNoClipStateHolds) {
  const std::string markup = "<html><body><p>locked text</p><p>free</p></body></html>";
  CorvelDoc* page = OpenPage("regions.htm", markup);
  OneEditableParagraph regions;
  ::Run* paragraph = page->GetBodyRun()->GetFirstChild()->NextRaw()->GetFirstChild();
  ASSERT_TRUE(paragraph && paragraph->IsText());
  // Covers the four letters of "free", offsets 0 to 4 of the second paragraph's text.
  regions.editable.Set(paragraph, 0, paragraph, 4, 2);
  page->SetRegionGuard(std::make_unique<RegionGuard>(&regions));
  // The tags before "locked" take 6 + 6 + 3 characters, so start is 15 and the selection asked for
  // runs from 15 to 21.
  const int start = static_cast<int>(markup.find("locked"));
  RunRange asked;
  ASSERT_TRUE(SourceOffsetsToRange(page, start, start + 6, true, asked));
  // If the two ranges were equal, the cases below could not tell a clipped selection from an
  // unclipped one.
  ASSERT_FALSE(asked == regions.editable);

  // With clip in force, modes 1 and 2 come from the clip asked for and the last 1 from the commit.
  // Without it, the commit's own 1 is all that is recorded, and the range stays as asked.
  const struct {
    const char* name;
    bool clip;
    bool noClipHeld;
    std::vector<int> modes;
    bool clipped;
  } cases[] = {
      // The page clips every committed selection toward the end of a region.
      {"clip asked", true, false, {1, 2, 1}, true},
      {"clip not asked", false, false, {1}, false},
      {"clip asked while the page's no-clip state holds", true, true, {1}, false},
  };
  for (const auto& c : cases) {
    regions.modes.clear();
    api_test::EditRecorder selections;
    EditListenerNode* node = nullptr;
    ASSERT_EQ(page->AddListener(&selections, 0, &node), S_OK);
    {
      // The hold ends with this block, so one case cannot leave the page unclipped for the next.
      std::unique_ptr<DocumentNoClipState> held = c.noClipHeld ? std::make_unique<DocumentNoClipState>(page) : nullptr;
      EXPECT_TRUE(SelectSourceOffsets(page, start, start + 6, true, c.clip)) << c.name;
    }
    page->RemoveListener(&selections);
    EXPECT_EQ(regions.modes, c.modes) << c.name;
    // One call must commit one selection, even when the clip has moved it.
    ASSERT_EQ(selections.committed.size(), 1u) << c.name;
    EXPECT_TRUE(selections.committed[0] == (c.clipped ? regions.editable : asked)) << c.name;
  }
  // The guard points at regions, a local of this test, so it leaves the page before regions is
  // destroyed.
  page->SetRegionGuard(nullptr);
}

}  // namespace
