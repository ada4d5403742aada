/*
 * Checks EditHistory by comparing text dumps of a run tree taken before and after edits, undo,
 * redo and revert. TestDocument holds a small tree, a history built on its factory and a caret,
 * and makes changes in the order the history needs: begin the step, save the range, change the
 * runs, end the step. Its Undo and Redo drive the record loop and then take the caret from the
 * history, because the runs put back may be other objects than those the caret named.
 */
#include "engine/model/history/edit_history.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// The whole tree with attributes, one run a line.
void DumpText(const Run* run, int depth, std::u16string& out) {
  out.append(depth * 2, u' ');
  // The kind is written as one character, '0' plus its value, so it reads as a digit just for
  // kinds 0 to 9. The tag is written out in full.
  out += u"k" + std::u16string(1, char16_t(u'0' + run->kind)) + u" t" + pl::FromUtf8(std::to_string(run->tag));
  if (run->IsText()) {
    CString text;
    run->AsText()->GetText(text);
    out += u" \"" + std::u16string(text.GetString()) + u"\"";
  }
  const AttrEntry* cursor = run->attrs.entries;
  int id = 0, valueId = 0;
  while (cursor && AttrList::NextEntry(cursor, &id, &valueId)) {
    CString value;
    // The value is dumped as a string and valueId is left out, so two trees compare equal when
    // their value texts match, whatever ids stand behind them.
    run->attrs.GetValueString(id, u"", value);
    out += u" a" + pl::FromUtf8(std::to_string(id)) + u"=" + std::u16string(value.GetString());
  }
  out += u"\n";
  if (run->IsContainer()) {
    for (Run* c = run->FirstChildRaw(); c; c = c->NextRaw()) DumpText(c, depth + 1, out);
  }
}

std::u16string DumpText(const Run* top) {
  std::u16string out;
  DumpText(top, 0, out);
  return out;
}

// Stands in for the page document: brackets each edit with the history the
// way the document's edit operations do.
class TestDocument {
 public:
  TestDocument() : history(&tree.Factory()) {
    top = tree.Top();
    body = tree.Element(top, TAG_BODY);
    p = tree.Element(body, TAG_P);
    text = tree.Text(p, u"hello");
    Caret(text, 5);
  }

  void Caret(Run* run, int offset) { selection.Set(run, offset, run, offset, 2); }

  bool BeginEdit(const EditDescriptor& d) { return history.BeginStep(selection, d, selection, false); }
  int BeginRangeEdit(const RunRange& range) { return history.SaveRange(range); }
  void CommitRangeEdit() {}
  int EndEdit() { return history.EndStep(false); }

  void Type(const char16_t* chars) {
    EditDescriptor d(122);
    d.FormatScript(1, {chars});
    BeginEdit(d);
    // The save has to come before InsertText, since the history can only keep the content that is
    // in the tree at the time of the call.
    BeginRangeEdit(selection);
    // The run comes from the caret and not from the text member: after an undo the tree can hold a
    // copy, and text would still name the run that was taken out.
    Run* run = selection.start.run;
    int at = selection.start.offset;
    int n = static_cast<int>(std::char_traits<char16_t>::length(chars));
    run->InsertText(at, chars, n);
    CommitRangeEdit();
    Caret(run, at + n);
    EndEdit();
  }

  // Replaces the paragraph with a new one carrying an attribute.
  void ReplaceParagraph() {
    BeginEdit(EditDescriptor(109));
    RunRange range;
    range.SetRunSpan(p, p);
    // The span is saved while p is still linked and alive. After that p is freed, so p, text and
    // the caret are all pointed at the new runs before the step ends.
    BeginRangeEdit(range);
    p->Unlink();
    tree.Factory().Free(p);
    p = tree.Element(body, TAG_P);
    p->attrs.SetStringValue(ATTR_ALIGN, u"center");
    text = tree.Text(p, u"new");
    Caret(text, 0);
    EndEdit();
  }

  void Undo() {
    // A failed ASSERT leaves just this helper; the calling test goes on. Use it where an undo is
    // expected to start, and call BeginUndo directly to check that one is refused.
    ASSERT_TRUE(history.BeginUndo(selection));
    while (history.NextUndoRecord()) history.ApplyUndoRecord();
    selection = history.SelectionAfter();
    history.EndUndo();
  }
  void Redo() {
    ASSERT_TRUE(history.BeginRedo(selection));
    while (history.NextRedoRecord()) history.ApplyRedoRecord();
    selection = history.SelectionAfter();
    history.EndRedo();
  }

  // Declared before history, whose constructor takes this tree's factory. Members are destroyed in
  // reverse order, so the history also goes first.
  TestTree tree;
  EditHistory history;
  Run* top;
  Run* body;
  Run* p;
  Run* text;
  RunRange selection;
};

TEST(EditHistoryTest, TypingMergesIntoOneStepAndUndoRedoRestoreTheTree) {
  TestDocument doc;
  std::u16string original = DumpText(doc.top);
  doc.Type(u"ab");
  doc.Type(u"c");
  EXPECT_EQ(doc.history.UndoCount(), 1);
  EditDescriptor label;
  ASSERT_TRUE(doc.history.GetUndoDescriptor(&label));
  // Two calls of Type leave one step whose script was rebuilt for the joined text: 'ab' and 'c'
  // give 'abc'.
  EXPECT_EQ(label.GetScriptText(), CString(u"tl.getDocumentDOM().insertText('abc');"));
  std::u16string typed = DumpText(doc.top);
  EXPECT_NE(typed.find(u"helloabc"), std::u16string::npos);

  doc.Undo();
  EXPECT_EQ(DumpText(doc.top), original);
  EXPECT_EQ(doc.history.UndoCount(), 0);
  EXPECT_TRUE(doc.history.CanRedo(true));
  doc.Redo();
  EXPECT_EQ(DumpText(doc.top), typed);
  EXPECT_FALSE(doc.history.CanRedo(false));
}

TEST(EditHistoryTest, UndoRestoresReplacedRunsAndAttributes) {
  TestDocument doc;
  doc.p->attrs.SetStringValue(ATTR_ID, u"first");
  std::u16string original = DumpText(doc.top);
  doc.ReplaceParagraph();
  std::u16string replaced = DumpText(doc.top);
  EXPECT_NE(replaced.find(u"=center"), std::u16string::npos);
  doc.Undo();
  EXPECT_EQ(DumpText(doc.top), original);
  doc.Redo();
  EXPECT_EQ(DumpText(doc.top), replaced);
  // The second undo works from the step that the redo recorded, so it shows that a replay saves
  // enough to be reversed again.
  doc.Undo();
  EXPECT_EQ(DumpText(doc.top), original);
}

TEST(EditHistoryTest, LimitDropsOldestStepsAndInvalidatesTheSavePoint) {
  TestDocument doc;
  doc.history.MarkSavePoint();
  EXPECT_TRUE(doc.history.IsAtSavePoint());
  for (int i = 0; i < 501; ++i) {
    // Without the no-merge count the 501 keystrokes could join into one step, and the limit would
    // not be reached.
    doc.history.IncrementNoMergeCount();
    doc.Type(u"x");
    doc.history.DecrementNoMergeCount();
  }
  EXPECT_EQ(doc.history.UndoCount(), 500);
  // One step was dropped and 500 are listed, so 502 is 500 + 1 + 1: dropped steps still count in
  // the number.
  EXPECT_EQ(doc.history.StepNumber(), 502);
  // The save was marked at position 0. Dropping the oldest step takes the index to -1, and the
  // state that was saved can no longer be reached by undo.
  EXPECT_FALSE(doc.history.IsAtSavePoint());
  doc.history.SetLimit(1);
  // Limits below 2 are ignored, so the list keeps its 500 steps. The limit of 10 that follows
  // drops 490 at once.
  EXPECT_EQ(doc.history.UndoCount(), 500);
  doc.history.SetLimit(10);
  EXPECT_EQ(doc.history.UndoCount(), 10);
}

TEST(EditHistoryTest, SavePointFollowsUndoAndRedo) {
  TestDocument doc;
  doc.Type(u"a");
  doc.history.MarkSavePoint();
  // Keeps "b" out of the step of "a". If they merged, the undo count would stay at 1 and the undo
  // below would take both away.
  doc.history.IncrementNoMergeCount();
  doc.Type(u"b");
  EXPECT_FALSE(doc.history.IsAtSavePoint());
  doc.Undo();
  EXPECT_TRUE(doc.history.IsAtSavePoint());
  doc.Redo();
  EXPECT_FALSE(doc.history.IsAtSavePoint());
  doc.Undo();
  doc.Undo();  // past the save: "a" is gone, which the saved file holds
  EXPECT_FALSE(doc.history.IsAtSavePoint());
  doc.Redo();
  EXPECT_TRUE(doc.history.IsAtSavePoint());
}

TEST(EditHistoryTest, MarkerOnlyStepKeepsRedoAndEmptyStepIsNotRecorded) {
  TestDocument doc;
  doc.Type(u"a");
  doc.Undo();
  ASSERT_EQ(doc.history.RedoCount(), 1);

  doc.BeginEdit(EditDescriptor(284));
  // A step that ends without records returns 0 and is not listed, and the redo list keeps its one
  // step.
  EXPECT_EQ(doc.EndEdit(), 0);
  EXPECT_EQ(doc.history.UndoCount(), 0);

  doc.BeginEdit(EditDescriptor(12));
  doc.history.AddMarkerRecord();
  EXPECT_EQ(doc.EndEdit(), 1);
  EXPECT_EQ(doc.history.UndoCount(), 1);
  EXPECT_TRUE(doc.history.NewestUndoIsMarkerOnly());
  EXPECT_EQ(doc.history.RedoCount(), 1);
  // The strict form looks for a step with a change and finds just the marker, while the plain form
  // counts listed steps.
  EXPECT_FALSE(doc.history.CanUndo(true));
  EXPECT_TRUE(doc.history.CanUndo(false));

  doc.Type(u"b");
  // Unlike the marker, this step changes the tree, so the undone "a" no longer fits the page and
  // its redo step is freed.
  EXPECT_EQ(doc.history.RedoCount(), 0);
}

TEST(EditHistoryTest, RecordingMarkBlocksUndoBeforeItAndKeepsRecordedSteps) {
  TestDocument doc;
  doc.history.IncrementNoMergeCount();
  doc.Type(u"a");
  doc.Type(u"b");
  int token = 0;
  // Two steps are listed, so the mark is at 2 and the script takes positions 3 and 4, "c" and "d".
  // The token only has to be a non-null address.
  doc.history.SetRecordingMark(&token);
  doc.Type(u"c");
  doc.Type(u"d");
  CString script;
  doc.history.GetRecordedScript(&script);
  EXPECT_EQ(script, CString(u"tl.getDocumentDOM().insertText('c');\ntl.getDocumentDOM().insertText('d');\n"));

  // Steps from before the mark are out of reach while recording.
  doc.Undo();
  doc.Undo();
  // Both recorded steps are undone and the newest step left is at position 2, which is not past
  // the mark.
  EXPECT_FALSE(doc.history.CanUndo(true));
  EXPECT_EQ(doc.history.BeginUndo(doc.selection), 0);
  doc.Redo();
  doc.Redo();

  // Nothing is trimmed while recording: neither the recorded steps nor the
  // ones before the mark, which stay out of reach of undo.
  doc.history.SetLimit(2);
  // With the limit at 2 this makes five steps, and all of them stay because trimming waits for the
  // mark to be lifted.
  doc.Type(u"e");
  EXPECT_EQ(doc.history.UndoCount(), 5);
  for (int i = 0; i < 3; ++i) doc.Undo();
  EXPECT_EQ(doc.history.UndoCount(), 2);
  EXPECT_FALSE(doc.history.CanUndo(true));
  EXPECT_EQ(doc.history.BeginUndo(doc.selection), 0);
  for (int i = 0; i < 3; ++i) doc.Redo();
  EXPECT_EQ(doc.history.UndoCount(), 5);
  doc.history.GetRecordedScript(&script);
  // The prefix "tl.getDocumentDOM()." is 20 characters long, so finding the call at 20 shows that
  // 'c' leads the script and neither 'a' nor 'b' comes before it.
  EXPECT_EQ(script.Find(u"insertText('c')"), 20);
  doc.history.SetRecordingMark(nullptr);
  // Lifting the mark applies the limit that was held back: five steps become two.
  EXPECT_EQ(doc.history.UndoCount(), 2);
  doc.history.GetRecordedScript(&script);
  EXPECT_TRUE(script.IsEmpty());
}

TEST(EditHistoryTest, NestedEditsBuildTheCommandScript) {
  TestDocument doc;
  ASSERT_TRUE(doc.BeginEdit(EditDescriptor(239 - 6)));  // a command step built from its edits
  doc.Type(u"x");
  doc.BeginEdit(EditDescriptor(63));
  doc.BeginRangeEdit(doc.selection);
  doc.EndEdit();
  // Only the outermost end records a step. The typing and the indent were nested, so they add to
  // its script and do not become steps of their own.
  EXPECT_EQ(doc.EndEdit(), 1);
  EXPECT_EQ(doc.history.UndoCount(), 1);
  // The typed script already ends in a semicolon and the join adds another with a line break,
  // hence the two in a row.
  EXPECT_EQ(doc.history.GetNewestStepDescriptor()->GetScriptText(),
            CString(u"tl.getDocumentDOM().insertText('x');;\ntl.getDocumentDOM().indent();"));
}

// A script's step (a labelled one, which builds no script) holding two
// edits whose undo and redo each run a script afterwards.
TEST(EditHistoryTest, AStepRunsTheScriptsItsNestedEditsRunAfterUndoAndRedo) {
  TestDocument doc;
  EditDescriptor labelled;
  labelled.SetLabel(u"Sharpen...");
  ASSERT_TRUE(doc.BeginEdit(labelled));
  for (const char16_t* edit : {u"first", u"second"}) {
    EditDescriptor nested(63);
    nested.SetAfterUndoScript(CString(u"before ") + edit);
    nested.SetAfterRedoScript(CString(u"after ") + edit);
    doc.BeginEdit(nested);
    doc.Type(u"x");
    doc.EndEdit();
  }
  EXPECT_EQ(doc.EndEdit(), 1);
  ASSERT_EQ(doc.history.UndoCount(), 1);
  const EditDescriptor* step = doc.history.GetNewestStepDescriptor();
  // Undo runs backwards and ends at the state before the first nested edit, so that edit's script
  // is the one kept. Redo ends after the last edit, so the step takes the script of the second.
  EXPECT_EQ(step->GetAfterUndoScript(), CString(u"before first"));
  EXPECT_EQ(step->GetAfterRedoScript(), CString(u"after second"));
  EXPECT_EQ(step->GetLabel(), CString(u"Sharpen..."));
}

TEST(EditHistoryTest, ChangesInsideOneStepSaveEachPlaceOnce) {
  TestDocument doc;
  ::Run* bold = doc.tree.Element(doc.p, TAG_B);
  ::Run* boldText = doc.tree.Text(bold, u"two");
  ::Run* second = doc.tree.Element(doc.body, TAG_P);
  ::Run* secondText = doc.tree.Text(second, u"three");
  std::u16string original = DumpText(doc.top);

  ASSERT_TRUE(doc.BeginEdit(EditDescriptor(13)));
  EXPECT_EQ(doc.BeginRangeEdit(doc.selection), 1);
  doc.text->InsertText(0, u"1", 1);
  // The same place is saved again after it changed. The call still reports success, but the undo
  // must bring back "hello" and not the "1hello" that is in the tree now.
  EXPECT_EQ(doc.BeginRangeEdit(doc.selection), 1);
  doc.text->InsertText(0, u"2", 1);
  // Reaching the next sibling widens the saved span of the paragraph.
  RunRange siblings;
  siblings.SetRunSpan(doc.text, bold);
  EXPECT_EQ(doc.BeginRangeEdit(siblings), 1);
  boldText->InsertText(0, u"4", 1);
  RunRange paragraphs;
  paragraphs.SetRunSpan(doc.p, second);
  // The text already reads "21hello" and the bold text "4two" when the span widens to both
  // paragraphs, so what was saved first must not be replaced by what the tree holds now.
  EXPECT_EQ(doc.BeginRangeEdit(paragraphs), 1);
  secondText->InsertText(0, u"3", 1);
  doc.EndEdit();

  doc.Undo();
  EXPECT_EQ(DumpText(doc.top), original);
  doc.Redo();
  std::u16string redone = DumpText(doc.top);
  EXPECT_NE(redone.find(u"\"21hello\""), std::u16string::npos);
  EXPECT_NE(redone.find(u"\"4two\""), std::u16string::npos);
  EXPECT_NE(redone.find(u"\"3three\""), std::u16string::npos);
  // Undoing again after the redo shows that the records survive being swapped in both directions.
  doc.Undo();
  EXPECT_EQ(DumpText(doc.top), original);
}

TEST(EditHistoryTest, RevertPutsBackTheOpenStepsChanges) {
  TestDocument doc;
  doc.Type(u"a");
  std::u16string afterTyping = DumpText(doc.top);
  // Opcode 122 is the one Type uses, so without this the new edit could continue the step of "a"
  // instead of opening one of its own.
  doc.history.IncrementNoMergeCount();
  ASSERT_TRUE(doc.BeginEdit(EditDescriptor(122)));
  doc.BeginRangeEdit(doc.selection);
  doc.text->InsertText(0, u"zz", 2);
  ASSERT_EQ(doc.history.BeginRevert(), 1);
  EXPECT_EQ(doc.history.OpenOpcode(), kEditOpcodeRevert);
  while (doc.history.NextRevertRecord()) doc.history.ApplyRevertRecord();
  doc.history.EndRevert();
  EXPECT_EQ(DumpText(doc.top), afterTyping);
  EXPECT_EQ(doc.history.UndoCount(), 1);
  // EndRevert discards the open step, so no EndEdit follows and the step of "a" is again the only
  // one listed.
  EXPECT_EQ(doc.history.GetOpenStepDescriptor(), nullptr);
}

// A nested edit that is abandoned (a save's preparation inside a script's
// command) puts back only its own change: the command's earlier change stays
// in its one step, and a command that changed nothing else leaves no step.
TEST(EditHistoryTest, NestedRevertKeepsTheOuterStepsEarlierChanges) {
  for (bool outerChange : {true, false}) {
    SCOPED_TRACE(outerChange);
    TestDocument doc;
    doc.Type(u"a");
    const std::u16string before = DumpText(doc.top);
    ASSERT_TRUE(doc.BeginEdit(EditDescriptor(kEditOpcodeCompound)));
    if (outerChange) {
      doc.BeginRangeEdit(doc.selection);
      doc.text->InsertText(0, u"kept ", 5);
    }
    const std::u16string beforeNested = DumpText(doc.top);
    ASSERT_TRUE(doc.BeginEdit(EditDescriptor(27)));
    RunRange whole;
    whole.Set(doc.top, 1, doc.top, 0x7fffffff, 2);
    doc.BeginRangeEdit(whole);
    doc.p->attrs.SetStringValue(ATTR_ALIGN, u"center");
    // Returns 1 only if the nested edit has records of its own. It also closes the nested level,
    // so the single EndEdit below ends the outer step.
    ASSERT_EQ(doc.history.BeginNestedRevert(), 1);
    while (doc.history.NextRevertRecord()) doc.history.ApplyRevertRecord();
    // The put-back runs are copies: the caret is where the nested edit began.
    doc.selection = doc.history.SelectionAfter();
    doc.history.EndNestedRevert();
    EXPECT_EQ(DumpText(doc.top), beforeNested);
    // With "kept " inserted the outer step has a record and is listed, making two steps with the
    // typing. Otherwise it ends empty, returns 0 and leaves one.
    EXPECT_EQ(doc.EndEdit(), outerChange ? 1 : 0);
    EXPECT_EQ(doc.history.UndoCount(), outerChange ? 2 : 1);
    if (outerChange) {
      EXPECT_EQ(doc.history.GetNewestStepDescriptor()->GetOpcode(), kEditOpcodeCompound);
      doc.Undo();
      EXPECT_EQ(DumpText(doc.top), before);
    }
  }
}

// The document rolls back an edit that changed a locked region by undoing
// it; the undone edit must not come back through redo.
TEST(EditHistoryTest, RolledBackStepIsNotRedoable) {
  TestDocument doc;
  doc.Type(u"a");
  std::u16string afterTyping = DumpText(doc.top);
  doc.history.IncrementNoMergeCount();
  ASSERT_TRUE(doc.BeginEdit(EditDescriptor(63)));
  doc.BeginRangeEdit(doc.selection);
  doc.text->InsertText(0, u"locked", 6);
  EXPECT_EQ(doc.EndEdit(), 1);
  doc.Undo();
  EXPECT_EQ(DumpText(doc.top), afterTyping);
  EXPECT_TRUE(doc.history.CanRedo(true));
  // This has to follow the finished undo, because EndUndo is what puts the undone step at the head
  // of the redo list. The second call finds that list empty and returns false.
  EXPECT_TRUE(doc.history.DropRolledBackStep());
  EXPECT_FALSE(doc.history.CanRedo(false));
  EXPECT_FALSE(doc.history.DropRolledBackStep());
  EXPECT_EQ(doc.history.UndoCount(), 1);
  doc.Undo();
  EXPECT_NE(DumpText(doc.top), afterTyping);
  doc.Redo();
  EXPECT_EQ(DumpText(doc.top), afterTyping);
}

// A keystroke that continues the newest step and is then abandoned takes back
// only its own change: the earlier typing stays, and so does the redo list.
TEST(EditHistoryTest, RevertOfAContinuedStepKeepsTheEarlierTypingAndRedo) {
  TestDocument doc;
  doc.Type(u"x");
  doc.Undo();
  ASSERT_EQ(doc.history.RedoCount(), 1);
  doc.Type(u"a");  // a marker-free step frees the redo list
  // Gives "z" a step of its own, so that undoing it leaves "a" listed and puts one step on the
  // redo list.
  doc.history.IncrementNoMergeCount();
  doc.Type(u"z");
  doc.Undo();
  // Merging must be allowed again here, or the next keystroke would open a new step instead of
  // continuing the one of "a".
  doc.history.DecrementNoMergeCount();
  ASSERT_EQ(doc.history.RedoCount(), 1);
  std::u16string afterTyping = DumpText(doc.top);

  EditDescriptor typed(122);
  typed.FormatScript(1, {u"b"});
  ASSERT_TRUE(doc.BeginEdit(typed));
  EXPECT_EQ(doc.history.UndoCount(), 0);  // the step is open again
  doc.BeginRangeEdit(doc.selection);
  // Undo put copies in place: the caret names the live text run.
  doc.selection.start.run->InsertText(doc.selection.start.offset, u"b", 1);
  ASSERT_EQ(doc.history.BeginRevert(), 1);
  while (doc.history.NextRevertRecord()) doc.history.ApplyRevertRecord();
  doc.selection = doc.history.SelectionAfter();
  doc.history.EndRevert();
  EXPECT_EQ(DumpText(doc.top), afterTyping);
  // The reopened step is back in the list with its old script, and since the abandoned "b" never
  // counted as an edit, the redo step of "z" is still there.
  EXPECT_EQ(doc.history.UndoCount(), 1);
  EXPECT_EQ(doc.history.RedoCount(), 1);
  EXPECT_EQ(doc.history.GetNewestStepDescriptor()->GetScriptText(), CString(u"tl.getDocumentDOM().insertText('a');"));
  doc.Undo();
  EXPECT_EQ(DumpText(doc.top).find(u"helloa"), std::u16string::npos);
}

TEST(EditHistoryTest, SyncsHistoryRows) {
  TestDocument doc;
  doc.history.IncrementNoMergeCount();
  doc.Type(u"a");
  doc.Type(u"b");
  doc.Type(u"c");
  doc.Undo();
  EditDescriptorArray undoRows, redoRows;
  // Starts at -1 so that the 0 expected below can only have been written by the call.
  int dropped = -1;
  EXPECT_TRUE(doc.history.SyncHistoryLists(undoRows, redoRows, &dropped));
  ASSERT_EQ(undoRows.size(), 2u);
  ASSERT_EQ(redoRows.size(), 1u);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(undoRows[0].GetScriptText(), CString(u"tl.getDocumentDOM().insertText('a');"));
  // BeginUndo sets this flag before the descriptor is copied to the redo step, so the row made
  // from that step carries it.
  EXPECT_TRUE(redoRows[0].GetWasUndone());
  // Nothing moved since the last call, so the rows already match and the result is false.
  EXPECT_FALSE(doc.history.SyncHistoryLists(undoRows, redoRows, &dropped));
  doc.Redo();
  EXPECT_TRUE(doc.history.SyncHistoryLists(undoRows, redoRows, &dropped));
  EXPECT_EQ(undoRows.size(), 3u);
  EXPECT_TRUE(redoRows.empty());
}

TEST(EditHistoryTest, HoldCountContinuesTheNewestStep) {
  TestDocument doc;
  std::u16string original = DumpText(doc.top);
  doc.Type(u"a");
  // The next edit has another opcode than the typing and would not merge by itself; the hold makes
  // it join the newest step, so one undo removes both changes.
  doc.history.IncrementHoldCount();
  ASSERT_TRUE(doc.BeginEdit(EditDescriptor(63)));
  doc.BeginRangeEdit(doc.selection);
  doc.text->InsertText(0, u"b", 1);
  EXPECT_EQ(doc.EndEdit(), 1);
  doc.history.DecrementHoldCount();
  EXPECT_EQ(doc.history.UndoCount(), 1);
  doc.Undo();
  EXPECT_EQ(DumpText(doc.top), original);
}

}  // namespace
