/*
 * Drives CTreeListView inside real frame windows and checks what users and callers notice: caret,
 * selection, open folders, sorting, clipboard marks, status text, renaming, dragging and tips. The
 * fixture builds frame, view and tree; a test then fills the tree, mostly from one shared list
 * whose row numbers serve as literals in the checks. Actions either call the view's handlers
 * directly or send Qt events to the tree's widget and pump the queued messages before checking.
 * Tests that depend on delays hold a virtual clock and advance it themselves. A derived fixture
 * uses a view that routes the tree's notifications to its handlers, which the rename tests need.
 */
#include "shell/controls/trees/tree_list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/time/clock.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/services/control_services.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/trees/file_type_names.h"

namespace {

// A site's files as the file views show them: the name in column 0, the
// path (the key) in column 1.
class FileTreeView : public CTreeListView {
 public:
  // Column 1 becomes the key column, so remembered selections, open folders and clipboard marks
  // are lists of paths, not names. With firstItemIsOrdinary off, row 0 is treated as a root:
  // selected alone, it does not turn on Cut or Copy.
  FileTreeView() {
    pathSeparator = u"\\";
    SetKeyColumn(1);
    firstItemIsOrdinary = false;
  }
  struct Entry {
    const char16_t* name;
    const char16_t* path;
    int level;
    bool folder;
    // False inserts the row with a null record and sets its name on the tree directly; ItemNamed
    // then cannot find it and Names shows it as "-".
    bool record = true;
  };
  // Entries are listed parent first, each child one level deeper, and rows end up in that order.
  // The column widths matter to the click helpers: x 60 lies in column 0 (0 to 119) and x 180 in
  // column 1 (120 to 319).
  void Fill(const std::vector<Entry>& entries) {
    const int widths[2] = {120, 200};
    Tree()->SendMessage(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
    for (const Entry& e : entries) {
      TreeItemRecord* record = nullptr;
      if (e.record) {
        record = new TreeItemRecord;
        record->name = e.name;
        record->folder = e.folder;
        // The round size makes totals easy to check: two selected files must add up to 2000 bytes.
        record->size = e.folder ? 0 : 1000;
      }
      const int item = InsertItem(record, e.level, -1, {CString(e.path)}, false, false);
      if (!record) Tree()->SetItemText(item, e.name);
    }
  }
  // Empties the tree as a refill does: records first.
  void Empty() {
    // Records are reached through their rows, so they have to go while the rows still exist.
    DeleteAllItemData();
    Tree()->DeleteItem(-1);
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    for (int i = 0; i < Tree()->GetCount(); ++i) {
      TreeItemRecord* record = RecordOf(i);
      names.push_back(record ? record->name.GetString() : u"-");
    }
    return names;
  }
  // Keeps the text instead of displaying it, so that the status test can compare it.
  void SetStatusText(const CString& text) override { status = text; }
  CString status;
  // Goes through the rows of closed folders too and returns the first match, or -1. Names are
  // compared as written, so the case has to fit.
  int ItemNamed(const char16_t* name) {
    for (int i = 0; i < Tree()->GetCount(); ++i)
      if (RecordOf(i) && RecordOf(i)->name == name) return i;
    return -1;
  }
};

// Many tests use the row numbers of this list: 0 Site, 1 docs, 2 the placeholder, 3 img, 4 a.png,
// 5 b.png, 6 icons, 7 i.png, 8 readme.txt. Adding or moving an entry means changing those numbers
// as well.
const std::vector<FileTreeView::Entry> kSite = {
    {u"Site", u"", 0, true},
    {u"docs", u"docs", 1, true},
    {kTreePlaceholder, u"docs\\@", 2, false},
    {u"img", u"img", 1, true},
    {u"a.png", u"img\\a.png", 2, false},
    {u"b.png", u"img\\b.png", 2, false},
    {u"icons", u"img\\icons", 2, true},
    {u"i.png", u"img\\icons\\i.png", 3, false},
    {u"readme.txt", u"readme.txt", 1, false},
};

class TreeListViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before a window with a Qt widget behind it is created.
    gdi::EnsureGuiApplication();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
    view_ = new FileTreeView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame_, 1));
    view_->MoveWindow(0, 0, 300, 300);
    tree_ = view_->Tree();
  }
  // Destroying the frame destroys its child windows with it, so the view needs no call of its own.
  // A test that swaps the frame must store the new one in frame_.
  void TearDown() override { frame_->DestroyWindow(); }

  // A click on the tree's first row in the column given, as the user makes it.
  void ClickColumn(int column) {
    QWidget* widget = pl::WidgetOf(tree_->m_hWnd);
    // Rows are 16 pixels high, so y 4 falls in the first one; the x values fall in columns 0 and 1
    // at the widths set by Fill.
    const QPointF at(column == 0 ? 60 : 180, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    // Handles what the click left in the message queue, so that the caller sees its full effect.
    PumpUntilIdle();
  }

  CFrameWnd* frame_ = nullptr;
  FileTreeView* view_ = nullptr;
  CSftTree* tree_ = nullptr;
};

TEST_F(TreeListViewTest, APlaceholderIsNoChildAndARefillMovesTheCaretOffIt) {
  view_->Fill(kSite);
  // The only row below docs is the placeholder, which does not count as a child; img has three
  // entries of its own.
  EXPECT_FALSE(view_->HasRealChildren(view_->ItemNamed(u"docs")));
  EXPECT_TRUE(view_->HasRealChildren(view_->ItemNamed(u"img")));
  // The root is opened first, so that docs and its placeholder are visible when the caret is put
  // there.
  view_->ToggleExpand(0, 0, 0);
  view_->ToggleExpand(view_->ItemNamed(u"docs"), 0, 0);
  tree_->SetCaretIndex(2);  // on the placeholder
  view_->SaveSelection();
  view_->Empty();
  view_->Fill(kSite);
  // Folders are opened again before the selection is restored, in the order a refill uses: what
  // was selected may lie inside them.
  view_->ExpandRemembered();
  view_->RestoreSelection();
  // Row 2 holds a placeholder again after the refill, yet the caret is expected on its parent, row
  // 1.
  EXPECT_EQ(tree_->GetCaretIndex(), view_->ItemNamed(u"docs"));
}

TEST_F(TreeListViewTest, SortingKeepsFoldersFirstAndItemsWithoutRecordsAtTheEnd) {
  view_->Fill({{u"b-dir", u"b-dir", 0, true},
               {u"c.txt", u"c.txt", 0, false},
               {u"loose", u"loose", 0, false, false},
               {u"A-dir", u"A-dir", 0, true},
               {u"a.txt", u"a.txt", 0, false}});
  // Sorting starts on column 1, so that the first click on column 0 counts as a change of column
  // and not as a reversal.
  view_->SetSortColumn(1);
  ClickColumn(0);  // another column: ascending
  // OnColumnClick takes no argument, so the mouse click before it is what tells the view which
  // column is meant.
  view_->OnColumnClick();
  EXPECT_FALSE(view_->IsSortDescending());
  EXPECT_EQ(view_->Names(), (std::vector<std::u16string>{u"A-dir", u"b-dir", u"a.txt", u"c.txt", u"-"}));
  ClickColumn(0);  // the sort column again: reversed
  view_->OnColumnClick();
  EXPECT_TRUE(view_->IsSortDescending());
  // Folders stay ahead of files and only the names within each group turn round, while the row
  // without a record moves from the end to the front.
  EXPECT_EQ(view_->Names(), (std::vector<std::u16string>{u"-", u"b-dir", u"A-dir", u"c.txt", u"a.txt"}));
  ClickColumn(1);
  view_->OnColumnClick();
  // A change of column goes back to ascending, although the previous order was descending.
  EXPECT_EQ(view_->GetSortColumn(), 1);
  EXPECT_FALSE(view_->IsSortDescending());
}

TEST_F(TreeListViewTest, RestoringAPartlyGoneSelectionSelectsTheRest) {
  view_->Fill(kSite);
  view_->ToggleExpand(view_->ItemNamed(u"img"), 0, 0);
  // Two rows are selected, one inside img and one at the top level, so that exactly one of them
  // can vanish in the refill.
  tree_->SelectItem(view_->ItemNamed(u"b.png"), TRUE);
  tree_->SelectItem(view_->ItemNamed(u"readme.txt"), TRUE);
  view_->SaveSelection();
  view_->Empty();
  std::vector<FileTreeView::Entry> fewer = kSite;
  // Index 5 is b.png; the rows after it move up, so readme.txt goes from 8 to 7. It can be found
  // again by key but not by its old row number.
  fewer.erase(fewer.begin() + 5);  // b.png is gone
  view_->Fill(fewer);
  view_->ExpandRemembered();
  // The scroll position is set between the refill and the restore, to show that selecting
  // readme.txt does not scroll the tree away from row 3.
  tree_->SendMessage(kTreeKitSetFirstVisible, 3);
  view_->RestoreSelection();
  std::vector<int> selected;
  // Has to be an ASSERT, because the next check reads selected[0], which an empty list does not
  // have.
  ASSERT_EQ(view_->GetSelectedItems(selected), 1);
  EXPECT_EQ(selected[0], view_->ItemNamed(u"readme.txt"));
  EXPECT_EQ(tree_->SendMessage(kTreeKitGetFirstVisible), 3);  // the earlier first visible item stays in view
}

TEST_F(TreeListViewTest, SelectingByPathAnswersAllSomeOrNone) {
  view_->Fill(kSite);
  // The answer is 2 when every path is found, 1 when some are and 0 when none is. The caret goes
  // to the first path found: b.png at row 5 in the first case, where README.TXT also matches in
  // spite of its case, and i.png at row 7 in the second. With nothing found it is at row 0.
  struct Case {
    std::vector<CString> paths;
    int answer;
    int caret;
    size_t failures;
  } cases[] = {
      {{u"img\\b.png", u"README.TXT"}, 2, 5, 0},
      {{u"img\\icons\\i.png", u"nowhere\\x.png"}, 1, 7, 1},
      {{u"gone.txt"}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so that its size counts the failures of this call alone.
    std::vector<CString> failures;
    EXPECT_EQ(view_->SelectItemsByPath(c.paths, &failures, 1), c.answer);
    EXPECT_EQ(tree_->GetCaretIndex(), c.caret);
    EXPECT_EQ(failures.size(), c.failures);
  }
}

TEST_F(TreeListViewTest, OpenFoldersAreRememberedByKey) {
  view_->Fill(kSite);
  // Row numbers can be kept across toggles, since closing a folder hides its rows but does not
  // remove them.
  const int img = view_->ItemNamed(u"img"), icons = view_->ItemNamed(u"icons");
  view_->ToggleExpand(img, 0, 0);
  view_->ToggleExpand(icons, 0, 0);
  view_->ToggleExpand(img, 0, 0);  // closed, its open sub-folder kept in mind
  EXPECT_FALSE(tree_->IsExpanded(img));
  view_->ToggleExpand(img, 0, 0);
  // Only img was toggled here; icons is open again because its key was remembered while its parent
  // was closed.
  EXPECT_TRUE(tree_->IsExpanded(icons));
  std::vector<CString> keys;
  view_->GetExpandedKeys(keys);
  // A parent's path is the beginning of its children's paths and so is shorter, which puts each
  // parent ahead of what lies in it. The root was not opened, so its empty key is absent.
  EXPECT_EQ(keys, (std::vector<CString>{u"img", u"img\\icons"}));  // shorter keys first
  // An empty list closes whatever is open, as the loop over all rows checks.
  view_->SetExpandedKeys({});
  for (int i = 0; i < tree_->GetCount(); ++i) EXPECT_FALSE(tree_->IsExpanded(i)) << i;
}

TEST_F(TreeListViewTest, WholeSubtreesOpenAndCloseSkippingFlaggedFolders) {
  view_->Fill(kSite);
  const int img = view_->ItemNamed(u"img"), icons = view_->ItemNamed(u"icons"), docs = view_->ItemNamed(u"docs");
  // Lists the open rows by number, so one comparison shows both what opened and what stayed
  // closed.
  auto open = [&] {
    std::vector<int> items;
    for (int i = 0; i < tree_->GetCount(); ++i)
      if (tree_->IsExpanded(i)) items.push_back(i);
    return items;
  };
  EXPECT_EQ(view_->ExpandAll(0), 0);
  // docs counts as open although it holds nothing but a placeholder.
  EXPECT_EQ(open(), (std::vector<int>{0, docs, img, icons}));
  EXPECT_EQ(view_->CollapseAll(0), 0);
  EXPECT_EQ(open(), std::vector<int>{});
  // The flag sits in the record and stays set for the rest of the test, which the last check
  // relies on.
  view_->RecordOf(icons)->skip = true;
  tree_->SelectItem(img, TRUE);
  tree_->SelectItem(icons, TRUE);
  // With true as the last argument, flagged folders are passed over: img opens and icons stays
  // closed.
  EXPECT_EQ(view_->ExpandSubtree(img, 0, true), 0);
  EXPECT_EQ(open(), (std::vector<int>{img}));  // the flagged folder is not entered
  EXPECT_FALSE(tree_->IsSelected(icons));      // and everything below is deselected
  view_->CollapseAll(img);
  // Row -1 stands for all rows, so this clears the selection.
  tree_->SelectItem(-1, FALSE);
  tree_->SelectItem(0, TRUE);  // the root, which is no ordinary item here
  EXPECT_EQ(view_->ExpandSelectedSubtrees(0, false), 0);
  // icons still carries its flag but opens here, because the last argument was false: the flag
  // counts only when the caller asks for it.
  EXPECT_EQ(open(), (std::vector<int>{0, docs, img, icons}));
}

// Files with pictures: folders open 20 and closed 21, files 30.
class PictureView : public FileTreeView {
 public:
  int GetOpenFolderImage() override { return 20; }
  int GetClosedFolderImage() override { return 21; }
  int GetItemImage(int) override { return 30; }
};

TEST_F(TreeListViewTest, CutItemsShowTheCutPicturesUntilUnmarked) {
  // This test needs a PictureView, so it replaces the fixture's window. The new frame goes into
  // frame_ for TearDown to destroy; view_ and tree_ still point at the old window's objects, which
  // is why the test uses its own view and tree throughout.
  frame_->DestroyWindow();
  frame_ = new CFrameWnd;
  ASSERT_TRUE(frame_->Create(nullptr, u"files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
  auto* view = new PictureView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame_, 1));
  CSftTree* tree = view->Tree();
  view->Fill(kSite);
  for (int i = 0; i < tree->GetCount(); ++i) {
    // Fill sets no pictures, so record and tree are given the same one here. Folders get 21, the
    // closed picture, because nothing has been opened yet.
    view->RecordOf(i)->imageId = view->RecordOf(i)->folder ? 21 : 30;
    tree->SendMessage(kTreeKitSetImage, static_cast<WPARAM>(i), view->RecordOf(i)->imageId);
  }
  view->ToggleExpand(0, 0, 0);
  const int docs = view->ItemNamed(u"docs"), img = view->ItemNamed(u"img"), readme = view->ItemNamed(u"readme.txt");
  view->ToggleExpand(img, 0, 0);
  EXPECT_EQ(tree->SendMessage(kTreeKitGetImage, static_cast<WPARAM>(img)), 20);  // opened: the open picture
  // A closed folder, an open folder and a file are cut together, since each kind has its own cut
  // picture.
  for (int item : {docs, img, readme}) tree->SelectItem(item, TRUE);
  view->OnEditCut();
  EXPECT_TRUE(view->clipboardCut);
  EXPECT_FALSE(view->clipboardCopy);
  auto image = [&](int item) { return tree->SendMessage(kTreeKitGetImage, static_cast<WPARAM>(item)); };
  EXPECT_EQ(image(docs), 6175);    // a closed folder
  EXPECT_EQ(image(img), 6204);     // an open one
  EXPECT_EQ(image(readme), 6183);  // a file
  view->UnmarkClipboardItems(true, true);
  EXPECT_EQ(image(docs), 21);
  // img goes back to 20, the picture for its present open state, and not to the 21 it was given at
  // the start.
  EXPECT_EQ(image(img), 20);
  EXPECT_EQ(image(readme), 30);
  EXPECT_TRUE(view->clipboardKeys.empty());
  EXPECT_FALSE(view->clipboardCut);

  // The keys of the selection: the root's even without a record, hidden items not.
  tree->SelectItem(-1, FALSE);
  // icons was never opened, so i.png is hidden and its key is left out. The root's key is the
  // empty path it was filled with.
  for (int item : {0, view->ItemNamed(u"i.png"), readme}) tree->SelectItem(item, TRUE);
  std::vector<CString> keys;
  view->GetSelectedKeys(keys);
  EXPECT_EQ(keys, (std::vector<CString>{u"", u"readme.txt"}));

  // The scroll position around a refill, unless frozen.
  tree->SendMessage(kTreeKitSetScroll, 3);
  view->SaveScroll();
  tree->SendMessage(kTreeKitSetScroll, 0);
  // Puts back the 3 that was saved, over the 0 set in between.
  view->RestoreScroll();
  EXPECT_EQ(tree->SendMessage(kTreeKitGetScroll), 3);
  // While the state is frozen RestoreScroll leaves the position alone, so the 0 set next has to
  // remain.
  view->SetStateFrozen(true);
  tree->SendMessage(kTreeKitSetScroll, 0);
  view->RestoreScroll();
  EXPECT_EQ(tree->SendMessage(kTreeKitGetScroll), 0);
}

TEST_F(TreeListViewTest, FindingByPathIgnoresCaseAndOpensTheParents) {
  view_->Fill(kSite);
  // Both folders start closed; the search alone has to open img and then icons on the way to row
  // 7.
  EXPECT_EQ(view_->FindItemByPath(u"IMG\\ICONS\\I.PNG", 1, 0), 7);
  EXPECT_TRUE(tree_->IsExpanded(view_->ItemNamed(u"img")));
  EXPECT_TRUE(tree_->IsExpanded(view_->ItemNamed(u"icons")));
  // The root's key is the empty path, so an empty search finds row 0. A path that is not there
  // gives -1, not the nearest parent.
  EXPECT_EQ(view_->FindItemByPath(u"", 1, 0), 0);
  EXPECT_EQ(view_->FindItemByPath(u"img\\none.png", 1, 0), -1);
}

// The state a command's element was given.
class CommandState : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on; }
  // Starts at -1, which is neither TRUE nor FALSE. As it differs from 0, a case that expects the
  // command to be off passes only after a real Enable(FALSE).
  BOOL enabled = -1;
};

TEST_F(TreeListViewTest, CutAndCopyAreOffWithOnlyTheFirstItemSelected) {
  view_->Fill(kSite);
  // The root alone or no selection turns the commands off; the root together with img, or
  // readme.txt alone, leaves them on.
  struct Case {
    std::vector<int> selected;
    bool cutCopy;
  } cases[] = {{{0}, false}, {{}, false}, {{0, 3}, true}, {{8}, true}};
  for (const Case& c : cases) {
    // Clears the rows of the previous case, which would otherwise add to this one.
    tree_->SelectItem(-1, FALSE);
    for (int item : c.selected) tree_->SelectItem(item, TRUE);
    CommandState state;
    view_->OnUpdateCutCopy(&state);
    EXPECT_EQ(state.enabled != 0, c.cutCopy) << c.selected.size();
  }
  // Copy marks the selected items' keys for a later paste.
  tree_->Expand(0, TRUE);
  tree_->SelectItem(-1, FALSE);
  tree_->SelectItem(8, TRUE);
  view_->OnEditCopy();
  EXPECT_EQ(view_->clipboardKeys, (std::vector<CString>{u"readme.txt"}));
  CommandState paste;
  // Paste becomes available through the marks that Copy has just left.
  view_->OnUpdatePaste(&paste);
  EXPECT_TRUE(paste.enabled);
  view_->UnmarkClipboardItems(true, true);
  EXPECT_TRUE(view_->clipboardKeys.empty());
}

TEST_F(TreeListViewTest, TheStatusTextCountsTheSelectedFilesAndTheirSize) {
  pl::ScratchFolder scratch("ql-tree-status");
  // The format takes the number of files first and then a 64-bit byte total, so the view must pass
  // its values in that order and at those sizes.
  scratch.Write("strings.rc", "STRINGTABLE BEGIN 7146 \"%d shown, %I64u bytes\" END\n");
  const HINSTANCE library = pl::LoadResourceLibrary(pl::FromNative(scratch / "strings.rc").c_str());
  ASSERT_NE(library, nullptr);
  // The resource handle belongs to the whole program, so the old one is kept here and put back
  // after the cases.
  const HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(library);
  pl::InstallStringResourceLoader();
  view_->Fill(kSite);
  tree_->Expand(0, TRUE);
  // Folders are not counted: img, a.png and readme.txt give 2 files and 2000 bytes, with a.png
  // counted although img is closed. Folders alone give a single space, while an empty selection
  // gives the text with zeros.
  struct Case {
    std::vector<int> selected;
    const char16_t* status;
  } cases[] = {
      {{}, u"0 shown, 0 bytes"},
      {{1, 3}, u" "},  // folders only
      {{8}, u"1 shown, 1000 bytes"},
      {{3, 4, 8}, u"2 shown, 2000 bytes"},  // 4 lies in a closed folder
  };
  for (const Case& c : cases) {
    tree_->SelectItem(-1, FALSE);
    for (int item : c.selected) tree_->SelectItem(item, TRUE);
    view_->UpdateStatusText(1);
    EXPECT_EQ(view_->status, CString(c.status)) << c.selected.size();
  }
  AfxSetResourceHandle(before);
  view_->SelectAll();
  // SelectAll takes in the root and the rows hidden in closed folders, so both counts agree.
  EXPECT_EQ(tree_->GetSelectedCount(), tree_->GetCount());
  tree_->SelectItem(-1, FALSE);
  // With nothing selected, EnsureSelection falls back on the first row.
  view_->EnsureSelection();
  EXPECT_TRUE(tree_->IsSelected(0));
}

// A key pressed on the tree as the toolkit delivers it.
void PressOn(HWND tree, int qtKey) {
  QWidget* widget = pl::WidgetOf(tree);
  // The event carries a key code but no text, so the tree has only the code to work from.
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  PumpUntilIdle();
}

TEST_F(TreeListViewTest, TypeAheadSearchesTheKeysOfOneSequence) {
  // Set up before the first key, so that the pauses between keys are exactly those given in the
  // steps.
  pl::VirtualClock clock;
  view_->Fill({{u"Site", u"", 0, true},
               {u"alpha", u"alpha", 1, false},
               {u"able", u"able", 1, false},
               {u"ace", u"ace", 1, false},
               {u"azure", u"azure", 1, false},
               {u"beta", u"beta", 1, false}});
  tree_->Expand(0, TRUE);
  tree_->SetFocus();
  // Each step starts from the caret the previous one left. The fourth shows the search wrapping
  // round: from beta, the last row, A goes on to alpha. The last two show that a sequence is timed
  // from its first key: A, B at 300 ms and E at 600 ms come no more than 300 ms apart, yet E
  // starts anew.
  struct Step {
    ULONGLONG after;  // ms since the previous key
    int key;
    const char16_t* selected;
  } steps[] = {
      {1000, Qt::Key_A, u"able"},  // the first match after the caret
      {100, Qt::Key_C, u"ace"},    // "AC"
      {1000, Qt::Key_B, u"beta"},  // a new sequence
      {1000, Qt::Key_A, u"alpha"},
      {100, Qt::Key_D, u"ace"},  // no "AD": the partial match whose next letter is the largest below D
      {1000, Qt::Key_A, u"azure"},
      {300, Qt::Key_B, u"able"},  // "AB"
      {300, Qt::Key_E, u"beta"},  // 600 ms after the first key: "E" alone, and B is the largest below it
  };
  // The caret starts on alpha, so the first A must move on to able and not stay on the row that
  // already matches.
  tree_->SetCaretIndex(1);
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.key << " after " << s.after);
    pl::VirtualClock::AdvanceTime(s.after);
    PressOn(tree_->m_hWnd, s.key);
    EXPECT_EQ(tree_->GetCaretIndex(), view_->ItemNamed(s.selected));
    EXPECT_TRUE(tree_->IsSelected(view_->ItemNamed(s.selected)));
    // Each find replaces the selection instead of adding to it.
    EXPECT_EQ(tree_->GetSelectedCount(), 1);
  }
  // A sequence longer than the search holds keeps its first 255 keys.
  pl::VirtualClock::AdvanceTime(1000);
  // One millisecond between keys keeps all 300 within 300 ms, a span that the steps above show to
  // be still one sequence. No name starts with Z, and one row must stay selected all the same.
  for (int i = 0; i < 300; ++i) {
    pl::VirtualClock::AdvanceTime(1);
    PressOn(tree_->m_hWnd, Qt::Key_Z);
  }
  EXPECT_EQ(tree_->GetSelectedCount(), 1);
}

TEST_F(TreeListViewTest, ArrowsSelectOpenAndClose) {
  view_->Fill(kSite);
  tree_->Expand(0, TRUE);
  tree_->SetFocus();
  tree_->SetCaretIndex(3);  // img
  tree_->SelectItem(3, TRUE);
  // The steps form one walk, each from where the last one ended. Right opens a closed folder and
  // enters an open one; Left goes from a member to its folder and then closes it. With img closed,
  // Down goes from row 3 straight to row 8.
  struct Step {
    int key;
    int caret;
    bool imgOpen;
  } steps[] = {
      {Qt::Key_Right, 3, true},                           // opens
      {Qt::Key_Right, 4, true},                           // goes in
      {Qt::Key_Down, 5, true},  {Qt::Key_Left, 3, true},  // to the parent
      {Qt::Key_Left, 3, false},                           // closes
      {Qt::Key_Down, 8, false},                           // over the hidden members
      {Qt::Key_Up, 3, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    PressOn(tree_->m_hWnd, s.key);
    EXPECT_EQ(tree_->GetCaretIndex(), s.caret);
    EXPECT_TRUE(tree_->IsSelected(s.caret));
    EXPECT_EQ(tree_->IsExpanded(3) != 0, s.imgOpen);
  }
}

// A click of the right button on the tree's row, as the user makes it.
void RightClick(HWND tree, int row) {
  QWidget* widget = pl::WidgetOf(tree);
  // The row is counted among the visible ones, not by item number: row 3 gives y 52, the fourth
  // 16-pixel line.
  const QPointF at(40, row * 16 + 4);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  PumpUntilIdle();
}

// Kept outside the test because the lambda that fills it captures nothing.
std::vector<std::u16string> menusAsked;

TEST_F(TreeListViewTest, ARightClickSelectsAnUnselectedItemAlone) {
  view_->Fill(kSite);
  tree_->Expand(0, TRUE);
  view_->contextMenuName = u"SiteFiles";
  ControlServices services;
  // Notes which menu was asked for and hands back none, so the test can check the request without
  // a menu.
  services.popupMenu = [](const char16_t* name) -> HMENU {
    menusAsked.push_back(name);
    return nullptr;
  };
  InstallControlServices(services);
  tree_->SelectItem(1, TRUE);
  tree_->SelectItem(3, TRUE);
  RightClick(tree_->m_hWnd, 1);  // docs, selected: the selection stays
  EXPECT_EQ(tree_->GetSelectedCount(), 2);
  EXPECT_EQ(view_->LastContextItem(), 1);
  RightClick(tree_->m_hWnd, 3);  // readme.txt (the fourth row), not selected: alone
  std::vector<int> selected;
  ASSERT_EQ(view_->GetSelectedItems(selected), 1);
  EXPECT_EQ(selected[0], 8);
  EXPECT_EQ(tree_->GetCaretIndex(), 8);
  // Both clicks ask for the menu by the view's contextMenuName, whether or not the selection
  // changed.
  EXPECT_EQ(menusAsked, (std::vector<std::u16string>{u"SiteFiles", u"SiteFiles"}));
  // Takes the test's services out again, so that later tests do not run with them.
  ResetControlServices();
}

TEST_F(TreeListViewTest, AFolderHeldUnderADragOpensAndClosesAgain) {
  pl::VirtualClock clock;
  view_->Fill(kSite);
  tree_->Expand(0, TRUE);  // rows: Site, docs, img, readme.txt
  // SetCursorPos wants screen coordinates, so the point in the tree is converted first. OnDragOver
  // has no argument and goes by where the cursor is.
  auto overRow = [&](int row) {
    POINT at{40, row * 16 + 4};
    tree_->ClientToScreen(&at);
    SetCursorPos(at.x, at.y);
    view_->OnDragOver();
  };
  const int img = view_->ItemNamed(u"img");
  // The dragged item is readme.txt: the caret is on it and the cursor is placed over its row
  // before the drag begins.
  tree_->SetCaretIndex(8);
  POINT start{40, 3 * 16 + 4};
  tree_->ClientToScreen(&start);
  SetCursorPos(start.x, start.y);
  view_->OnBeginDrag();
  // The first call over img starts the hold. After 400 ms it is still short of 480; the next 200
  // bring it to 600 and the folder opens.
  overRow(2);
  EXPECT_EQ(view_->GetDropHighlight(), img);
  pl::VirtualClock::AdvanceTime(400);
  overRow(2);
  EXPECT_FALSE(tree_->IsExpanded(img));  // not yet
  pl::VirtualClock::AdvanceTime(200);
  overRow(2);
  EXPECT_TRUE(tree_->IsExpanded(img));  // held past 480 ms: open
  // With img open the rows are Site, docs, img, a.png and so on, so row 3 is no longer readme.txt.
  overRow(3);                           // a.png, inside it: it stays open
  EXPECT_TRUE(tree_->IsExpanded(img));
  overRow(1);  // docs, outside it: closed again
  EXPECT_FALSE(tree_->IsExpanded(img));
  // Coming back starts a new hold; the time spent over img before does not count.
  overRow(2);
  pl::VirtualClock::AdvanceTime(600);
  overRow(2);
  EXPECT_TRUE(tree_->IsExpanded(img));
  // Leaving the tree closes a folder the drag opened, just as moving to a row outside it does.
  SetCursorPos(-500, -500);  // off the tree
  view_->OnDragOver();
  EXPECT_FALSE(tree_->IsExpanded(img));
}

// A file view that binds the tree's click notifications as subclasses do.
class RenamingView : public FileTreeView {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A control's notification carries its id in the low word, the code in the high word and its
    // window in lParam. Both id and window must fit the tree; all else goes to the base class.
    if (LOWORD(wParam) != 100 || reinterpret_cast<HWND>(lParam) != Tree()->m_hWnd)
      return FileTreeView::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
      case kTreeKitSelectionChanged: NotePlainClick(); break;
      case kTreeKitSelectionDone: OnSelectionDone(); break;
      case kTreeKitButtonDown: OnButtonDown(); break;
      case kTreeKitButtonUp: OnButtonUp(); break;
      case kTreeKitFocusClick: OnFocusClick(); break;
      // The box and the double click share one action, which works on the caret's item, so the
      // caret must already be on the row that was clicked.
      case kTreeKitToggle:
      case kTreeKitDoubleClick: ToggleExpandCaret(); break;
    }
    return TRUE;
  }
};

class RenameTest : public TreeListViewTest {
 protected:
  // Repeats the base set-up instead of calling it, because the view has to be a RenamingView from
  // the start. The same members are filled, so the base TearDown still fits.
  void SetUp() override {
    gdi::EnsureGuiApplication();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
    view_ = new RenamingView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame_, 1));
    tree_ = view_->Tree();
    view_->Fill(kSite);
    // Only column 0 is made editable; the case with a click in column 1 depends on that.
    const TreeKitColumn name{120, 0, kTreeKitColumnEditable, 0};
    tree_->SendMessage(kTreeKitSetColumn, 0, reinterpret_cast<LPARAM>(&name));
    tree_->Expand(0, TRUE);  // rows: Site, docs, img, readme.txt
  }
  // A left click on a row in column 0 (or 1), with the modifiers held.
  void Click(int row, int column = 0, Qt::KeyboardModifiers held = Qt::NoModifier) {
    QWidget* widget = pl::WidgetOf(tree_->m_hWnd);
    // Shift is pressed as a key of its own too, so the keyboard state agrees with the modifiers in
    // the mouse events.
    if (held & Qt::ShiftModifier) {
      QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, held);
      QApplication::sendEvent(widget, &shift);
    }
    const QPointF at(column == 0 ? 60 : 180, row * 16 + 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, held);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, held);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
    // Shift is let go only after the click's messages are handled; otherwise they would find the
    // key already up. Left down, it would carry over into later clicks.
    if (held & Qt::ShiftModifier) {
      QKeyEvent shift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
      QApplication::sendEvent(widget, &shift);
      PumpUntilIdle();
    }
  }
  // One second outlasts the 250 ms rename delay and keeps the next click from pairing with the
  // last one as a double click.
  void Later() {
    pl::VirtualClock::AdvanceTime(1000);
    PumpUntilIdle();
  }
  // As a member it is constructed before SetUp runs, so the window's whole life is spent on
  // virtual time.
  pl::VirtualClock clock_;
};

TEST_F(RenameTest, ASlowSecondPlainClickOnASelectedItemRenamesIt) {
  tree_->SetFocus();
  PumpUntilIdle();
  // The first click merely selects; the item has to be selected already for a click to rename it.
  Click(3);  // readme.txt: selected
  EXPECT_EQ(view_->Editor(), nullptr);
  Later();
  // No Later follows, so the rename delay has to run out within the pumping that Click does.
  Click(3);  // again, slowly: renamed 250 ms later
  ASSERT_NE(view_->Editor(), nullptr);
  CString text;
  view_->Editor()->GetWindowText(text);
  EXPECT_EQ(text, CString(u"readme.txt"));
  view_->EndInPlaceEdit();
  EXPECT_EQ(view_->Editor(), nullptr);
  // Ending the edit must hand the focus back to the tree, or the next key would go elsewhere.
  EXPECT_EQ(::GetFocus(), tree_->m_hWnd);
}

TEST_F(RenameTest, NoRenameForDoubleClicksModifiersTheRootOtherColumnsOrAFocusClick) {
  tree_->SetFocus();
  PumpUntilIdle();
  controls_test::ParentWindow elsewhere;  // another window to take the focus
  // Each case clicks the same spot twice, and none may open the editor. The double click in the
  // first case also opens img, so row 3 in the fourth case is a.png.
  struct Case {
    const char* name;
    int row, column;
    Qt::KeyboardModifiers held;
    bool later;  // the second click comes well after the first
    bool unfocus;
  } cases[] = {
      {"double click", 2, 0, Qt::NoModifier, false, false},
      {"Shift-click", 1, 0, Qt::ShiftModifier, true, false},
      {"the root", 0, 0, Qt::NoModifier, true, false},
      {"a column that is not editable", 3, 1, Qt::NoModifier, true, false},
      {"a click that gives the tree the focus", 2, 0, Qt::NoModifier, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Separates this case's first click from the last click of the case before.
    Later();
    Click(c.row, c.column, c.held);
    if (c.later) Later();
    if (c.unfocus) {
      ::SetFocus(elsewhere.m_hWnd);
      PumpUntilIdle();
      // Makes sure the focus has really left; without that the second click would not be the one
      // that brings it back.
      ASSERT_NE(::GetFocus(), tree_->m_hWnd);
    }
    Click(c.row, c.column, c.held);
    EXPECT_EQ(view_->Editor(), nullptr);
    // If a case fails and leaves an editor open, this closes it so that the following cases start
    // clean.
    view_->CancelInPlaceEdit();
    tree_->SetFocus();
    PumpUntilIdle();
  }
}

TEST_F(RenameTest, ABoxClickOrADoubleClickOpensAndClosesTheItem) {
  tree_->SetFocus();
  const int docs = view_->ItemNamed(u"docs"), img = view_->ItemNamed(u"img");
  QWidget* widget = pl::WidgetOf(tree_->m_hWnd);
  // y 24 is the middle of the second row (16 to 31), and x 22 hits the box to the left of the
  // name.
  const QPointF box(22, 16 + 8);  // docs' box
  QMouseEvent press(QEvent::MouseButtonPress, box, widget->mapToGlobal(box), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, box, widget->mapToGlobal(box), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  PumpUntilIdle();
  EXPECT_TRUE(tree_->IsExpanded(docs));
  // The box click moves the caret as well, which ToggleExpandCaret needs in order to open docs and
  // not another item.
  EXPECT_EQ(tree_->GetCaretIndex(), docs);
  Later();
  Click(3);  // img is the fourth row now, below docs' placeholder
  // Follows without a pause, so the two clicks make a double click: the folder opens and no rename
  // starts.
  Click(3);  // a double click
  EXPECT_TRUE(tree_->IsExpanded(img));
  EXPECT_EQ(view_->Editor(), nullptr);
}

TEST_F(RenameTest, F2RenamesAndCharactersNeverReachTheTree) {
  tree_->SetFocus();
  Click(3);
  QWidget* widget = pl::WidgetOf(tree_->m_hWnd);
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QApplication::sendEvent(widget, &f2);
  MSG msg;
  // Each queued message is offered to PreTranslateMessage first and dispatched only if nobody took
  // it, which gives the view its chance at F2.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) ::DispatchMessageW(&msg);
  ASSERT_NE(view_->Editor(), nullptr);
  view_->CancelInPlaceEdit();
  MSG typed{tree_->m_hWnd, WM_CHAR, u'r', 1, 0, {0, 0}};
  // TRUE means the message is used up, so a typed character is not dispatched to the tree.
  EXPECT_TRUE(view_->PreTranslateMessage(&typed));
}

class TipView : public FileTreeView {
 public:
  // ShowTip returns at once unless this answers true.
  bool ShowsTips() override { return true; }
};

TEST(TreeListViewTip, ShownOnlyForACellThatCutsItsTextOffAndGoneOnceTheCursorLeaves) {
  pl::VirtualClock clock;
  gdi::EnsureGuiApplication();
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, u"files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
  auto* view = new TipView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame, 1));
  view->Fill(kSite);
  // Must come after Fill, which sets 120. At 60 pixels the name column leaves readme.txt just 27
  // beside its indent, while x 100 now lies in the path column.
  const int widths[2] = {60, 200};
  view->Tree()->SendMessage(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  view->Tree()->Expand(0, TRUE);  // rows: Site, docs, img, readme.txt
  auto hoverAt = [&](int x, int row) {
    POINT at{x, row * 16 + 5};
    view->Tree()->ClientToScreen(&at);
    SetCursorPos(at.x, at.y);
    view->OnHover();
  };
  hoverAt(100, 2);  // the path "img" has room
  EXPECT_FALSE(view->TipShown());
  hoverAt(40, 3);  // "readme.txt" in a 27-pixel cell
  EXPECT_TRUE(view->TipShown());
  // The tip has to be wider than the cell, since it shows the whole text.
  EXPECT_GT(view->TipRect().right - view->TipRect().left, 27);
  // A tool-tip window of its own, so no child window can cover it.
  EXPECT_EQ(QToolTip::text(), QStringLiteral("readme.txt"));
  QWidget* tipWidget = nullptr;
  // Qt shows tool tips in a top-level widget of class QTipLabel, so it is looked for among the
  // top-level windows and not below the view.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->inherits("QTipLabel") && widget->isVisible()) tipWidget = widget;
  ASSERT_NE(tipWidget, nullptr);
  EXPECT_TRUE(tipWidget->isWindow());
  hoverAt(45, 3);  // the same cell: the tip stays
  EXPECT_TRUE(view->TipShown());
  SetCursorPos(-300, -300);  // off the tree: the watch takes the tip away
  // Matches the 500 ms of the tip's watch timer. OnHover is not called again, so the timer alone
  // has to hide the tip.
  pl::VirtualClock::AdvanceTime(500);
  PumpUntilIdle();
  EXPECT_FALSE(view->TipShown());
  EXPECT_TRUE(QToolTip::text().isEmpty());
  frame->DestroyWindow();
}

TEST(FileTypeNames, TheDesktopsNameOrTheExtensionItself) {
  EXPECT_NE(GetFileTypeName(u"html").Find(u"HTML"), -1);
  // An extension without a known type comes back unchanged instead of as an empty name.
  EXPECT_EQ(GetFileTypeName(u"qqqzzz"), CString(u"qqqzzz"));
  EXPECT_EQ(GetFileTypeName(u"html"), GetFileTypeName(u"html"));
}

}  // namespace
