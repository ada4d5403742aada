// Delete on object selections, drops with the role's checks, drags and the
// repaste of a range, on pages opened from files.
#include "engine/edit/paste/selection_clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/doc_copy.h"
#include "engine/edit/commands/marked_cells_test_support.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/paste/doc_drop.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/object_selections.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/strings/utf.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/system/message_box.h"

namespace {

// Several selected objects, each deleted through its own range.
class SelectedObjects : public MultiObjectSelection, public IObjectClipboard {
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
  // Has the command take each object in turn through a range of its own, so the range handed to
  // DeleteSelection need not touch what is deleted.
  bool UsesOwnRange() const override { return true; }

 private:
  std::vector<::Run*> runs_;
};

// Links a selection state to a run. It owns the state, since the destructor deletes it, so the
// state must come from new and must not be held by two runs. The active and the stored state are
// one and the same object here.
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
  // The rows must not be empty, as DeleteSelectedParts takes the first and the last of them, and
  // they are expected in document order.
  MarkedRows(CorvelDoc& doc, std::vector<::Run*> rows) : doc_(doc), rows_(std::move(rows)) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool HasSeveralParts() const override { return true; }
  bool CoversWholeRowsOrColumns() const override { return true; }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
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
    for (::Run* row : rows_) {
      ::Run* copy = nullptr;
      // The fragment gets clones, so the marked rows stay linked in the page and a later
      // DeleteSelectedParts can still find them there.
      doc_.GetRunFactory().Clone(row, &copy, TRUE);
      table->AppendChild(copy);
    }
    return table;
  }
  // The table and its cloned rows were never linked into the page, so they have to be given back
  // to the factory that made them.
  void ReleaseClipboardFragment(::Run* fragment) override { doc_.GetRunFactory().Free(fragment); }
  bool CopiesThroughDocument() const override { return true; }
  bool DeletesOwnParts() const override { return true; }
  // Works as one range edit: begin over the rows, take them out, commit with the position left
  // behind. It is good for a single call, because rows_ afterwards points to freed runs.
  int DeleteSelectedParts(const RunRange&) override {
    RunRange rows;
    // The span has to be formed while the rows are still linked, and the edit begun before the
    // first of them goes.
    rows.SetRunSpan(rows_.front(), rows_.back());
    doc_.BeginRangeEdit(rows);
    for (::Run* row : rows_) {
      // A row is unlinked before it is freed, so that its parent and siblings never point to a
      // freed run.
      row->Unlink();
      doc_.GetRunFactory().Free(row);
    }
    // The range after the edit cannot name a row, as the rows are gone. It is a caret at the inner
    // end of their parent, which outlives them.
    RunRange after;
    after.Set(parent_, kOffsetInsideEnd, parent_, kOffsetInsideEnd, 2);
    doc_.CommitRangeEdit(after, 1, 0);
    return 1;
  }
  // Must be called before the deletion, since parent_ starts as null and the committed range is
  // built on it.
  void SetParent(::Run* parent) { parent_ = parent; }

 private:
  CorvelDoc& doc_;
  std::vector<::Run*> rows_;
  ::Run* parent_ = nullptr;
};

// An image whose map areas are all selected.
class AllAreas : public MultiObjectSelection, public IObjectClipboard {
 public:
  explicit AllAreas(::Run* map) : map_(map) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool HasSeveralParts() const override { return true; }
  ::Run* GetSingleRun() const override { return nullptr; }
  void GetRuns(std::vector<::Run*>&) const override {}
  ::Run* GetClipboardFragment(CString&) override { return nullptr; }
  void ReleaseClipboardFragment(::Run*) override {}
  bool CopiesThroughDocument() const override { return false; }
  // With no fragment, no deletion of its own and no range of its own, the only thing this
  // selection offers the delete command is the MAP element below.
  bool DeletesOwnParts() const override { return false; }
  int DeleteSelectedParts(const RunRange&) override { return 0; }
  ::Run* FullySelectedImageMap() const override { return map_; }

 private:
  ::Run* map_;
};

// Stands in for the role settings query, with images limited to shared assets.
bool SharedAssetsOnly(RoleImageSettings& settings) {
  settings.sharedAssetsOnly = true;
  return true;
}

// Fixture for the clipboard, drop and drag tests. Message boxes are collected in messages_ instead
// of being shown, and the process-wide hooks the tests install are taken down again after each of
// them.
class SelectionClipboardTest : public EditTestPage {
 protected:
  SelectionClipboardTest() {
    // Answers a box with OK at once, so a refusal that tells the user about itself cannot block
    // the run, and its text can be checked.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      messages_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
  }
  ~SelectionClipboardTest() override {
    // The hook captures this fixture, so it must be gone before the fixture is. The other resets
    // keep one test's role settings, drag loop and paste services from reaching the next.
    pl::SetMessageBoxHook(nullptr);
    GetFoundationNeighbourServices().getCurrentGroupSettings = nullptr;
    SetDragLoop(nullptr);
    GetPasteServices() = PasteServices();
  }

  // Marks the run as selected with the given state and returns the range around that run, through
  // which the commands find the state. The state passes to the HeldState, so callers hand in a new
  // object and do not delete it.
  RunRange Select(::Run* run, SelectionState* state) {
    run->SetSelectionData(new HeldState(state));
    RunRange range;
    range.SetRunSpan(run, run);
    return range;
  }
  // A caret behind the last content of the body. The tests call it anew for each drop or paste, as
  // the body's content may have changed in between.
  RunRange BodyEnd() {
    RunRange caret;
    caret.Set(doc_->GetBodyRun(), kOffsetInsideEnd, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
    return caret;
  }
  static void PutMarkup(DataObject& data, const std::u16string& markup) {
    // The size is in bytes and includes the closing zero: the 8 characters of <p>y</p> give (8 +
    // 1) * 2 = 18 bytes.
    data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  }
  // The tests compare this number before and after a command; a rise of exactly one shows that the
  // whole command is a single undo step.
  int Steps() { return doc_->GetHistory().StepNumber(); }
  // A CF_HDROP block naming the files, as a file manager offers them.
  static void PutFiles(DataObject& data, const std::vector<std::u16string>& files) {
    DROPFILES header{};
    // The offset from the start of the block to the names, which follow the header directly.
    header.pFiles = sizeof header;
    // Marks the names as 16-bit characters; without it they would be read as single-byte text and
    // end at the first zero byte.
    header.fWide = TRUE;
    std::u16string names;
    // Each name ends with a zero and one more zero closes the list. Two names of 12 characters
    // make 13 + 13 + 1 = 27 characters, so 54 bytes after the header.
    for (const std::u16string& file : files) names += file + u'\0';
    names += u'\0';
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(names.data()), names.size() * 2);
    data.SetBytes(CF_HDROP, bytes.data(), bytes.size());
  }

  std::vector<std::string> messages_;
};

TEST_F(SelectionClipboardTest, DeletingMarkedCellsEmptiesThemAndKeepsTheTable) {
  Open(
      "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr>"
      "<tr><td>g</td><td>h</td><td>i</td></tr></table>");
  KeepSourceLayout();
  std::vector<std::vector<::Run*>> grid(3);
  // Cells are counted in document order, three to a row: cell 5 (f) goes to row 5 / 3 = 1 as its
  // third entry.
  for (int cell = 0; cell < 9; ++cell) grid[cell / 3].push_back(FindTag(TAG_TD, cell));
  // The flags run row by row as well, so entries 0, 1, 3 and 4 mark a, b, d and e. Deletion must
  // empty these four cells and leave their TD elements standing.
  const RunRange range =
      Select(FindTag(TAG_TABLE, 0), new MarkedCells(grid, {true, true, false, true, true, false, false, false, false}));
  const int steps = Steps();
  SelectionClipboard commands(*doc_);
  EXPECT_EQ(commands.DeleteSelection(range, false, false), 1);
  EXPECT_EQ(Body(),
            "<table><tr><td></td><td></td><td>c</td></tr><tr><td></td><td></td><td>f</td></tr>"
            "<tr><td>g</td><td>h</td><td>i</td></tr></table>");
  // Four cells in two rows are emptied, yet the history gains one step only.
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(SelectionClipboardTest, OverlappingSelectedObjectsAreDeletedOnce) {
  // The inner object first, or the one holding it first (whose deletion
  // frees the inner one).
  for (const bool outerFirst : {false, true}) {
    // The page is opened again for each order, as the pass before has deleted its objects.
    Open("<div id=\"outer\"><p>inner</p></div><p>keep</p><span>two</span>");
    KeepSourceLayout();
    ::Run* outer = FindTag(TAG_DIV, 0);
    ::Run* inner = FindTag(TAG_P, 0);
    ::Run* span = FindTag(TAG_SPAN, 0);
    std::vector<::Run*> objects =
        outerFirst ? std::vector<::Run*>{outer, inner, span} : std::vector<::Run*>{inner, outer, span};
    // The state hangs on the paragraph that is to stay, which is not among the objects. That it
    // survives shows the deletion going by the objects' own ranges and not by the range passed in.
    const RunRange range = Select(FindTag(TAG_P, 1), new SelectedObjects(objects));
    const int steps = Steps();
    SelectionClipboard commands(*doc_);
    EXPECT_EQ(commands.DeleteSelection(range, false, false), 1);
    EXPECT_EQ(Body(), "<p>keep</p>");
    EXPECT_EQ(Steps(), steps + 1);
  }
}

TEST_F(SelectionClipboardTest, CutOfMarkedRowsCopiesThemAndDeletesTheRowsInOneStep) {
  Open("<table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>");
  KeepSourceLayout();
  ::Run* table = FindTag(TAG_TABLE, 0);
  std::vector<::Run*> rows;
  for (int n = 0; n < 3; ++n) rows.push_back(FindTag(TAG_TR, n));
  auto* marked = new MarkedRows(*doc_, rows);
  // The parent is read now, while the rows are linked; after the cut there is no row left to ask.
  marked->SetParent(rows[0]->parent);
  const RunRange range = Select(table, marked);
  const int steps = Steps();
  SelectionClipboard commands(*doc_);
  EXPECT_EQ(commands.Cut(range, false), 1);
  EXPECT_EQ(Body(), "<table><tr><td>d</td></tr></table>");
  // The selection's deletion opens and commits a range edit of its own. It has to merge into the
  // cut's step and not be recorded beside it.
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(doc_->GetUndoDescriptor()->GetOpcode(), 22);
  // Read back from the clipboard itself, so the check covers what another program would receive.
  std::unique_ptr<DataObject> clipboard = DataObject::FromClipboard({GetClipboardFormats().markupUnicode});
  const std::string bytes = clipboard->GetBytes(GetClipboardFormats().markupUnicode);
  // The bytes are copied into 16-bit characters with memcpy, as a byte string promises no
  // alignment for them.
  std::u16string markup(bytes.size() / 2, u'\0');
  std::memcpy(markup.data(), bytes.data(), markup.size() * 2);
  // The clipboard may return the closing zero and more bytes behind it, so the text is cut at the
  // first zero. The copy must hold all three rows inside a table, although they are deleted from
  // the page by the same command.
  EXPECT_EQ(pl::ToUtf8(markup.substr(0, markup.find(u'\0'))),
            "<table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></table>");
}

TEST_F(SelectionClipboardTest, DeletingEveryAreaOfAMapRemovesTheMapAndTheImagesUsemap) {
  Open("<p><img src=\"a.gif\" usemap=\"#m\"></p><map name=\"m\"><area href=\"x.html\"></map>");
  KeepSourceLayout();
  // The range covers the image only, while the map stands elsewhere in the body. Both change: the
  // MAP goes with its area, and the image loses the usemap attribute that would point to nothing.
  const RunRange range = Select(FindTag(TAG_IMG, 0), new AllAreas(FindTag(TAG_MAP, 0)));
  const int steps = Steps();
  SelectionClipboard commands(*doc_);
  EXPECT_EQ(commands.DeleteSelection(range, false, false), 1);
  EXPECT_EQ(Body(), "<p><img src=\"a.gif\"></p>");
  // Removing the element and the attribute is one step, so a single undo brings back both.
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(SelectionClipboardTest, DropsPassThePasteRoleChecks) {
  Open("<p>x</p>");
  KeepSourceLayout();
  DataObject data;
  PutMarkup(data, u"<p><img src=\"big.png\"></p>");
  RunRange position = BodyEnd();
  // Starts as true so that the false checked after the refused drop can only come from the
  // callback.
  bool told = true;
  const auto notify = [&](bool success) { told = success; };

  // The refusal has to reach the caller in two ways, as the returned error and through the
  // callback, and it must leave the page untouched.
  GetFoundationNeighbourServices().getCurrentGroupSettings = &SharedAssetsOnly;
  EXPECT_EQ(DropDataObject(*doc_, position, position, data, 0, nullptr, notify, false), E_FAIL);
  EXPECT_FALSE(told);
  EXPECT_EQ(Body(), "<p>x</p>");

  // The same data is dropped again with nothing changed but the setting, which proves that the
  // setting caused the refusal.
  GetFoundationNeighbourServices().getCurrentGroupSettings = nullptr;
  position = BodyEnd();
  EXPECT_EQ(DropDataObject(*doc_, position, position, data, 0, nullptr, notify, false), S_OK);
  EXPECT_TRUE(told);
  EXPECT_EQ(Body(), "<p>x</p><p><img src=\"big.png\"></p>");
}

TEST_F(SelectionClipboardTest, ASiteFileFromAnotherSiteIsNotDropped) {
  Open("<p>x</p>");
  DataObject data;
  // The last field is the root of the site the file belongs to, and it differs from the root of
  // the opened page.
  DraggedSiteFile file{u"file:///elsewhere/pic.gif", 8, u"file:///elsewhere/"};
  RunRange position = BodyEnd();
  EXPECT_EQ(DropDataObject(*doc_, position, position, data, kDropKindFiles, &file, {}, false), E_FAIL);
  // This refusal is told to the user, in exactly one message. No callback is given here, which the
  // drop has to accept.
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Body(), "<p>x</p>");
}

// What the templates code and the active-content converter were asked.
std::vector<std::string> appliedTemplates;
// What ApplyTemplateHook returns next; the test sets it before each drop.
int templateAnswer = 0;
int ApplyTemplateHook(CorvelDoc*, const CString& path, int) {
  appliedTemplates.push_back(pl::ToUtf8(path.View()));
  return templateAnswer;
}
std::vector<std::string> convertedRanges;
bool converterOwnsDocument = false;
CorvelDoc* scriptCurrent = nullptr;
CorvelDoc* currentWhileConverting = nullptr;
bool ConverterDocument(CorvelDoc*) { return converterOwnsDocument; }
// Notes the markup of the range it is given and which document the scripts see as current at that
// moment. It changes nothing, so the page shows the plain result of the drop.
void ConvertActiveContent(CorvelDoc* doc, const RunRange& range, int) {
  CString text;
  WriteRangeToText(*doc, range, text, 10, 0, kWriteModeSource, nullptr);
  convertedRanges.push_back(pl::ToUtf8(text.View()));
  currentWhileConverting = scriptCurrent;
}
// Returns the document that was current before, so that a caller can put it back when done.
CorvelDoc* MakeScriptCurrent(CorvelDoc* doc) {
  CorvelDoc* previous = scriptCurrent;
  scriptCurrent = doc;
  return previous;
}

TEST_F(SelectionClipboardTest, ADroppedTemplateGoesToTheTemplatesCode) {
  Open("<p>x</p>");
  KeepSourceLayout();
  DataObject data;
  // The data names the file by its local path while the site file below names it by URL. The
  // templates code must be handed the first of the two.
  PutFiles(data, {u"Z:\\site\\Templates\\main.dwt"});
  // The site root is taken from the page itself, so the file counts as one of the same site and is
  // not turned away as a foreign one.
  DraggedSiteFile file{u"file:///site/Templates/main.dwt", 8, doc_->GetSiteRootURL(), true, false};
  bool told = true;
  const auto notify = [&](bool success) { told = success; };
  RunRange position = BodyEnd();
  // Without the templates code nothing is applied.
  EXPECT_EQ(DropDataObject(*doc_, position, position, data, kDropKindFiles, &file, notify, false), E_FAIL);
  EXPECT_FALSE(told);

  GetPasteServices().applyTemplateToDocument = &ApplyTemplateHook;
  // The list is global and would keep entries from earlier calls, while the count below has to be
  // exact.
  appliedTemplates.clear();
  // Answers 0 and 4 both count as success and 5 as failure. The callback has to agree with the
  // returned result each time.
  for (const auto& [answer, result] : {std::pair{0, S_OK}, std::pair{4, S_OK}, std::pair{5, E_FAIL}}) {
    templateAnswer = answer;
    position = BodyEnd();
    EXPECT_EQ(DropDataObject(*doc_, position, position, data, kDropKindFiles, &file, notify, false), result);
    EXPECT_EQ(told, result == S_OK);
  }
  // Asserted, not merely expected, because the next line reads the first entry.
  ASSERT_EQ(appliedTemplates.size(), 3u);
  EXPECT_EQ(appliedTemplates[0], "Z:\\site\\Templates\\main.dwt") << "a local path, not a link";
  EXPECT_EQ(Body(), "<p>x</p>") << "the page itself is the templates code's to change";

  // A dropped file the data does not name is not applied.
  DataObject empty;
  position = BodyEnd();
  EXPECT_EQ(DropDataObject(*doc_, position, position, empty, kDropKindFiles, &file, notify, false), E_FAIL);
  // Still three: the failure came before the templates code was asked.
  EXPECT_EQ(appliedTemplates.size(), 3u);
}

// Records the ranges the document says are about to change (which views
// lay out again).
class ChangedRanges : public EditListener {
 public:
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange&, int) override { return 0; }
  int OnRangeWillChange(const RunRange& range, int) override {
    // The range is copied, as the reference is only known to be good during the call. The runs in
    // it are not kept alive; the test just compares their addresses.
    ranges.push_back(range);
    return 0;
  }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }
  std::vector<RunRange> ranges;
};

TEST_F(SelectionClipboardTest, DroppedContentIsConvertedAndItsTableLaidOutAgain) {
  GetPasteServices().convertActiveContentInRange = &ConvertActiveContent;
  GetPasteServices().isActiveContentConverterDocument = &ConverterDocument;
  GetPasteServices().makeScriptCurrentDocument = &MakeScriptCurrent;
  const std::u16string movie = u"<object data=\"m.swf\"></object>";
  // The first pass is an ordinary page, the second one that the converter claims as its own.
  // Content and table layout must come out the same; only the conversion differs.
  for (const bool converters : {false, true}) {
    Open("<table><tr><td>a</td><td>b</td></tr></table>");
    KeepSourceLayout();
    ChangedRanges changes;
    EditListenerNode* node = nullptr;
    // Registered after the page is opened, so that the changes of opening it are not recorded.
    ASSERT_EQ(doc_->AddListener(&changes, 0, &node), S_OK);
    converterOwnsDocument = converters;
    // Global, so the range noted in the first pass would otherwise make the second look converted.
    convertedRanges.clear();
    DataObject data;
    PutMarkup(data, movie);
    // A caret behind the one character of the first cell, which places the object after the a and
    // inside the same cell.
    RunRange position = Between(u"a", 1, u"a", 1);
    ASSERT_EQ(DropDataObject(*doc_, position, position, data, 0, nullptr, {}, false), S_OK);
    EXPECT_EQ(Body(), "<table><tr><td>a<object data=\"m.swf\"></object></td><td>b</td></tr></table>");
    if (converters) {
      EXPECT_TRUE(convertedRanges.empty()) << "the converter's own document is left alone";
    } else {
      ASSERT_EQ(convertedRanges.size(), 1u);
      // The range holds just the dropped object and not the a before it, so markup that stood in
      // the page already is not converted again.
      EXPECT_EQ(convertedRanges[0], "<object data=\"m.swf\"></object>");
      EXPECT_EQ(currentWhileConverting, doc_) << "the page is the scripts' current document meanwhile";
    }
    EXPECT_EQ(scriptCurrent, nullptr) << "and no longer afterwards";
    ::Run* table = FindTag(TAG_TABLE, 0);
    // One drop can report several changed ranges, so any of them will do if it starts and ends on
    // the table element itself. The row and cell alone would not be enough.
    const bool tableChanged = std::any_of(changes.ranges.begin(), changes.ranges.end(), [&](const RunRange& r) {
      return r.start.run == table && r.end.run == table;
    });
    EXPECT_TRUE(tableChanged) << "the table around the drop is laid out again";
    // The listener is a local of this pass and the document holds its address, so it must be
    // removed before the pass ends.
    doc_->RemoveListener(&changes);
  }
}

// The view's file drop, reading the handle as a WM_DROPFILES handler does.
class FileDropView : public IDroppedFilesView {
 public:
  void DropFiles(HDROP files) override {
    // With the index 0xFFFFFFFF the call returns the number of files and fills no buffer.
    const UINT count = DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char16_t name[260];
      // The buffer size counts characters and includes the closing zero, so a name of up to 259
      // characters fits.
      DragQueryFileW(files, i, reinterpret_cast<LPWSTR>(name), 260);
      dropped.push_back(pl::ToUtf8(name));
    }
    // The handle belongs to the view once it is passed in, so the view has to free it after the
    // last query.
    DragFinish(files);
  }
  std::vector<std::string> dropped;
};

TEST_F(SelectionClipboardTest, PastedFilesGoToTheViewWhenNoContentWasPasted) {
  Open("<p>x</p>");
  KeepSourceLayout();
  DataObject files;
  PutFiles(files, {u"/tmp/one.gif", u"/tmp/two.gif"});
  FileDropView view;
  SelectionClipboard commands(*doc_);
  EXPECT_EQ(commands.Paste(BodyEnd(), false, 2, false, &files, nullptr, false), 0) << "no view to take them";
  // The result is 1 although the page stays as it is: handing the files over counts as a
  // successful paste.
  EXPECT_EQ(commands.Paste(BodyEnd(), false, 2, false, &files, &view, false), 1);
  EXPECT_EQ(view.dropped, (std::vector<std::string>{"/tmp/one.gif", "/tmp/two.gif"}));
  EXPECT_EQ(Body(), "<p>x</p>");

  // Content pasted from the same data keeps the files from the view.
  view.dropped.clear();
  // The data object now offers both markup and files. The markup wins, and the files must not be
  // inserted on top of it.
  PutMarkup(files, u"<p>y</p>");
  EXPECT_EQ(commands.Paste(BodyEnd(), false, 2, false, &files, &view, false), 1);
  EXPECT_TRUE(view.dropped.empty());
  EXPECT_EQ(Body(), "<p>x</p><p>y</p>");
}

// A drag that ends without a drop.
DWORD CancelledDrag(const DataObject&, DWORD) { return DROPEFFECT_NONE; }

std::string draggedMarkup;
bool dragRangeKnown = false;
// A drag loop that drops nowhere but notes what a target would see: the markup offered, and
// whether the source document is known during the drag.
DWORD CopyingDrag(const DataObject& data, DWORD allowed) {
  const std::string bytes = data.GetBytes(GetClipboardFormats().markupUnicode);
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  draggedMarkup = pl::ToUtf8(text.substr(0, text.find(u'\0')));
  dragRangeKnown = GetDragSourceDocument() != nullptr;
  // Answers with a copy only if the source allows one; otherwise the result is 0, the same as a
  // cancelled drag.
  return allowed & DROPEFFECT_COPY;
}

TEST_F(SelectionClipboardTest, DragHandsTheMarkupToTheDragLoop) {
  Open("<p>one <b>two</b></p>");
  RunRange range;
  // The span takes in the element itself and not just its text, so the tags are dragged along.
  range.SetRunSpan(FindTag(TAG_B, 0), FindTag(TAG_B, 0));
  EXPECT_EQ(StartDrag(*doc_, range, false, false), E_FAIL);  // no drag loop
  SetDragLoop(&CancelledDrag);
  // A cancelled drag is reported to the caller as a failure, just like a missing drag loop.
  EXPECT_EQ(StartDrag(*doc_, range, false, false), E_FAIL);
  SetDragLoop(&CopyingDrag);
  EXPECT_EQ(StartDrag(*doc_, range, false, false), S_OK);
  EXPECT_EQ(draggedMarkup, "<b>two</b>");
  EXPECT_TRUE(dragRangeKnown);
  // The source document is known only while the loop runs. Left set, it would make a later drop
  // look like one from this page.
  EXPECT_EQ(GetDragSourceDocument(), nullptr);
}

// The user lets go over the end of another page's body.
CorvelDoc* dropTarget = nullptr;
// Performs a real drop from inside the drag loop, so StartDrag is still running and the source
// document is still known while the content is inserted. A failed drop is reported as no effect.
DWORD DropsOnTarget(const DataObject& data, DWORD allowed) {
  RunRange end;
  end.Set(dropTarget->GetBodyRun(), kOffsetInsideEnd, dropTarget->GetBodyRun(), kOffsetInsideEnd, 2);
  return SUCCEEDED(DropDataObject(*dropTarget, end, end, data, 0, nullptr, {}, false)) ? allowed & DROPEFFECT_COPY
                                                                                       : DROPEFFECT_NONE;
}

TEST_F(SelectionClipboardTest, LinksDraggedFromAPageInAnotherFolderStillReachTheirFiles) {
  Open("<p><a href=\"y.html\">y</a></p>");
  KeepSourceLayout();
  // A page of another folder.
  ScratchFolder elsewhere{"drag_source"};
  // Declared after the folder and therefore destroyed before it, so the file outlasts the document
  // opened from it.
  CorvelDoc source;
  ASSERT_TRUE(
      source.OnOpenDocument(elsewhere.Write("from.html", "<html><body><p><a href=\"x.html\">x</a></p></body></html>")));
  ::Run* paragraph = source.GetBodyRun()->FirstChildRaw();
  ASSERT_TRUE(paragraph && paragraph->tag == TAG_P);
  RunRange range;
  range.SetRunSpan(paragraph, paragraph);
  dropTarget = doc_;
  SetDragLoop(&DropsOnTarget);
  ASSERT_EQ(StartDrag(source, range, false, false), S_OK);
  // Left relative, x.html would be looked up in the target's folder after the drop. The dragged
  // link therefore has to name the file under the source page's base URL.
  const std::string absolute = pl::ToUtf8(source.GetBaseURL().View()) + "x.html";
  EXPECT_EQ(Body(), "<p><a href=\"y.html\">y</a></p><p><a href=\"" + absolute + "\">x</a></p>");

  // Within its own page a link stays as it is.
  ::Run* own = FindTag(TAG_P, 0);
  range.SetRunSpan(own, own);
  // Source and target are now the same page, so the relative link still leads to the same file.
  // The paragraph also stays at its old place, since the drag loop answers with a copy.
  ASSERT_EQ(StartDrag(*doc_, range, false, false), S_OK);
  EXPECT_EQ(Body(),
            "<p><a href=\"y.html\">y</a></p><p><a href=\"" + absolute + "\">x</a></p><p><a href=\"y.html\">y</a></p>");
  // Closed by hand, as this document was opened by the test and not by the fixture.
  source.OnCloseDocument();
}

TEST_F(SelectionClipboardTest, RepasteIsOneEditThatKeepsTheContent) {
  Open("<p>one <b>two</b> three</p>");
  KeepSourceLayout();
  RunRange range;
  range.SetRunSpan(FindTag(TAG_B, 0), FindTag(TAG_B, 0));
  const int steps = Steps();
  ASSERT_EQ(RepasteRange(*doc_, range), S_OK);
  EXPECT_EQ(Body(), "<p>one <b>two</b> three</p>");
  // The content reads the same before and after, so the step count is what shows that the range
  // was really replaced, and as one edit.
  EXPECT_EQ(Steps(), steps + 1);
}

}  // namespace
