/*
 * Runs the edit brackets of CorvelDoc against a real page loaded from a scratch folder. Each edit
 * test opens edits, usually removes a paragraph as a range edit, and then compares the written
 * source, the depth and history, or the exact order of listener calls. A recording listener
 * appends its calls to a log shared by the listeners of a test, and a guard that reports every
 * commit as a locked change forces rollbacks. The last test covers the counters of edit scopes and
 * a scope that outlives its document.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/corvel_doc.h"
#include "engine/document/corvel_doc_test_support.h"
#include "engine/document/doc_edit_scope.h"
#include "engine/model/run_factory.h"
#include "engine/model/tag_ids.h"
#include "foundation/string_tables.h"
#include "platform/win/message_box.h"

namespace {

constexpr int kInsertText = 122;
constexpr int kNewBlock = 13;
constexpr int kPageUp = 284;  // a caret move: changes nothing an undo restores

// Writes down every call, in order, under its name.
class RecordingListener : public EditListener {
 public:
  // The log is borrowed and has to outlive the listener. Several listeners can share one, which is
  // how the tests see the order between them.
  RecordingListener(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return Note("begin"); }
  int OnRangeChanged(const RunRange&, int) override { return Note("changed"); }
  int OnRangeWillChange(const RunRange&, int) override {
    Note("willChange");
    // The only call that can ask for a deferred refresh; the others answer 0.
    return deferRefresh ? kEditListenerDeferRefresh : 0;
  }
  int OnSelectionCommitted(const RunRange&) override { return Note("selection"); }
  int OnEditEnd() override {
    Note("end");
    if (onEnd) onEnd();
    return 0;
  }
  int OnDeferredRefresh() override { return Note("refresh"); }
  int OnRefresh(int, int) override { return Note("onRefresh"); }

  bool deferRefresh = false;
  std::function<void()> onEnd;
  std::function<void()> onBegin;

 private:
  int Note(const char* what) {
    log_->push_back(name_ + ":" + what);
    // The begin hook runs after the entry is logged and while the document is still walking its
    // listeners, so a test can add a listener in the middle of the pass.
    if (std::string(what) == "begin" && onBegin) onBegin();
    return 0;
  }
  std::string name_;
  std::vector<std::string>* log_;
};

// A guard that reports every change as touching a locked region.
class EverythingLocked final : public DocRegionGuard {
 public:
  void Rebuild(Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  // The flag is raised on a commit, not on a range change, so an edit has to commit a selection
  // before its end is rolled back.
  void CheckChanges(const RunRange&, LockedChangeFlags* flags) override { flags->regionChanged = true; }
  // With no region set to give, CommitSelection leaves the selection unclipped.
  LockedRegionSet* Regions() override { return nullptr; }
};

class CorvelDocEdit : public ::testing::Test {
 protected:
  // Each test starts from the page with two paragraphs, loaded through the normal open path.
  void SetUp() override { ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", kPage))); }

  std::string Source() {
    CString text;
    EXPECT_TRUE(doc_.WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  // Removes the first paragraph of the body as one range edit.
  void RemoveFirstParagraph() {
    ::Run* paragraph = doc_.GetBodyRun()->FirstChildRaw();
    while (paragraph && paragraph->tag != TAG_P) paragraph = paragraph->NextRaw();
    // The test needs a paragraph left in the body; the page allows two removals.
    ASSERT_NE(paragraph, nullptr);
    RunRange range;
    range.SetRunSpan(paragraph, paragraph);
    // Comes before the unlinking so that the snapshot still holds the paragraph, which the
    // rollback test needs to get it back.
    ASSERT_EQ(doc_.BeginRangeEdit(range), S_OK);
    paragraph->Unlink();
    doc_.GetRunFactory().Free(paragraph);
    RunRange caret;
    caret.Set(doc_.GetBodyRun(), kOffsetInsideStart, doc_.GetBodyRun(), kOffsetInsideStart, 2);
    ASSERT_EQ(doc_.CommitRangeEdit(caret, 1, 0), S_OK);
  }

  static constexpr const char* kPage = "<html><body><p>one</p><p>two</p></body></html>";
  // Members are destroyed in reverse order, so the document goes first, while the services and the
  // scratch folder still exist.
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_edit"};
  CorvelDoc doc_;
};

TEST_F(CorvelDocEdit, NestedEditsMakeOneHistoryStep) {
  std::vector<std::string> log;
  RecordingListener listener("a", &log);
  EditListenerNode* node = nullptr;
  ASSERT_EQ(doc_.AddListener(&listener, 0, &node), S_OK);
  // The serial counts for the whole program and other tests move it too, so only the difference is
  // checked.
  const unsigned serial = CorvelDoc::GetEditSerial();

  ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText)), S_OK);
  ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kNewBlock)), S_OK);
  // Removed at depth 2; the other paragraph goes at depth 1, after the inner edit has ended. Both
  // changes belong to the same history step.
  RemoveFirstParagraph();
  EXPECT_EQ(doc_.EndEdit(), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 1);
  RemoveFirstParagraph();
  EXPECT_EQ(doc_.EndEdit(), S_OK);

  EXPECT_EQ(doc_.GetEditDepth(), 0);
  EXPECT_EQ(doc_.GetEditPhase(), kPhaseIdle);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1);
  EXPECT_EQ(CorvelDoc::GetEditSerial(), serial + 1);
  EXPECT_EQ(Source(), "<html><body></body></html>");
  // Two removals give two pairs of willChange and selection, but the nested edit adds no begin or
  // end of its own.
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "a:willChange", "a:selection", "a:willChange", "a:selection",
                                           "a:end"}));
  EXPECT_EQ(doc_.EndEdit(), E_FAIL) << "no edit is open";
}

TEST_F(CorvelDocEdit, NoDocumentChangeOpcodeTakesNoSnapshot) {
  for (const int opcode : {kPageUp, kInsertText}) {
    ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(opcode)), S_OK);
    RunRange body;
    body.Set(doc_.GetBodyRun(), kOffsetInsideStart, doc_.GetBodyRun(), kOffsetInsideEnd, 2);
    doc_.BeginRangeEdit(body);
    // No run is changed here; what counts is whether BeginRangeEdit saved the range. Opcode 284 is
    // expected to leave the step empty and 122 to fill it.
    EXPECT_EQ(doc_.GetHistory().OpenStepHasContent(), opcode != kPageUp) << opcode;
    doc_.CommitRangeEdit(body, 1, 0);
    doc_.EndEdit();
  }
}

TEST_F(CorvelDocEdit, ChangeOfALockedRegionIsRolledBackWithItsMessage) {
  std::vector<std::u16string> shown;
  // The hook answers the message box itself and keeps its text, so the test can compare the
  // wording and does not wait for a user.
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    shown.push_back(request.text);
    return IDOK;
  });
  const std::u16string changed = LookupLocalizedString(u"template editing/lockedRegionChanged");
  const std::u16string newline = LookupLocalizedString(u"template editing/lockedEditNewline");
  ASSERT_FALSE(changed.empty());
  ASSERT_FALSE(newline.empty());
  doc_.SetRegionGuard(std::make_unique<EverythingLocked>());

  for (const int opcode : {kInsertText, kNewBlock}) {
    ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(opcode)), S_OK);
    RemoveFirstParagraph();
    EXPECT_EQ(doc_.EndEdit(), S_OK);
    EXPECT_TRUE(doc_.WasRolledBack());
    EXPECT_EQ(doc_.GetEditDepth(), 0);
    // The undo brings the removed paragraph back, so the second opcode starts from the same full
    // page as the first.
    EXPECT_EQ(Source(), kPage);
    // The body is found again after the undo, and the next round reads its children through this
    // pointer.
    ASSERT_NE(doc_.GetBodyRun(), nullptr);
  }
  // Opcode 122 shows the first sentence alone; 13 shows both, joined by a space.
  EXPECT_EQ(shown, (std::vector<std::u16string>{changed, changed + u" " + newline}));

  // An edit that changed nothing rolls back nothing, not the step before it
  // (of another kind, so that the two steps are not joined).
  doc_.SetRegionGuard(nullptr);
  doc_.BeginEdit(RunRange(), EditDescriptor(kNewBlock));
  RemoveFirstParagraph();
  doc_.EndEdit();
  doc_.SetRegionGuard(std::make_unique<EverythingLocked>());
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  // Committing without a range change raises the locked flag while the step stays empty. The edit
  // counts as rolled back, yet the paragraph removed by the step before it stays removed.
  doc_.CommitSelection(RunRange());
  doc_.EndEdit();
  EXPECT_TRUE(doc_.WasRolledBack());
  EXPECT_EQ(Source(), "<html><body><p>two</p></body></html>");
  shown.clear();

  // Inside an edit group the change stands.
  doc_.BeginEditGroup();
  // The open group makes EndEdit take its normal path although the guard reports a locked change.
  // That path also clears the rolled back state left by the edit before.
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  RemoveFirstParagraph();
  doc_.EndEdit();
  doc_.EndEditGroup();
  EXPECT_FALSE(doc_.WasRolledBack());
  EXPECT_EQ(Source(), "<html><body></body></html>");
  EXPECT_TRUE(shown.empty());
  // The hook holds a reference to the local list, so it has to be taken out before the test
  // returns.
  pl::SetMessageBoxHook(nullptr);
  FreeStringTables();
}

TEST_F(CorvelDocEdit, ListenersRunByPriorityAndMayComeAndGoDuringAPass) {
  std::vector<std::string> log;
  RecordingListener low("low", &log), high("high", &log), late("late", &log), leaving("leaving", &log);
  EditListenerNode* node = nullptr;
  // Both the listener and the place for its node are required.
  EXPECT_EQ(doc_.AddListener(nullptr, 0, &node), E_INVALIDARG);
  EXPECT_EQ(doc_.AddListener(&low, 0, nullptr), E_INVALIDARG);
  // Added in the order 5, 1, 10 but called from the highest priority down: high, low, leaving.
  ASSERT_EQ(doc_.AddListener(&low, 5, &node), S_OK);
  ASSERT_EQ(doc_.AddListener(&leaving, 1, &node), S_OK);
  ASSERT_EQ(doc_.AddListener(&high, 10, &node), S_OK);
  // Added while the begin pass runs, equal to "low": called after it.
  high.onBegin = [&] { doc_.AddListener(&late, 5, &node); };
  // Removed while the end pass runs: it is not called again afterwards.
  high.onEnd = [&] { doc_.RemoveListener(&leaving); };
  low.deferRefresh = true;

  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  // Drops the begin entries, so the expected list starts with the first range change.
  log.clear();
  RemoveFirstParagraph();
  doc_.EndEdit();
  // The refresh low put off comes once, after the selection pass and before the end pass. leaving
  // has no end entry because high, which runs first, removes it during that pass.
  EXPECT_EQ(log, (std::vector<std::string>{"high:willChange", "low:willChange", "late:willChange",
                                           "leaving:willChange", "high:selection", "low:selection",
                                           "late:selection", "leaving:selection", "low:refresh", "high:end",
                                           "low:end", "late:end"}));
  log.clear();
  // Without this, late would be added a second time by the next begin.
  high.onBegin = nullptr;
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  doc_.EndEdit();
  EXPECT_EQ(log, (std::vector<std::string>{"high:begin", "low:begin", "late:begin", "high:end", "low:end",
                                           "late:end"}));
}

TEST_F(CorvelDocEdit, LoadsAndLayerRefreshesTellTheListeners) {
  std::vector<std::string> log;
  RecordingListener listener("a", &log);
  EditListenerNode* node = nullptr;
  doc_.AddListener(&listener, 0, &node);
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("other.html", "<p>other</p>")));
  // A load reports the whole tree as changed, with no willChange before it, and leaves no history
  // step behind.
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "a:changed", "a:selection", "a:end"}));
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 0);
  EXPECT_EQ(Source(), "<p>other</p>");

  log.clear();
  doc_.SetModifiedFlag(TRUE);
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  doc_.RefreshLayerTags(1, 2);
  doc_.RefreshLayerTags(3, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin"})) << "held until the edit ends";
  doc_.EndEdit();
  // Two requests in one edit give one refresh, which comes before the end pass.
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "a:onRefresh", "a:end"}));
  EXPECT_TRUE(doc_.IsModified());
}

TEST_F(CorvelDocEdit, SuspendAndResumeEdits) {
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  EditCheckpoint* outer = doc_.SuspendEdits();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(doc_.GetEditDepth(), 0);
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  // The checkpoints now hold inner, with depth 1, in front of outer, with depth 2.
  EditCheckpoint* inner = doc_.SuspendEdits();
  ASSERT_NE(inner, outer);

  // Known but not current: nothing reopens.
  EXPECT_EQ(doc_.ResumeEdits(outer), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 0);
  // The current one reopens as many edits as it closed.
  EXPECT_EQ(doc_.ResumeEdits(inner), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 1);
  doc_.EndEdit();
  // Resuming inner took it off the front, so outer is now the current one and its two levels
  // reopen.
  EXPECT_EQ(doc_.ResumeEdits(outer), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 2);
  doc_.EndEdit();
  doc_.EndEdit();

  // Unknown: the checkpoints are dropped and a fresh compound edit opens.
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  doc_.SuspendEdits();
  // Never handed out by the document, so its address matches none of the kept checkpoints.
  EditCheckpoint foreign;
  EXPECT_EQ(doc_.ResumeEdits(&foreign), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 1);
  ASSERT_NE(doc_.GetRecordingDescriptor(), nullptr);
  // The opcode of the compound edit that ResumeEdits opens for a pointer it does not know.
  EXPECT_EQ(doc_.GetRecordingDescriptor()->GetOpcode(), 103);
  doc_.EndEdit();
}

TEST_F(CorvelDocEdit, ScopesOpenCountersAndOutliveTheirDocument) {
  auto doc = std::make_unique<CorvelDoc>();
  {
    // The two flags choose the counters: this scope raises both the edit group and the deferred
    // update count, and its end lowers them again.
    DocEditScope scope(doc.get(), u"label", true, true);
    EXPECT_EQ(doc->GetEditGroupCount(), 1);
    EXPECT_EQ(doc->GetDeferredUpdateCount(), 1);
  }
  EXPECT_EQ(doc->GetEditGroupCount(), 0);
  EXPECT_EQ(doc->GetDeferredUpdateCount(), 0);
  DocEditScope outliving(doc.get(), u"label", true, false);
  doc.reset();
  // Destroying the document clears the pointer in a scope that is still open, so the scope's own
  // end no longer has a document to reach.
  EXPECT_EQ(outliving.GetDocument(), nullptr);
}

}  // namespace
