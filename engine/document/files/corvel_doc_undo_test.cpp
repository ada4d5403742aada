/*
 * Replays recorded edits through a document's history and checks what comes back: the page source,
 * the modified flag, the notifications, and what is derived from the tree, such as title, styles
 * and encoding. Tests load a page from a scratch folder and record a change between BeginEdit and
 * EndEdit, with BeginRangeEdit and CommitRangeEdit around a change of the runs. Undo and Redo then
 * replay it, their second argument choosing between a whole joined group (0) and one step (1).
 * Runs are looked up again after a replay where their text or style is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_set.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"

namespace {

constexpr int kChangeEncoding = 87;

// Turns callbacks into lines of a log that the test owns, so one comparison checks both kind and
// order. The log must outlive the listener, which keeps only a pointer to it. The two refresh
// callbacks answer 0 without a line, so they can't disturb an expected sequence.
class Listener : public EditListener {
 public:
  explicit Listener(std::vector<std::string>* log) : log_(log) {}
  int OnEditBegin(const RunRange&, const EditDescriptor* descriptor) override {
    return Note("begin " + std::to_string(descriptor->GetOpcode()));
  }
  int OnRangeChanged(const RunRange&, int opcode) override { return Note("changed " + std::to_string(opcode)); }
  int OnRangeWillChange(const RunRange&, int opcode) override { return Note("willChange " + std::to_string(opcode)); }
  int OnSelectionCommitted(const RunRange&) override { return Note("selection"); }
  int OnEditEnd() override { return Note("end"); }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

 private:
  int Note(const std::string& what) {
    log_->push_back(what);
    return 0;
  }
  std::vector<std::string>* log_;
};

class CorvelDocUndo : public ::testing::Test {
 protected:
  void Open(const std::string& page) { ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", page))); }

  std::string Source() { return SourceOf(doc_); }

  ::Run* ParagraphText(int index) {
    ::Run* paragraph = doc_.GetBodyRun()->FirstChildRaw();
    for (; paragraph; paragraph = paragraph->NextRaw()) {
      // The index is counted down only at a P, as && stops before it at other tags: with a LINK in
      // front, ParagraphText(0) still finds the first paragraph. Only direct children of BODY are
      // searched.
      if (paragraph->tag == TAG_P && index-- == 0) return paragraph->FirstChildRaw();
    }
    return nullptr;
  }

  // One recorded typing edit at the start of a text run.
  void Type(::Run* text, const char16_t* typed) {
    // A fatal assertion leaves this helper only; the test that called it runs on.
    ASSERT_NE(text, nullptr);
    RunRange range;
    range.SetRunSpan(text, text);
    ASSERT_EQ(doc_.BeginEdit(range, EditDescriptor(kInsertText)), S_OK);
    doc_.BeginRangeEdit(range);
    // The length is in UTF-16 units without the terminating null: 1 for u"A".
    text->InsertText(0, typed, static_cast<int>(std::char_traits<char16_t>::length(typed)));
    doc_.SetModifiedFlag(TRUE);
    doc_.CommitRangeEdit(range, 1, 0);
    doc_.EndEdit();
  }

  // One recorded edit taking a run out of the page.
  void Remove(::Run* run) {
    ASSERT_NE(run, nullptr);
    RunRange range;
    range.SetRunSpan(run, run);
    ASSERT_EQ(doc_.BeginEdit(range, EditDescriptor(kInsertText)), S_OK);
    doc_.BeginRangeEdit(range);
    ::Run* parent = run->parent;
    // The parent is read before this, since the run can't be asked for it once it has been freed.
    run->Unlink();
    doc_.GetRunFactory().Free(run);
    RunRange caret;
    // The removed run can't be an end of the committed range, so the range becomes a caret inside
    // its former parent.
    caret.Set(parent, kOffsetInsideStart, parent, kOffsetInsideStart, 2);
    doc_.CommitRangeEdit(caret, 1, 0);
    doc_.EndEdit();
  }

  std::string Color(::Run* run) {
    SmartPointer<StyleSet> style = doc_.GetStyleLookupTable().GetComputedStyle(run, kStyleLayout);
    CString text;
    if (!style || !style->GetPropertyText(STYLE_PROP_COLOR, text)) return "<none>";
    return pl::ToUtf8(text.View());
  }

  // A step that holds only a marker: it belongs with the step before it.
  void JoinMarkerStep() {
    RunRange none;
    ASSERT_EQ(doc_.RecordEdit(none, EditDescriptor(kPageUp)), S_OK);
    ASSERT_EQ(doc_.AddHistoryMarker(), S_OK);
    ASSERT_EQ(doc_.EndHistoryStep(), S_OK);
  }

  // Declared ahead of the document, so the services and the folder are set up before it and torn
  // down after it.
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_undo"};
  CorvelDoc doc_;
  RunRange none_;
};

TEST_F(CorvelDocUndo, NothingToUndoOrRedoFailsWithoutNotifying) {
  Open("<html><body><p>one</p></body></html>");
  std::vector<std::string> log;
  Listener listener(&log);
  EditListenerNode* node = nullptr;
  ASSERT_EQ(doc_.AddListener(&listener, 0, &node), S_OK);
  EXPECT_EQ(doc_.Undo(none_, 0), E_FAIL);
  EXPECT_EQ(doc_.Redo(none_, 0), E_FAIL);
  // The failing calls must not even report a begin, or a listener would wait for an end.
  EXPECT_TRUE(log.empty());
}

TEST_F(CorvelDocUndo, UndoRedoReplayWithEditNotificationsAndFollowTheSavePoint) {
  Open("<html><body><p>one</p><p>two</p></body></html>");
  Type(ParagraphText(0), u"A");
  ASSERT_TRUE(doc_.SaveToFile(doc_.GetPathName(), TRUE));
  EXPECT_FALSE(doc_.IsModified());
  // Held up around the second typing so that B stays a step of its own. Merged with A, the first
  // undo below would go past the save point and take both letters.
  doc_.GetHistory().IncrementNoMergeCount();
  Type(ParagraphText(1), u"B");
  doc_.GetHistory().DecrementNoMergeCount();
  EXPECT_TRUE(doc_.IsModified());

  std::vector<std::string> log;
  Listener listener(&log);
  EditListenerNode* node = nullptr;
  ASSERT_EQ(doc_.AddListener(&listener, 0, &node), S_OK);
  ASSERT_EQ(doc_.Undo(none_, 1), S_OK);
  EXPECT_EQ(Source(), "<html><body><p>Aone</p><p>two</p></body></html>");
  EXPECT_FALSE(doc_.IsModified()) << "back at the save point";
  // The replay is one begin and end pair with the selection committed inside it; the depth and
  // phase checked next show that the pair was closed.
  EXPECT_EQ(log, (std::vector<std::string>{"begin 123", "willChange 123", "selection", "end"}));
  EXPECT_EQ(doc_.GetEditDepth(), 0);
  EXPECT_EQ(doc_.GetEditPhase(), kPhaseIdle);

  log.clear();
  ASSERT_EQ(doc_.Redo(none_, 1), S_OK);
  EXPECT_EQ(Source(), "<html><body><p>Aone</p><p>Btwo</p></body></html>");
  EXPECT_TRUE(doc_.IsModified()) << "redone past the save point";
  EXPECT_EQ(log.front(), "begin 90");

  // B is taken back first, then A, which leaves the page as opened. The history is then empty, so
  // a third undo fails.
  ASSERT_EQ(doc_.Undo(none_, 1), S_OK);
  ASSERT_EQ(doc_.Undo(none_, 1), S_OK);
  EXPECT_EQ(Source(), "<html><body><p>one</p><p>two</p></body></html>");
  EXPECT_EQ(doc_.Undo(none_, 1), E_FAIL);
  ASSERT_EQ(doc_.Redo(none_, 1), S_OK);
  // The save was made with A typed and B not, so redoing A alone lands on the saved state.
  EXPECT_FALSE(doc_.IsModified()) << "redone up to the save point";
}

TEST_F(CorvelDocUndo, SingleZeroUndoesAJoinedGroupAndSingleOneOneStep) {
  Open("<html><body><p>one</p></body></html>");
  Type(ParagraphText(0), u"x");
  JoinMarkerStep();
  // The marker counts as a step: one for the typing and one for the marker.
  ASSERT_EQ(doc_.GetHistory().UndoCount(), 2);

  // One step at a time: the marker step, then the typing.
  ASSERT_EQ(doc_.Undo(none_, 1), S_OK);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1);
  // The marker step changed no text, so undoing it lowers the count from 2 to 1 and leaves the x
  // in place.
  EXPECT_EQ(Source(), "<html><body><p>xone</p></body></html>");
  ASSERT_EQ(doc_.Undo(none_, 1), S_OK);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 0);
  EXPECT_EQ(Source(), "<html><body><p>one</p></body></html>");

  // The whole group in one call, both ways.
  ASSERT_EQ(doc_.Redo(none_, 0), S_OK);
  // One call takes the count from 0 to 2, the typing and its marker together.
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 2);
  EXPECT_EQ(doc_.GetHistory().RedoCount(), 0);
  EXPECT_EQ(Source(), "<html><body><p>xone</p></body></html>");
  ASSERT_EQ(doc_.Undo(none_, 0), S_OK);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 0);
  EXPECT_EQ(Source(), "<html><body><p>one</p></body></html>");
}

TEST_F(CorvelDocUndo, UndoingAChangeOutsideTheBodyRebuildsTheStructure) {
  Open("<html><head></head><body><p>one</p></body></html>");
  ASSERT_EQ(doc_.GetTitleRun(), nullptr);
  ::Run* head = doc_.GetHeadRun();
  RunRange inside;
  inside.Set(head, kOffsetInsideStart, head, kOffsetInsideEnd, 2);
  ASSERT_EQ(doc_.BeginEdit(inside, EditDescriptor(kInsertText)), S_OK);
  doc_.BeginRangeEdit(inside);
  ::Run* title = doc_.GetRunFactory().CreateElement(TAG_TITLE, nullptr, nullptr);
  head->AppendChild(title);
  doc_.CommitRangeEdit(inside, 1, 0);
  doc_.EndEdit();
  // Called by hand so that the new TITLE is known before the undo; the undo and redo below must
  // then bring the structure up to date by themselves.
  doc_.RebuildStructureCache(0);
  ASSERT_EQ(doc_.GetTitleRun(), title);

  std::vector<std::string> log;
  Listener listener(&log);
  EditListenerNode* node = nullptr;
  ASSERT_EQ(doc_.AddListener(&listener, 0, &node), S_OK);
  ASSERT_EQ(doc_.Undo(none_, 0), S_OK);
  EXPECT_EQ(doc_.GetTitleRun(), nullptr);
  // Entry 0 is the begin. The typing undo in the save point test reports "willChange" in this
  // place.
  EXPECT_EQ(log[1], "changed 123") << "a structural change";
  ASSERT_EQ(doc_.Redo(none_, 0), S_OK);
  // Asks only for a title, not for the same run as before the undo.
  ASSERT_NE(doc_.GetTitleRun(), nullptr);
}

// An undo that puts a sheet back finds the sheets again (a linked one, which
// no sheet of the page's own tells of); one that touched none keeps them, and
// every element's style follows the page as it is.
TEST_F(CorvelDocUndo, UndoingASheetFindsTheSheetsAgainAndOtherUndoesKeepThem) {
  scratch_.Write("red.css", "p { color: red }");
  const std::string page =
      "<html><head><style>div { color: blue }</style></head><body><link rel=\"stylesheet\" href=\"red.css\">"
      "<p>one</p><div>two</div></body></html>";
  Open(page);
  ::Run* body = doc_.GetBodyRun();
  ::Run* link = body->FirstChildRaw();
  // LINK follows the BODY tag with no white space between, so it is the first child.
  ASSERT_EQ(link->tag, TAG_LINK);
  EXPECT_EQ(Color(ParagraphText(0)), "red");

  Remove(link);
  // The page's own STYLE has a rule for DIV only, so without the linked sheet nothing colours a P.
  EXPECT_EQ(Color(ParagraphText(0)), "<none>");
  ASSERT_EQ(doc_.Undo(none_, 0), S_OK);
  EXPECT_EQ(Color(ParagraphText(0)), "red") << "the sheet put back";

  Type(ParagraphText(0), u"A");
  ASSERT_EQ(doc_.Undo(none_, 0), S_OK);
  EXPECT_EQ(Source(), page);
  EXPECT_EQ(Color(ParagraphText(0)), "red");
  // Red comes from the linked file and blue from the STYLE in HEAD; both must outlast an undo that
  // touched neither.
  EXPECT_EQ(Color(body->LastChildRaw()), "blue");
  EXPECT_EQ(doc_.GetStyleRebuildMode(), 0);
}

TEST_F(CorvelDocUndo, UndoingAnEncodingChangeTakesTheForcedEncodingAgain) {
  Open("<html><head><title>t</title></head><body><p>one</p></body></html>");
  doc_.SetForcedEncoding(1251);
  doc_.RebuildStructureCache(4);
  ASSERT_EQ(doc_.GetEncoding(), 1251);
  RunRange none;
  ASSERT_EQ(doc_.BeginEdit(none, EditDescriptor(kChangeEncoding)), S_OK);
  doc_.ChangeEncoding(65001, TRUE, TRUE);
  doc_.EndEdit();
  ASSERT_EQ(doc_.GetEncoding(), 65001);
  // The change to 65001 also writes a charset META, which the undo has to take out again.
  ASSERT_NE(doc_.GetCharsetMetaRun(), nullptr);

  ASSERT_EQ(doc_.Undo(none_, 0), S_OK);
  EXPECT_EQ(doc_.GetCharsetMetaRun(), nullptr);
  // With the META gone the page names no encoding itself, so 1251 can come only from the forced
  // one.
  EXPECT_EQ(doc_.GetEncoding(), 1251);
  EXPECT_EQ(Source(), "<html><head><title>t</title></head><body><p>one</p></body></html>");
}

TEST_F(CorvelDocUndo, UndoScriptIsEvaluatedAndTheWorkspaceTold) {
  Open("<html><body><p>one</p></body></html>");
  // Static because the first hook captures nothing and so can't reach an ordinary local; cleared
  // below in case the test is run more than once in a process.
  static std::vector<std::string> calls;
  calls.clear();
  DocumentSaveServices& services = GetDocumentSaveServices();
  // The hooks are set through a reference to shared services, so a copy is kept and put back
  // before the result is compared.
  const DocumentSaveServices saved = services;
  services.evaluateInDocument = [](CorvelDoc*, const CString& script, ::Run* target) {
    calls.push_back(pl::ToUtf8(script.View()) + (target && target->tag == TAG_BODY ? " on body" : ""));
  };
  services.workspaceGoToStartPage = [](int a, int b) {
    calls.push_back("workspace " + std::to_string(a) + std::to_string(b));
  };
  ::Run* text = ParagraphText(0);
  RunRange range;
  range.SetRunSpan(text, text);
  EditDescriptor descriptor(kInsertText);
  descriptor.SetAfterUndoScript(u"undone();");
  descriptor.SetAfterRedoScript(u"redone();");
  ASSERT_EQ(doc_.BeginEdit(range, descriptor), S_OK);
  doc_.BeginRangeEdit(range);
  text->InsertText(0, u"z", 1);
  doc_.CommitRangeEdit(range, 1, 0);
  doc_.EndEdit();
  ASSERT_EQ(doc_.Undo(none_, 0), S_OK);
  ASSERT_EQ(doc_.Redo(none_, 0), S_OK);
  services = saved;
  // Each replay evaluates its own script first and tells the workspace second. "00" is the two
  // arguments, 0 and 0, written without a space.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"undone(); on body", "workspace 00", "redone(); on body", "workspace 00"}));
}

}  // namespace
