/*
 * Exercises the edit sessions of a CorvelDoc: nesting, history steps, rollback by a region guard,
 * and how listeners, styles, layers and the selection follow an edit. The fixture opens a
 * two-paragraph page before a test body runs, and the tests then compare the written source with
 * the markup they expect. A typical edit goes BeginEdit, BeginRangeEdit, the change to the run
 * tree, CommitRangeEdit, EndEdit. Much of the work waits for the outermost EndEdit, so several
 * tests check a value just before that call and again just after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/markup/formatting/reformat_source.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

// An opcode that differs from kInsertText in what the tests below observe: its steps do not join
// typing, it gives no typing hint, and a refused edit with it shows a longer message.
constexpr int kNewBlock = 13;

// Writes down every call, in order, under its name.
class RecordingListener : public EditListener {
 public:
  // Keeps only the pointer to the log, so the log must outlive the listener; several listeners may
  // share one log to show the order between them.
  RecordingListener(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return Note("begin"); }
  int OnRangeChanged(const RunRange&, int) override { return Note("changed"); }
  // The return value is a request: with the defer flag set, the document calls OnDeferredRefresh
  // later in the edit, after the selection is committed and before OnEditEnd.
  int OnRangeWillChange(const RunRange&, int) override {
    Note("willChange");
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
  // Runs inside the end pass, after the call is logged, so a test can change the listener list
  // while the document is walking it.
  std::function<void()> onEnd;
  std::function<void()> onBegin;

 private:
  // Logs first and runs the hook second, so whatever the hook causes is logged after this entry.
  // The zero it returns asks the document for nothing.
  int Note(const char* what) {
    log_->push_back(name_ + ":" + what);
    if (std::string(what) == "begin" && onBegin) onBegin();
    return 0;
  }
  std::string name_;
  std::vector<std::string>* log_;
};

class CorvelDocEdit : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so the tests may rely on an open
  // page with a body.
  void SetUp() override { ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", kPage))); }

  std::string Source() { return SourceOf(doc_); }

  void RemoveFirstParagraph() { RemoveFirstParagraphOf(doc_); }

  // One complete edit of its own, in contrast to RemoveFirstParagraph, which several tests call
  // inside an edit they opened themselves. A failed ASSERT leaves only this helper, not the
  // calling test.
  void RemoveFirstParagraphAsEdit() {
    ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText)), S_OK);
    RemoveFirstParagraph();
    ASSERT_EQ(doc_.EndEdit(), S_OK);
  }

  static constexpr const char* kPage = "<html><body><p>one</p><p>two</p></body></html>";
  // Declaration order matters: members are destroyed in reverse, so the document goes first, while
  // the folder and the services still exist.
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_edit"};
  CorvelDoc doc_;
};

TEST_F(CorvelDocEdit, NestedEditsMakeOneHistoryStep) {
  std::vector<std::string> log;
  RecordingListener listener("a", &log);
  EditListenerNode* node = nullptr;
  ASSERT_EQ(doc_.AddListener(&listener, 0, &node), S_OK);
  // The serial is static and so carries over from earlier tests; only the difference can be
  // checked.
  const unsigned serial = CorvelDoc::GetEditSerial();

  ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText)), S_OK);
  ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kNewBlock)), S_OK);
  RemoveFirstParagraph();
  // The inner end only lowers the depth from 2 to 1; the step stays open and listeners hear no end
  // yet.
  EXPECT_EQ(doc_.EndEdit(), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 1);
  RemoveFirstParagraph();
  EXPECT_EQ(doc_.EndEdit(), S_OK);

  EXPECT_EQ(doc_.GetEditDepth(), 0);
  EXPECT_EQ(doc_.GetEditPhase(), kPhaseIdle);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1);
  EXPECT_EQ(CorvelDoc::GetEditSerial(), serial + 1);
  EXPECT_EQ(Source(), "<html><body></body></html>");
  // Begin and end appear once, for the outer edit, while the two removals each give their own
  // willChange and selection pair.
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "a:willChange", "a:selection", "a:willChange", "a:selection",
                                           "a:end"}));
  EXPECT_EQ(doc_.EndEdit(), E_FAIL) << "no edit is open";
}

TEST_F(CorvelDocEdit, NoDocumentChangeOpcodeTakesNoSnapshot) {
  for (const int opcode : {kPageUp, kInsertText}) {
    ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(opcode)), S_OK);
    RunRange body;
    // Spans the whole content of the body, so any snapshot taken for the range would have content.
    body.Set(doc_.GetBodyRun(), kOffsetInsideStart, doc_.GetBodyRun(), kOffsetInsideEnd, 2);
    doc_.BeginRangeEdit(body);
    // Must be read while the step is still open, between the start of the range edit and the end
    // of the edit. It is expected to be false for kPageUp and true for kInsertText.
    EXPECT_EQ(doc_.GetHistory().OpenStepHasContent(), opcode != kPageUp) << opcode;
    doc_.CommitRangeEdit(body, 1, 0);
    doc_.EndEdit();
  }
}

TEST_F(CorvelDocEdit, ChangeOfALockedRegionIsRolledBackWithItsMessage) {
  std::vector<std::u16string> shown;
  // The hook answers in place of a real box and captures a local by reference, so it has to be
  // removed before the test returns.
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    shown.push_back(request.text);
    return IDOK;
  });
  const std::u16string changed = LookupLocalizedString(u"template editing/lockedRegionChanged");
  const std::u16string newline = LookupLocalizedString(u"template editing/lockedEditNewline");
  // Without these two checks a failed lookup would give empty texts, and the comparison of
  // messages further down would prove little.
  ASSERT_FALSE(changed.empty());
  ASSERT_FALSE(newline.empty());
  doc_.SetRegionGuard(std::make_unique<EverythingLocked>());

  // Both rounds start from the same page because the rollback of the first restores it; only the
  // opcode, and with it the message, differs.
  for (const int opcode : {kInsertText, kNewBlock}) {
    ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(opcode)), S_OK);
    RemoveFirstParagraph();
    EXPECT_EQ(doc_.EndEdit(), S_OK);
    EXPECT_TRUE(doc_.WasRolledBack());
    EXPECT_EQ(doc_.GetEditDepth(), 0);
    EXPECT_EQ(Source(), kPage);
    // The body is asked for again rather than kept from before, as a rollback may replace runs.
    ASSERT_NE(doc_.GetBodyRun(), nullptr);
    // The refused edit can be neither undone nor redone.
    EXPECT_EQ(doc_.GetHistory().UndoCount(), 0);
    EXPECT_EQ(doc_.GetHistory().RedoCount(), 0);
    EXPECT_FALSE(doc_.GetHistory().CanRedo(false));
  }
  // One message per round: the plain text for kInsertText, then the same text, a space and the
  // newline sentence for kNewBlock.
  EXPECT_EQ(shown, (std::vector<std::u16string>{changed, changed + u" " + newline}));

  // An edit that changed nothing rolls back nothing, not the step before it
  // (of another kind, so that the two steps are not joined).
  doc_.SetRegionGuard(nullptr);
  // With no guard this change stands and leaves a step in the history, which the next edit must
  // not take back by mistake.
  doc_.BeginEdit(RunRange(), EditDescriptor(kNewBlock));
  RemoveFirstParagraph();
  doc_.EndEdit();
  doc_.SetRegionGuard(std::make_unique<EverythingLocked>());
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  // Commits a selection without any range edit, so the edit ends under the guard with no change to
  // undo.
  doc_.CommitSelection(RunRange());
  doc_.EndEdit();
  // The edit still counts as rolled back, but the page keeps the earlier removal: "one" is gone
  // and "two" remains.
  EXPECT_TRUE(doc_.WasRolledBack());
  EXPECT_EQ(Source(), "<html><body><p>two</p></body></html>");
  shown.clear();

  // Inside an edit group the change stands.
  doc_.BeginEditGroup();
  // The guard from above is still in place; the open group is the one difference from the refused
  // edits.
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  RemoveFirstParagraph();
  doc_.EndEdit();
  doc_.EndEditGroup();
  // The flag describes the latest edit, so the true value left by the edit before has been
  // cleared.
  EXPECT_FALSE(doc_.WasRolledBack());
  EXPECT_EQ(Source(), "<html><body></body></html>");
  EXPECT_TRUE(shown.empty());
  // The hook refers to locals of this test and would dangle if it stayed installed.
  pl::SetMessageBoxHook(nullptr);
  FreeStringTables();
}

// Typing joins the step of the typing before it; a refused edit that joined
// it takes back only its own change.
TEST_F(CorvelDocEdit, ARefusedEditKeepsTheTypingItJoined) {
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest&) { return IDOK; });
  ::Run* text = doc_.GetBodyRun()->FirstChildRaw()->FirstChildRaw();
  ASSERT_TRUE(text && text->IsText());
  // Types a character at the end of the first paragraph's text, the caret
  // left after it, as one typing edit.
  const auto type = [&](const char16_t* ch) {
    // A failed ASSERT inside the lambda returns from the lambda only, so the checks on the source
    // after the calls are what catch a typing edit that did not happen.
    ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText)), S_OK);
    RunRange span;
    span.SetRunSpan(text, text);
    doc_.BeginRangeEdit(span);
    // Inserting at the current length appends: "one" has length 3, so "a" goes in at 3 and the
    // following "b" at 4.
    text->AsText()->InsertText(text->AsText()->length, ch, 1);
    RunRange caret;
    // The length is read again after the insertion, which puts the caret behind the new character,
    // at 4 after the first call.
    caret.Set(text, text->AsText()->length, text, text->AsText()->length, 2);
    doc_.CommitRangeEdit(caret, 0, 0);
    doc_.EndEdit();
  };
  type(u"a");
  type(u"b");
  ASSERT_EQ(doc_.GetHistory().UndoCount(), 1) << "the typing is one step";
  ASSERT_EQ(Source(), "<html><body><p>oneab</p><p>two</p></body></html>");

  doc_.SetRegionGuard(std::make_unique<EverythingLocked>());
  type(u"c");
  EXPECT_TRUE(doc_.WasRolledBack());
  // The rollback stops at "oneab", the state when the refused edit began, and not at "one", where
  // the joined step began.
  EXPECT_EQ(Source(), "<html><body><p>oneab</p><p>two</p></body></html>");
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1);
  EXPECT_FALSE(doc_.GetHistory().CanRedo(false));
  doc_.SetRegionGuard(nullptr);

  // A single undo removes both "a" and "b", which shows that they still share a step after the
  // refusal. The redo brings back "oneab" without the refused "c".
  EXPECT_EQ(doc_.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Source(), kPage);
  EXPECT_EQ(doc_.Redo(RunRange(), 0), S_OK);
  EXPECT_EQ(Source(), "<html><body><p>oneab</p><p>two</p></body></html>");
  pl::SetMessageBoxHook(nullptr);
  FreeStringTables();
}

TEST_F(CorvelDocEdit, ListenersRunByPriorityAndMayComeAndGoDuringAPass) {
  std::vector<std::string> log;
  RecordingListener low("low", &log), high("high", &log), late("late", &log), leaving("leaving", &log);
  EditListenerNode* node = nullptr;
  // A missing listener and a missing place for the node are both refused, and neither call leaves
  // a listener behind: the log below holds no extra entries.
  EXPECT_EQ(doc_.AddListener(nullptr, 0, &node), E_INVALIDARG);
  EXPECT_EQ(doc_.AddListener(&low, 0, nullptr), E_INVALIDARG);
  // Added in the order 5, 1, 10 so that the expected order, 10 then 5 then 1, can come only from
  // the priorities and not from the order of adding.
  ASSERT_EQ(doc_.AddListener(&low, 5, &node), S_OK);
  ASSERT_EQ(doc_.AddListener(&leaving, 1, &node), S_OK);
  ASSERT_EQ(doc_.AddListener(&high, 10, &node), S_OK);
  // Added while the begin pass runs, equal to "low": called after it.
  high.onBegin = [&] { doc_.AddListener(&late, 5, &node); };
  // Removed while the end pass runs: it is not called again afterwards.
  high.onEnd = [&] { doc_.RemoveListener(&leaving); };
  // Only this listener asks for a deferred refresh, so exactly one refresh entry is expected
  // below.
  low.deferRefresh = true;

  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  // Drops the begin entries; the first comparison covers the calls after the begin pass, by which
  // time "late" is already in the list.
  log.clear();
  RemoveFirstParagraph();
  doc_.EndEdit();
  // With "late" sharing priority 5 with "low", it follows it in each pass. "leaving" takes part up
  // to the selection pass, but "high" removes it at the start of the end pass, before its turn
  // comes.
  EXPECT_EQ(log, (std::vector<std::string>{"high:willChange", "low:willChange", "late:willChange", "leaving:willChange",
                                           "high:selection", "low:selection", "late:selection", "leaving:selection",
                                           "low:refresh", "high:end", "low:end", "late:end"}));
  log.clear();
  // Otherwise this begin pass would add "late" a second time and its calls would be doubled.
  high.onBegin = nullptr;
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  doc_.EndEdit();
  EXPECT_EQ(log,
            (std::vector<std::string>{"high:begin", "low:begin", "late:begin", "high:end", "low:end", "late:end"}));
}

TEST_F(CorvelDocEdit, LoadsAndLayerRefreshesTellTheListeners) {
  std::vector<std::string> log;
  RecordingListener listener("a", &log);
  EditListenerNode* node = nullptr;
  doc_.AddListener(&listener, 0, &node);
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("other.html", "<p>other</p>")));
  // A load reports a finished change, so there is a changed call and no willChange, and it adds no
  // step to the history.
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "a:changed", "a:selection", "a:end"}));
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 0);
  EXPECT_EQ(Source(), "<p>other</p>");

  log.clear();
  // Set beforehand so the last check can show that the layer refreshes leave the flag as it was.
  doc_.SetModifiedFlag(TRUE);
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  doc_.RefreshLayerTags(1, 2);
  doc_.RefreshLayerTags(3, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin"})) << "held until the edit ends";
  doc_.EndEdit();
  // The two held requests are merged into one onRefresh, delivered before the end call.
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "a:onRefresh", "a:end"}));
  EXPECT_TRUE(doc_.IsModified());
}

// A reopened document keeps nothing of the old page's runs: neither the
// change notes its next edit reads nor the old page's undo steps.
TEST_F(CorvelDocEdit, ReopeningForgetsTheOldPagesRuns) {
  RemoveFirstParagraphAsEdit();
  ASSERT_EQ(doc_.GetHistory().UndoCount(), 1);
  // An edit that notes a change and ends without committing it.
  ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText)), S_OK);
  RunRange body;
  body.Set(doc_.GetBodyRun(), kOffsetInsideStart, doc_.GetBodyRun(), kOffsetInsideEnd, 2);
  // Notes the change directly, without a range edit around it, so no commit consumes the note
  // before the edit ends.
  doc_.MarkRangeChanged(body);
  ASSERT_EQ(doc_.EndEdit(), S_OK);

  // The same markup under another name gives equal source but new runs, so anything still pointing
  // at the old ones would show up in the next edit or undo.
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("other.html", kPage)));
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 0);
  EXPECT_FALSE(doc_.GetHistory().CanUndo(false));
  RemoveFirstParagraphAsEdit();
  EXPECT_EQ(Source(), "<html><body><p>two</p></body></html>");
  EXPECT_EQ(doc_.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Source(), kPage);
  // The history holds just the one step made since the reopening; a leftover step of the old page
  // would have made this second undo succeed.
  EXPECT_EQ(doc_.Undo(RunRange(), 0), E_FAIL);
}

TEST_F(CorvelDocEdit, SuspendAndResumeEdits) {
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  // Closes both open edits at once and remembers the count of 2 in the checkpoint.
  EditCheckpoint* outer = doc_.SuspendEdits();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(doc_.GetEditDepth(), 0);
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  // Suspending again while the first checkpoint is pending stacks a second one, which becomes the
  // current one.
  EditCheckpoint* inner = doc_.SuspendEdits();
  ASSERT_NE(inner, outer);

  // Known but not current: nothing reopens.
  EXPECT_EQ(doc_.ResumeEdits(outer), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 0);
  // The current one reopens as many edits as it closed.
  EXPECT_EQ(doc_.ResumeEdits(inner), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 1);
  // The edit reopened from the inner checkpoint is closed first, so that the depth of 2 below
  // comes from the outer one alone.
  doc_.EndEdit();
  // The same call that reopened nothing above now works, because the inner checkpoint is used up
  // and the outer one is current.
  EXPECT_EQ(doc_.ResumeEdits(outer), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 2);
  doc_.EndEdit();
  doc_.EndEdit();

  // Unknown: the checkpoints are dropped and a fresh compound edit opens.
  doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText));
  doc_.SuspendEdits();
  // Built here and not handed out by SuspendEdits, so the document cannot find it among its own.
  EditCheckpoint foreign;
  EXPECT_EQ(doc_.ResumeEdits(&foreign), S_OK);
  EXPECT_EQ(doc_.GetEditDepth(), 1);
  ASSERT_NE(doc_.GetRecordingDescriptor(), nullptr);
  EXPECT_EQ(doc_.GetRecordingDescriptor()->GetOpcode(), 103);
  doc_.EndEdit();
}

TEST_F(CorvelDocEdit, ScopesOpenCountersAndOutliveTheirDocument) {
  auto doc = std::make_unique<CorvelDoc>();
  {
    // With both flags set the scope raises both counters by one, and its destructor lowers them
    // again at the closing brace.
    DocEditScope scope(doc.get(), u"label", true, true);
    EXPECT_EQ(doc->GetEditGroupCount(), 1);
    EXPECT_EQ(doc->GetDeferredUpdateCount(), 1);
  }
  EXPECT_EQ(doc->GetEditGroupCount(), 0);
  EXPECT_EQ(doc->GetDeferredUpdateCount(), 0);
  // Declared outside a block of its own so that it is still alive when the document is destroyed.
  DocEditScope outliving(doc.get(), u"label", true, false);
  doc.reset();
  // The scope has let go of the document, so its destructor, which runs at the end of the test,
  // finds no document to close anything on.
  EXPECT_EQ(outliving.GetDocument(), nullptr);
}

// A guard of a template instance that locks the code outside HTML and
// reports every change as touching a locked attribute.
class LockedAttributes final : public DocRegionGuard {
 public:
  void Rebuild(Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  // Sets the attribute flag without looking at the range and leaves the other flags alone, so the
  // document sees a change of a locked attribute and nothing more.
  void CheckChanges(const RunRange&, LockedChangeFlags* flags) override { flags->attributeChanged = true; }
  LockedRegionQueries* Regions() override { return nullptr; }
  bool LocksCodeOutsideHTML() const override { return true; }
};

// Removes a run as one range edit of an edit of its own.
void RemoveRunAsEdit(CorvelDoc& doc, ::Run* run, int opcode) {
  // The edit is still open when this function returns, so the caller has to call EndEdit. That
  // lets the tests look at the document after the commit but before the end.
  ASSERT_EQ(doc.BeginEdit(RunRange(), EditDescriptor(opcode)), S_OK);
  RunRange range;
  range.SetRunSpan(run, run);
  // Has to come before the run is unlinked, while the range still names a run in the tree.
  doc.BeginRangeEdit(range);
  ::Run* parent = run->parent;
  // Taken out of the tree before it is freed, so the parent and siblings keep no pointer to freed
  // memory.
  run->Unlink();
  doc.GetRunFactory().Free(run);
  RunRange caret;
  // The run is gone, so the caret goes to the start of its parent, whose pointer was saved before
  // the unlinking.
  caret.Set(parent, kOffsetInsideStart, parent, kOffsetInsideStart, 2);
  doc.CommitRangeEdit(caret, 1, 0);
}

TEST_F(CorvelDocEdit, ChangesOfTheSheetsRebuildEveryStyleAndOthersOnlyTheirOwn) {
  const std::string page = "<html><head><style>p { color: red }</style></head><body><p>one</p><p>two</p></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("styled.html", page)));
  EXPECT_TRUE(doc_.GetStyleLookupTable().HasStyles());
  EXPECT_EQ(doc_.GetStyleRebuildMode(), 0);

  RemoveRunAsEdit(doc_, doc_.GetBodyRun()->FirstChildRaw(), kInsertText);
  // Mode 2 stands for the partial update left pending by removing a paragraph, which leaves the
  // sheets as they were.
  EXPECT_EQ(doc_.GetStyleRebuildMode(), 2) << "a partial update waits for the end of the edit";
  doc_.EndEdit();
  EXPECT_EQ(doc_.GetStyleRebuildMode(), 0);
  EXPECT_TRUE(doc_.GetStyleLookupTable().HasStyles());

  ::Run* style = doc_.GetHeadRun()->FirstChildRaw();
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->tag, TAG_STYLE);
  RemoveRunAsEdit(doc_, style, kInsertText);
  // Removing the STYLE element changes the rules themselves, so the pending mode is 1, a rebuild
  // of every style.
  EXPECT_EQ(doc_.GetStyleRebuildMode(), 1);
  doc_.EndEdit();
  EXPECT_EQ(doc_.GetStyleRebuildMode(), 0);
  EXPECT_FALSE(doc_.GetStyleLookupTable().HasStyles()) << "the sheets were found again";
}

TEST_F(CorvelDocEdit, TheReformatterHearsOfTypingAndBatches) {
  ::Run* text = doc_.GetBodyRun()->FirstChildRaw()->FirstChildRaw();
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->IsText());
  // The offsets lie in the text "one". With opcode 6 the hint depends on the caret: offset 2 gives
  // it, offset 0 does not. kNewBlock gives none even at an offset where typing does.
  const struct {
    int opcode;
    int offset;
    bool typing;
  } cases[] = {
      {kInsertText, 1, true}, {6, 2, true}, {6, 0, false}, {23, 1, true}, {kNewBlock, 1, false},
  };
  for (const auto& c : cases) {
    RunRange caret;
    // The caret is passed to BeginEdit because the hint is decided there, from the opcode and the
    // position together.
    caret.Set(text, c.offset, text, c.offset, 2);
    ASSERT_EQ(doc_.BeginEdit(caret, EditDescriptor(c.opcode)), S_OK);
    EXPECT_EQ(doc_.GetReformatSource().GetTypingHint(), c.typing) << c.opcode << " at " << c.offset;
    doc_.EndEdit();
    EXPECT_FALSE(doc_.GetReformatSource().GetTypingHint()) << "cleared when the edit ends";
  }

  // The setter returns the value it replaces: first 0, then the 1 just set.
  EXPECT_EQ(doc_.SetReformatOption(1), 0);
  EXPECT_EQ(doc_.SetReformatOption(0), 1);
  EXPECT_EQ(doc_.GetReformatOption(), 0);
  doc_.BeginReformatBatch();
  EXPECT_TRUE(doc_.GetReformatSource().IsBatchInProgress());
  doc_.EndReformatBatch();
  EXPECT_FALSE(doc_.GetReformatSource().IsBatchInProgress());
}

TEST_F(CorvelDocEdit, LockedAttributeChangesOfAnInstanceAreUndoneSilently) {
  int shown = 0;
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest&) {
    ++shown;
    return IDOK;
  });
  const std::string instance =
      "<html><body><QVTInstance:FileInstance template=\"/t.dwt\"><p>one</p><p>two</p>"
      "</QVTInstance:FileInstance></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("instance.html", instance)));
  doc_.SetRegionGuard(std::make_unique<LockedAttributes>());
  // Leaves the edit open, so the guard is consulted, and the rollback done, by the EndEdit that
  // follows.
  RemoveRunAsEdit(doc_, doc_.GetTemplateRun()->FirstChildRaw(), kInsertText);
  EXPECT_EQ(doc_.EndEdit(), S_OK);
  EXPECT_TRUE(doc_.WasRolledBack());
  EXPECT_EQ(Source(), instance);
  // The rollback gave no message, unlike that of a locked region.
  EXPECT_EQ(shown, 0);

  // Outside an instance the same change stands.
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", kPage)));
  // The guard reports the same attribute change as before; what differs is that this page holds no
  // template instance.
  doc_.SetRegionGuard(std::make_unique<LockedAttributes>());
  RemoveFirstParagraphAsEdit();
  EXPECT_FALSE(doc_.WasRolledBack());
  EXPECT_EQ(Source(), "<html><body><p>two</p></body></html>");
  pl::SetMessageBoxHook(nullptr);
}

TEST_F(CorvelDocEdit, TheSelectionIsTheStatesWhileItLiesInThePage) {
  ::Run* paragraph = doc_.GetBodyRun()->FirstChildRaw();
  RunRange inPage;
  inPage.SetRunSpan(paragraph, paragraph);
  // Set directly on the state, as a range inside the page, so GetSelection is expected to hand
  // back exactly this one.
  doc_.GetDocState().SetRange(inPage);
  RunRange selection;
  doc_.GetSelection(&selection);
  EXPECT_EQ(selection, inPage);

  // A range of another tree is not this page's selection.
  CorvelDoc other;
  ASSERT_TRUE(other.OnOpenDocument(scratch_.Write("other.html", kPage)));
  RunRange foreign;
  foreign.SetRunSpan(other.GetBodyRun(), other.GetBodyRun());
  doc_.GetDocState().SetRange(foreign);
  // With the state's range in another tree, GetSelection falls back to this kept selection.
  doc_.SetKeptSelection(inPage);
  doc_.GetSelection(&selection);
  EXPECT_EQ(selection, inPage);

  // A range edit forgets the state's selection; a load does too.
  doc_.GetDocState().SetRange(inPage);
  RemoveFirstParagraphAsEdit();
  RunRange state;
  doc_.GetDocState().GetRange(&state);
  // Type 0 marks a range that selects nothing.
  EXPECT_EQ(state.type, 0);
  // The paragraph the range named has just been removed, so it is set anew, on the body, before it
  // is used again.
  inPage.SetRunSpan(doc_.GetBodyRun(), doc_.GetBodyRun());
  doc_.GetDocState().SetRange(inPage);
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("again.html", kPage)));
  doc_.GetDocState().GetRange(&state);
  EXPECT_EQ(state.type, 0);
}

TEST_F(CorvelDocEdit, SmallQueries) {
  EXPECT_EQ(CastToCorvelDoc(&doc_), &doc_);
  CDocument plain;
  // An object of the base class alone is turned down, and the null case below passes through as
  // null.
  EXPECT_EQ(CastToCorvelDoc(&plain), nullptr);
  EXPECT_EQ(CastToCorvelDoc(nullptr), nullptr);
  // The text is the entity as written in source, six characters, and not the single space
  // character.
  EXPECT_EQ(doc_.GetNonBreakingSpaceText().View(), u"&nbsp;");
  EXPECT_EQ(doc_.UnsupportedOperation(), E_NOTIMPL);
  EXPECT_EQ(doc_.SetSiteRootFromURL(doc_.GetBaseURL()), 1);
  EXPECT_EQ(doc_.GetSiteRootURL().View(), u"") << "the scratch folder belongs to no site";
  EXPECT_EQ(doc_.UpdateURLs(), 0);
}

TEST_F(CorvelDocEdit, PositionedContentBecomesLayersOnOpenAndAfterEdits) {
  const std::string page =
      "<html><head><style>#a { position: absolute } .r { position: relative }</style></head>"
      "<body><div id=\"a\">x</div><p class=\"r\">y</p><div>z</div></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("layers.html", page)));
  ::Run* layer = doc_.GetBodyRun()->FirstChildRaw();
  ::Run* paragraph = layer->NextRaw();
  ::Run* plain = paragraph->NextRaw();
  // The two kinds of positioning are marked differently: absolute changes the tag of the run,
  // while relative keeps the tag and adds an internal attribute.
  EXPECT_EQ(layer->tag, TAG_PSEUDO_XLAYERDIV);
  EXPECT_NE(paragraph->internalAttrs.GetValue(ATTR_RELATIVELY_POSITIONED, nullptr), nullptr);
  EXPECT_EQ(plain->tag, TAG_DIV);
  EXPECT_EQ(Source(), page) << "layers are written as the markup they came from";
  // The pass made on opening is no edit of the user's: it leaves no undo step and does not mark
  // the page as changed.
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 0);
  EXPECT_FALSE(doc_.IsModified());

  // Removing the sheet turns the layer back into a DIV at the end of the edit.
  ::Run* style = doc_.GetHeadRun()->FirstChildRaw();
  ASSERT_EQ(style->tag, TAG_STYLE);
  RemoveRunAsEdit(doc_, style, kInsertText);
  EXPECT_EQ(layer->tag, TAG_PSEUDO_XLAYERDIV) << "not before the edit ends";
  doc_.EndEdit();
  EXPECT_EQ(layer->tag, TAG_DIV);
  EXPECT_EQ(paragraph->internalAttrs.GetValue(ATTR_RELATIVELY_POSITIONED, nullptr), nullptr);
  // The layer turned back at the end of the edit is recorded in the same step, so one undo covers
  // both.
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1) << "one step with the edit";
}

// A page read into an empty document gets its layer pass from the view that
// shows it; the document notes that pass, so the first edit checks its own
// changes only, not the whole page once more.
TEST_F(CorvelDocEdit, AfterTheWholePageLayerPassTheFirstEditChecksItsOwnChangesOnly) {
  const std::string page =
      "<html><head><style>#a { position: absolute }</style></head>"
      "<body><div id=\"a\">x</div><p>text</p></body></html>";
  // The fixture's document already holds a page, and the case here needs a load into an empty one.
  CorvelDoc fresh;
  ASSERT_TRUE(fresh.OnOpenDocument(scratch_.Write("fresh.html", page)));
  ::Run* layer = fresh.GetBodyRun()->FirstChildRaw();
  EXPECT_EQ(layer->tag, TAG_DIV) << "a load into an empty document makes no pass";
  // Stands in for the view: called directly, it makes the pass over the whole page and lets the
  // document note that it was done.
  fresh.ReEvaluateAllLayerTags();
  ASSERT_EQ(layer->tag, TAG_PSEUDO_XLAYERDIV);
  // Turned back by hand, outside any edit: only a pass over the whole page
  // would see it.
  layer->tag = TAG_DIV;
  ::Run* text = layer->NextRaw()->FirstChildRaw();
  // Lies in the paragraph after the layer, so the edit's own changes do not include the DIV.
  RunRange caret(RunPos{text, 2}, RunPos{text, 2}, 2);
  ASSERT_EQ(fresh.InsertText(caret, u"!", 1), S_OK);
  // The sheet still positions this element, so a pass over the whole page would have made it a
  // layer again.
  EXPECT_EQ(layer->tag, TAG_DIV);
}

// Sets an attribute of a run as one range edit of an edit of its own.
void SetAttributeAsEdit(CorvelDoc& doc, ::Run* run, int attr, const char16_t* value) {
  RunRange range;
  range.SetRunSpan(run, run);
  // Opens and closes its edit here, unlike RemoveRunAsEdit, so the layer tags are up to date when
  // the function returns.
  ASSERT_EQ(doc.BeginEdit(range, EditDescriptor(kInsertText)), S_OK);
  doc.BeginRangeEdit(range);
  run->SetAttribute(attr, value, nullptr);
  doc.CommitRangeEdit(range, 1, 0);
  doc.EndEdit();
}

TEST_F(CorvelDocEdit, AnEditTurnsTheRunsItChangedAndTheirDescendantsIntoLayersOrBack) {
  const std::string page =
      "<html><head><style>.abs { position: absolute } .box b { position: relative }</style></head>"
      "<body><p>before</p><div><div><p>text <b>s</b></p></div><div>far</div></div></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("scoped.html", page)));
  // Looked up afresh each time: undo may bring back copies of the runs.
  const auto outer = [&] { return doc_.GetBodyRun()->FirstChildRaw()->NextRaw()->FirstChildRaw(); };
  // A sibling of the outer element, so edits of the outer one should leave its layer state alone.
  const auto far = [&] { return outer()->NextRaw(); };
  const auto text = [&] { return outer()->FirstChildRaw()->FirstChildRaw(); };
  // Looks at the B element that follows the text; the rule for it applies only below an element of
  // class "box".
  const auto relative = [&] {
    return text()->NextRaw()->internalAttrs.GetValue(ATTR_RELATIVELY_POSITIONED, nullptr) != nullptr;
  };

  SetAttributeAsEdit(doc_, far(), ATTR_CLASS, u"abs");
  EXPECT_EQ(far()->tag, TAG_PSEUDO_XLAYERDIV);
  // No ancestor has class "box" yet, so the B element does not match its rule.
  EXPECT_FALSE(relative());
  SetAttributeAsEdit(doc_, outer(), ATTR_CLASS, u"box");
  EXPECT_TRUE(relative()) << "a descendant of the changed element";

  // Typing next to the B element changes no style, and both existing layers must come through the
  // check unharmed.
  RunRange caret(RunPos{text(), 2}, RunPos{text(), 2}, 2);
  ASSERT_EQ(doc_.InsertText(caret, u"!", 1), S_OK);
  EXPECT_EQ(far()->tag, TAG_PSEUDO_XLAYERDIV);
  EXPECT_TRUE(relative());

  SetAttributeAsEdit(doc_, outer(), ATTR_CLASS, u"plain");
  EXPECT_FALSE(relative());
  EXPECT_EQ(far()->tag, TAG_PSEUDO_XLAYERDIV);
  ASSERT_EQ(doc_.Undo(RunRange(), 1), S_OK);
  EXPECT_TRUE(relative()) << "undo brings the layer back";
  // Without its class the element no longer matches the absolute rule and turns back into a DIV,
  // while the relative mark elsewhere stays.
  SetAttributeAsEdit(doc_, far(), ATTR_CLASS, u"");
  EXPECT_EQ(far()->tag, TAG_DIV);
  EXPECT_TRUE(relative());
}

}  // namespace

namespace {

// White space an edit leaves between two blocks goes into the block before
// it at the commit; the views hear of that move first, the page counts as
// changed, and the selection lands after the block.
TEST_F(CorvelDocEdit, SpaceLeftBetweenBlocksMovesIntoTheBlockAtTheCommit) {
  struct OpcodeListener : RecordingListener {
    // The address of the log is passed before that member is constructed, which works because the
    // base constructor only stores the pointer.
    OpcodeListener() : RecordingListener("a", &log) {}
    // Records the opcode instead of the name, so these calls do not appear in the text log.
    int OnRangeWillChange(const RunRange&, int opcode) override {
      opcodes.push_back(opcode);
      return 0;
    }
    std::vector<std::string> log;
    std::vector<int> opcodes;
  } listener;
  EditListenerNode* node = nullptr;
  ASSERT_EQ(doc_.AddListener(&listener, 0, &node), S_OK);
  // Cleared so that the modified flag found at the end must come from this edit.
  doc_.SetModifiedFlag(FALSE);
  ::Run* body = doc_.GetBodyRun();
  ::Run* first = body->FirstChildRaw();
  ASSERT_EQ(first->tag, TAG_P);

  ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText)), S_OK);
  RunRange whole;
  // Covers the whole body, since the new text run is placed between its children and belongs to
  // neither paragraph.
  whole.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
  ASSERT_EQ(doc_.BeginRangeEdit(whole), S_OK);
  ::Run* space = doc_.GetRunFactory().CreateText(0);
  space->InsertText(0, u" ", 1);
  space->InsertAfterSibling(first);
  RunRange caret;
  // Placed on purpose in the run that the commit removes, so the selection has to be moved.
  caret.Set(space, 1, space, 1, 2);
  ASSERT_EQ(doc_.CommitRangeEdit(caret, 0, 0), S_OK);
  ASSERT_EQ(doc_.EndEdit(), S_OK);

  // The space is still written between the two blocks, although no text run stands there any more.
  EXPECT_EQ(Source(), "<html><body><p>one</p> <p>two</p></body></html>");
  ASSERT_NE(first->NextRaw(), nullptr);
  EXPECT_EQ(first->NextRaw()->tag, TAG_P) << "no text run is left between the blocks";
  // The move is announced with opcode 45. The list is searched because the edit's own announcement
  // may be recorded as well.
  EXPECT_NE(std::find(listener.opcodes.begin(), listener.opcodes.end(), 45), listener.opcodes.end());
  EXPECT_TRUE(doc_.IsModified());
  RunRange selection;
  doc_.GetSelection(&selection);
  // The caret cannot stay in the removed text run and ends up directly after the first paragraph.
  EXPECT_EQ(selection.start, RunPos().Set(first, kOffsetAfter));
}

}  // namespace

// An edit may free every run the range it announced named (here the last
// paragraph of the body and its text): the styles of what changed are still
// brought up to date, from what stands there now.
TEST_F(CorvelDocEdit, StylesFollowAnEditThatFreedTheRunsItsRangeNamed) {
  const std::string page = "<html><head><style>p { color: red }</style></head><body><p>one</p><p>two</p></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("freed.html", page)));
  ::Run* body = doc_.GetBodyRun();
  ::Run* last = body->LastChildRaw();
  ASSERT_NE(last, nullptr);
  ::Run* text = last->FirstChildRaw();
  ASSERT_TRUE(text && text->IsText());

  ASSERT_EQ(doc_.BeginEdit(RunRange(), EditDescriptor(kInsertText)), S_OK);
  // Names only the text inside the last paragraph, so once that paragraph is freed neither end of
  // the range is valid.
  doc_.BeginRangeEdit(RunRange(RunPos{text, 1}, RunPos{text, 2}, 2));
  last->Unlink();
  doc_.GetRunFactory().Free(last);
  ::Run* added = doc_.GetRunFactory().CreateElement(TAG_P, nullptr, nullptr);
  ASSERT_NE(added, nullptr);
  body->AppendChild(added);
  // The commit names the new paragraph, because the range given at the start can no longer be
  // used.
  doc_.CommitRangeEdit(RunRange(RunPos{added, kOffsetInsideStart}, RunPos{added, kOffsetInsideStart}, 2), 1, 0);
  // The partial update is pending even though the announced runs are gone; it is carried out when
  // the edit ends.
  EXPECT_EQ(doc_.GetStyleRebuildMode(), 2);
  ASSERT_EQ(doc_.EndEdit(), S_OK);
  EXPECT_EQ(doc_.GetStyleRebuildMode(), 0);
  EXPECT_EQ(Source(), "<html><head><style>p { color: red }</style></head><body><p>one</p><p></p></body></html>");
}
