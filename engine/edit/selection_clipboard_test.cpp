// Delete on object selections, drops with the role's checks, drags and the
// repaste of a range, on pages opened from files.
#include "engine/edit/selection_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/document/clipboard_formats.h"
#include "engine/document/doc_copy.h"
#include "engine/edit/doc_drop.h"
#include "engine/edit/edit_test_page.h"
#include "engine/edit/marked_cells_test_support.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/object_selections.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/utf.h"
#include "platform/win/clipboard.h"
#include "platform/win/data_object.h"
#include "platform/win/message_box.h"

namespace {

// Several selected objects, each deleted through its own range.
class SelectedObjects : public ViewItemGraphicState, public IObjectClipboard {
 public:
  explicit SelectedObjects(std::vector<::Run*> runs) : runs_(std::move(runs)) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool HasSeveralParts() const override { return true; }
  ::Run* GetSingleRun() const override { return nullptr; }
  void GetRuns(std::vector<::Run*>& out) const override { out = runs_; }
  ::Run* GetClipboardFragment(CString&) override { return nullptr; }
  void ReleaseClipboardFragment(::Run*) override {}
  bool CopiesThroughDocument() const override { return true; }
  bool DeletesOwnParts() const override { return false; }
  int DeleteSelectedParts(const RunRange&) override { return 0; }
  bool UsesOwnRange() const override { return true; }

 private:
  std::vector<::Run*> runs_;
};

// Carries a selection state on a run and owns it: the state must come from new, because the
// destructor deletes it. The same state is answered as both the active and the stored one.
class HeldState : public SelectionRunData {
 public:
  explicit HeldState(SelectionState* state) : state_(state) {}
  ~HeldState() override { delete state_; }
  SelectionState* GetActiveState() const override { return state_; }
  SelectionState* GetStoredState() const override { return state_; }

 private:
  SelectionState* state_;
};

// Whole rows of a table marked: the rows are copied through the document
// and the selection deletes them itself.
class MarkedRows : public ViewItemTableState, public IObjectClipboard {
 public:
  MarkedRows(CorvelDoc& doc, std::vector<::Run*> rows) : doc_(doc), rows_(std::move(rows)) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool HasSeveralParts() const override { return true; }
  bool CoversWholeRowsOrColumns() const override { return true; }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  // The table is treated as a single column, so GetCellRun ignores its column argument and answers
  // the first child of the row.
  int ColumnCount() const override { return 1; }
  bool CellExists(int, int) const override { return true; }
  bool IsCellSelected(int, int) const override { return true; }
  ::Run* GetCellRun(int row, int) const override { return rows_[row]->FirstChildRaw(); }
  void MarkCell(int, int, bool) override {}
  void UpdateAllCells(bool, bool) override {}
  void GrowRowsAtStart(int) override {}
  void GrowColumnsAtStart(int) override {}
  ::Run* GetClipboardFragment(CString&) override {
    ::Run* table = doc_.GetRunFactory().CreateElement(TAG_TABLE, nullptr, nullptr);
    // The fragment is built from clones, so a cut can delete the marked rows without harming what
    // it copies, and freeing the fragment leaves the page alone.
    for (::Run* row : rows_) {
      ::Run* copy = nullptr;
      doc_.GetRunFactory().Clone(row, &copy, TRUE);
      table->AppendChild(copy);
    }
    return table;
  }
  void ReleaseClipboardFragment(::Run* fragment) override { doc_.GetRunFactory().Free(fragment); }
  bool CopiesThroughDocument() const override { return true; }
  bool DeletesOwnParts() const override { return true; }
  // Removes the rows within one range edit. The rows must be given in document order and there
  // must be at least one, since the edited range runs from the first to the last. SetParent has to
  // be called beforehand.
  int DeleteSelectedParts(const RunRange&) override {
    RunRange rows;
    rows.SetRunSpan(rows_.front(), rows_.back());
    doc_.BeginRangeEdit(rows);
    for (::Run* row : rows_) {
      // Each row is taken out of the tree before it is freed, so that no sibling or parent still
      // links to it.
      row->Unlink();
      doc_.GetRunFactory().Free(row);
    }
    RunRange after;
    // The rows are gone by now, so the range after the edit is a caret at the inner end of their
    // parent.
    after.Set(parent_, kOffsetInsideEnd, parent_, kOffsetInsideEnd, 2);
    doc_.CommitRangeEdit(after, 1, 0);
    return 1;
  }
  void SetParent(::Run* parent) { parent_ = parent; }

 private:
  CorvelDoc& doc_;
  std::vector<::Run*> rows_;
  ::Run* parent_ = nullptr;
};

// An image whose map areas are all selected.
class AllAreas : public ViewItemGraphicState, public IObjectClipboard {
 public:
  // Offers no fragment and no deletion of its own; the map given here is all that the delete
  // command learns from this state.
  explicit AllAreas(::Run* map) : map_(map) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool HasSeveralParts() const override { return true; }
  ::Run* GetSingleRun() const override { return nullptr; }
  void GetRuns(std::vector<::Run*>&) const override {}
  ::Run* GetClipboardFragment(CString&) override { return nullptr; }
  void ReleaseClipboardFragment(::Run*) override {}
  bool CopiesThroughDocument() const override { return false; }
  bool DeletesOwnParts() const override { return false; }
  int DeleteSelectedParts(const RunRange&) override { return 0; }
  ::Run* FullySelectedImageMap() const override { return map_; }

 private:
  ::Run* map_;
};

// Installed as the current role's settings by the drop test, to make the paste checks refuse an
// image.
bool SharedAssetsOnly(RoleImageSettings& settings) {
  settings.sharedAssetsOnly = true;
  return true;
}

class SelectionClipboardTest : public EditTestPage {
 protected:
  // Each message box is answered with OK at once and its text recorded, so no test waits for a
  // user and a test can count the messages.
  SelectionClipboardTest() {
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      messages_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
  }
  // These hooks outlive a single test, so they are cleared here, where it also happens after a
  // failed expectation.
  ~SelectionClipboardTest() override {
    pl::SetMessageBoxHook(nullptr);
    GetFoundationNeighbourServices().getCurrentGroupSettings = nullptr;
    SetDragLoop(nullptr);
  }

  // Attaches the state to the run and answers a range spanning exactly that run, the form in which
  // the commands are given an object selection.
  RunRange Select(::Run* run, SelectionState* state) {
    run->SetSelectionData(new HeldState(state));
    RunRange range;
    range.SetRunSpan(run, run);
    return range;
  }
  // Both ends are the same position, so the range is a caret behind the last content of the body.
  RunRange BodyEnd() {
    RunRange caret;
    caret.Set(doc_->GetBodyRun(), kOffsetInsideEnd, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
    return caret;
  }
  static void PutMarkup(DataObject& data, const std::u16string& markup) {
    // The terminating null is stored too, at two bytes per character: a markup of 10 characters
    // gives 22 bytes.
    data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  }
  // Read before and after a command; a difference of exactly one shows that the command made a
  // single undoable step.
  int Steps() { return doc_->GetHistory().StepNumber(); }

  std::vector<std::string> messages_;
};

TEST_F(SelectionClipboardTest, DeletingMarkedCellsEmptiesThemAndKeepsTheTable) {
  Open(
      "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr>"
      "<tr><td>g</td><td>h</td><td>i</td></tr></table>");
  KeepSourceLayout();
  std::vector<std::vector<::Run*>> grid(3);
  // Fills the grid row by row: cell 5, the one holding f, has 5 / 3 = 1 and becomes the third
  // entry of the second row.
  for (int cell = 0; cell < 9; ++cell) grid[cell / 3].push_back(FindTag(TAG_TD, cell));
  // The flags run in the same order and mark a, b, d and e, the upper left block of two by two
  // cells. These lose their text, while the cells themselves stay.
  const RunRange range =
      Select(FindTag(TAG_TABLE, 0), new MarkedCells(grid, {true, true, false, true, true, false, false, false, false}));
  const int steps = Steps();
  SelectionClipboard commands(*doc_);
  EXPECT_EQ(commands.DeleteSelection(range, false, false), 1);
  EXPECT_EQ(Body(),
            "<table><tr><td></td><td></td><td>c</td></tr><tr><td></td><td></td><td>f</td></tr>"
            "<tr><td>g</td><td>h</td><td>i</td></tr></table>");
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(SelectionClipboardTest, OverlappingSelectedObjectsAreDeletedOnce) {
  // The inner object first, or the one holding it first (whose deletion
  // frees the inner one).
  for (const bool outerFirst : {false, true}) {
    // The page is opened anew for each order, because the round before has deleted the objects.
    Open("<div id=\"outer\"><p>inner</p></div><p>keep</p><span>two</span>");
    KeepSourceLayout();
    ::Run* outer = FindTag(TAG_DIV, 0);
    ::Run* inner = FindTag(TAG_P, 0);
    ::Run* span = FindTag(TAG_SPAN, 0);
    std::vector<::Run*> objects =
        outerFirst ? std::vector<::Run*>{outer, inner, span} : std::vector<::Run*>{inner, outer, span};
    // The state hangs on the paragraph that is to be kept and that is not among the objects. Its
    // survival shows that the objects' own ranges are deleted and not the range passed in.
    const RunRange range = Select(FindTag(TAG_P, 1), new SelectedObjects(objects));
    const int steps = Steps();
    SelectionClipboard commands(*doc_);
    EXPECT_EQ(commands.DeleteSelection(range, false, false), 1);
    EXPECT_EQ(Body(), "<p>keep</p>");
    EXPECT_EQ(Steps(), steps + 1);
  }
}

// Three of four rows are marked. The table keeps its last row, the clipboard gets the other three,
// and copy and deletion together count as one step.
TEST_F(SelectionClipboardTest, CutOfMarkedRowsCopiesThemAndDeletesTheRowsInOneStep) {
  Open("<table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>");
  KeepSourceLayout();
  ::Run* table = FindTag(TAG_TABLE, 0);
  std::vector<::Run*> rows;
  for (int n = 0; n < 3; ++n) rows.push_back(FindTag(TAG_TR, n));
  auto* marked = new MarkedRows(*doc_, rows);
  // The parent is read now, while the rows still exist; the cut frees them.
  marked->SetParent(rows[0]->parent);
  const RunRange range = Select(table, marked);
  const int steps = Steps();
  SelectionClipboard commands(*doc_);
  EXPECT_EQ(commands.Cut(range, false), 1);
  EXPECT_EQ(Body(), "<table><tr><td>d</td></tr></table>");
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(doc_->GetUndoDescriptor()->GetOpcode(), 22);
  std::unique_ptr<DataObject> clipboard = DataObject::FromClipboard({GetClipboardFormats().markupUnicode});
  const std::string bytes = clipboard->GetBytes(GetClipboardFormats().markupUnicode);
  // The clipboard gives raw bytes, two for each character. The text is compared only up to the
  // first null, which leaves out the terminator and whatever may follow it.
  std::u16string markup(bytes.size() / 2, u'\0');
  std::memcpy(markup.data(), bytes.data(), markup.size() * 2);
  // The copied rows stand in a table of their own, the one GetClipboardFragment creates around the
  // clones.
  EXPECT_EQ(pl::ToUtf8(markup.substr(0, markup.find(u'\0'))),
            "<table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></table>");
}

TEST_F(SelectionClipboardTest, DeletingEveryAreaOfAMapRemovesTheMapAndTheImagesUsemap) {
  Open("<p><img src=\"a.gif\" usemap=\"#m\"></p><map name=\"m\"><area href=\"x.html\"></map>");
  KeepSourceLayout();
  // The state sits on the image but names the MAP element, so a single delete has two places to
  // change: the map goes, and the image stays without its usemap attribute.
  const RunRange range = Select(FindTag(TAG_IMG, 0), new AllAreas(FindTag(TAG_MAP, 0)));
  const int steps = Steps();
  SelectionClipboard commands(*doc_);
  EXPECT_EQ(commands.DeleteSelection(range, false, false), 1);
  EXPECT_EQ(Body(), "<p><img src=\"a.gif\"></p>");
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(SelectionClipboardTest, DropsPassThePasteRoleChecks) {
  Open("<p>x</p>");
  KeepSourceLayout();
  DataObject data;
  PutMarkup(data, u"<p><img src=\"big.png\"></p>");
  RunRange position = BodyEnd();
  // Starts as the opposite of the expected answer, so the check below also fails when notify is
  // not called at all. The second drop starts from false and expects true for the same reason.
  bool told = true;
  const auto notify = [&](bool success) { told = success; };

  GetFoundationNeighbourServices().getCurrentGroupSettings = &SharedAssetsOnly;
  EXPECT_EQ(DropDataObject(*doc_, position, position, data, 0, nullptr, notify, false), E_FAIL);
  EXPECT_FALSE(told);
  EXPECT_EQ(Body(), "<p>x</p>");

  // The same data is dropped again with the role's settings removed, which shows that the refusal
  // came from them and not from the markup.
  GetFoundationNeighbourServices().getCurrentGroupSettings = nullptr;
  position = BodyEnd();
  EXPECT_EQ(DropDataObject(*doc_, position, position, data, 0, nullptr, notify, false), S_OK);
  EXPECT_TRUE(told);
  EXPECT_EQ(Body(), "<p>x</p><p><img src=\"big.png\"></p>");
}

TEST_F(SelectionClipboardTest, ASiteFileFromAnotherSiteIsNotDropped) {
  Open("<p>x</p>");
  DataObject data;
  DraggedSiteFile file{u"file:///elsewhere/pic.gif", 8, u"file:///elsewhere/"};
  RunRange position = BodyEnd();
  // The data object is left empty, as the drop is described by file alone. A refusal means a
  // failure code, exactly one message and an untouched page.
  EXPECT_EQ(DropDataObject(*doc_, position, position, data, kDropKindFiles, &file, {}, false), E_FAIL);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Body(), "<p>x</p>");
}

// A drag loop that ends without a drop; StartDrag has to report it as a failure.
DWORD CancelledDrag(const DataObject&, DWORD) { return DROPEFFECT_NONE; }

// Filled by CopyingDrag and read by the test once StartDrag has returned; a plain function has no
// captures to carry them.
std::string draggedMarkup;
bool dragRangeKnown = false;
// Looks at the data and the drag source while the drag is still running, then answers copy,
// provided that the caller allowed it.
DWORD CopyingDrag(const DataObject& data, DWORD allowed) {
  const std::string bytes = data.GetBytes(GetClipboardFormats().markupUnicode);
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  draggedMarkup = pl::ToUtf8(text.substr(0, text.find(u'\0')));
  dragRangeKnown = GetDragSourceDocument() != nullptr;
  return allowed & DROPEFFECT_COPY;
}

TEST_F(SelectionClipboardTest, DragHandsTheMarkupToTheDragLoop) {
  Open("<p>one <b>two</b></p>");
  RunRange range;
  range.SetRunSpan(FindTag(TAG_B, 0), FindTag(TAG_B, 0));
  EXPECT_EQ(StartDrag(*doc_, range, false, false), E_FAIL);  // no drag loop
  SetDragLoop(&CancelledDrag);
  // With a loop installed, a drag that is cancelled gives the same failure code as having no loop.
  EXPECT_EQ(StartDrag(*doc_, range, false, false), E_FAIL);
  SetDragLoop(&CopyingDrag);
  EXPECT_EQ(StartDrag(*doc_, range, false, false), S_OK);
  EXPECT_EQ(draggedMarkup, "<b>two</b>");
  EXPECT_TRUE(dragRangeKnown);
  // The source document is known only during the drag: CopyingDrag saw it, and it is cleared again
  // afterwards.
  EXPECT_EQ(GetDragSourceDocument(), nullptr);
}

TEST_F(SelectionClipboardTest, RepasteIsOneEditThatKeepsTheContent) {
  Open("<p>one <b>two</b> three</p>");
  KeepSourceLayout();
  RunRange range;
  range.SetRunSpan(FindTag(TAG_B, 0), FindTag(TAG_B, 0));
  const int steps = Steps();
  ASSERT_EQ(RepasteRange(*doc_, range), S_OK);
  EXPECT_EQ(Body(), "<p>one <b>two</b> three</p>");
  // The body reads the same before and after, so the step count is the only sign here that an edit
  // took place.
  EXPECT_EQ(Steps(), steps + 1);
}

}  // namespace
