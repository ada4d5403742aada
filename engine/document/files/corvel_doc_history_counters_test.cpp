/*
 * Checks the counters the edit history keeps: one raised while a step closes, one for repeat steps
 * and one for holds. The closing count is back at zero once the edit has ended, so a listener
 * samples it from inside the callbacks and the tests read the samples afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "platform/win/system/message_box.h"

namespace {

// Notes the history's closing count at every call of the end of an edit.
class ClosingWatcher : public EditListener {
 public:
  explicit ClosingWatcher(CorvelDoc& doc) : doc_(doc) {}
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange&, int) override { return 0; }
  // This answer asks for the deferred refresh in which atRefresh is filled.
  int OnRangeWillChange(const RunRange&, int) override { return kEditListenerDeferRefresh; }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override {
    atEnd.push_back(doc_.GetHistory().GetClosingCount());
    return 0;
  }
  int OnDeferredRefresh() override {
    atRefresh.push_back(doc_.GetHistory().GetClosingCount());
    return 0;
  }
  int OnRefresh(int, int) override { return 0; }

  std::vector<int> atRefresh;
  std::vector<int> atEnd;

 private:
  CorvelDoc& doc_;
};

class CorvelDocHistoryCounters : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", "<html><body><p>one</p><p>two</p></body></html>")));
  }

  // One edit that removes the first paragraph, nested depth times.
  void RemoveFirstParagraph(int depth) {
    // Every BeginEdit needs its own EndEdit; with a depth of 2 the first EndEdit closes only the
    // inner level, and the second closes the step.
    for (int i = 0; i < depth; ++i) ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText)), S_OK);
    RemoveFirstParagraphOf(doc_);
    for (int i = 0; i < depth; ++i) doc_.EndEdit();
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_history_counters"};
  CorvelDoc doc_;
};

TEST_F(CorvelDocHistoryCounters, ClosingCountIsRaisedOnlyWhileTheOutermostEditCloses) {
  ClosingWatcher watcher(doc_);
  EditListenerNode* node = nullptr;
  ASSERT_EQ(doc_.AddListener(&watcher, 0, &node), S_OK);
  RemoveFirstParagraph(2);
  // Deferred refreshes run while the step closes; the end pass after it.
  EXPECT_EQ(watcher.atRefresh, std::vector<int>({1}));
  // A single entry in each list also shows that the inner EndEdit called neither callback.
  EXPECT_EQ(watcher.atEnd, std::vector<int>({0}));
  EXPECT_EQ(doc_.GetHistory().GetClosingCount(), 0);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1);
}

TEST_F(CorvelDocHistoryCounters, ARolledBackEditLowersTheClosingCountToo) {
  ClosingWatcher watcher(doc_);
  EditListenerNode* node = nullptr;
  ASSERT_EQ(doc_.AddListener(&watcher, 0, &node), S_OK);
  doc_.SetRegionGuard(std::make_unique<EverythingLocked>());
  // The hook answers the message box with OK, so the test does not wait for a user. It is
  // program-wide and is taken out right after the edit.
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest&) { return IDOK; });
  RemoveFirstParagraph(1);
  pl::SetMessageBoxHook(nullptr);
  ASSERT_TRUE(doc_.WasRolledBack());
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(watcher.atRefresh.empty());
  for (const int count : watcher.atRefresh) EXPECT_EQ(count, 1);
  EXPECT_EQ(doc_.GetHistory().GetClosingCount(), 0);
}

TEST_F(CorvelDocHistoryCounters, RepeatStepAndHoldCountersNest) {
  EditHistory& history = doc_.GetHistory();
  doc_.BeginRepeatStep();
  doc_.BeginRepeatStep();
  doc_.HoldHistory();
  EXPECT_EQ(history.GetRepeatStepCount(), 2);
  EXPECT_EQ(history.GetHoldCount(), 1);
  doc_.EndRepeatStep();
  doc_.ReleaseHistory();
  // The two counters move apart: one repeat step is still open although the hold has been
  // released.
  EXPECT_EQ(history.GetRepeatStepCount(), 1);
  EXPECT_EQ(history.GetHoldCount(), 0);
  doc_.EndRepeatStep();
  EXPECT_EQ(history.GetRepeatStepCount(), 0);
  // The counters are not part of what an edit leaves behind.
  RemoveFirstParagraph(1);
  EXPECT_EQ(history.GetRepeatStepCount(), 0);
  EXPECT_EQ(history.GetClosingCount(), 0);
}

}  // namespace
