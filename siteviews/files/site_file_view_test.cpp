/*
 * Drives a CSiteFileView in a real frame window over a scratch folder and checks rows, columns,
 * focus, status text and commands. TestSiteWindow plays the site window and records what the view
 * asks of it; FolderView supplies listings from disk and records previews. The fixture installs
 * the resources and the window link before it creates the view, then UpdateView adds the closed
 * root row, so a test opens row 0 before it looks for other keys. Rows move as folders open, hence
 * the lookups by key.
 */
#include "siteviews/files/site_file_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "media/preview/browser_list.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/time/clock.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "siteviews/files/checkout_mail.h"
#include "siteviews/files/site_window_link.h"

namespace {

namespace fs = std::filesystem;

// The site window as the views reach it: a busy flag, the status bar, the
// collapsed layout, the tips switch and the panes taking the focus.
class TestSiteWindow : public SiteWindowLink {
 public:
  int SiteBarMode() const override { return siteBarMode; }
  // Only records the request and answers false, so any focus change a test sees was made by the
  // view.
  bool FocusPane(CView* view) override {
    focusedPanes.push_back(view);
    return false;
  }
  CView* SiteMapPane() override { return siteMap; }
  CView* FocusedView() const override { return focusedView; }
  void SetFocusedPair(CWnd* tree, CView* view) override {
    focusedTree = tree;
    focusedView = view;
  }

  // Entering while busy is refused and not counted; leaving always succeeds and is counted. Equal
  // entry and leave counts thus show that the scopes balanced.
  bool SetOperationInProgress(bool entering) override {
    if (entering && busy) return false;
    busy = entering;
    ++(entering ? guardEntries : guardLeaves);
    return true;
  }
  void SetStatusText(const CString& text) override { status = text; }
  bool IsCollapsed() const override { return collapsed; }
  bool CellTipsEnabled() const override { return true; }
  bool IsStopRequested() const override { return false; }
  bool IsOperationInProgress() const override { return busy; }

  bool busy = false;
  int guardEntries = 0;
  int guardLeaves = 0;
  bool collapsed = false;
  int siteBarMode = 1;
  CView* siteMap = nullptr;
  std::vector<CView*> focusedPanes;
  CWnd* focusedTree = nullptr;
  CView* focusedView = nullptr;
  CString status;
};

// The preferences as the views open them: the page asked for, and a
// browser the user adds to an empty list.
std::vector<int> preferencePagesOpened;
void AddBrowserInPreferences(int page) {
  preferencePagesOpened.push_back(page);
  // Adds only to an empty list, so a test with browsers of its own finds them unchanged.
  if (GetBrowserList().Count() == 0) GetBrowserList().Append(CString(u"added"), CString(u"/bin/sh"), 0);
}

// A local file tree over a scratch folder: the root row "site", keys
// "site\folder\name", folders listed when first opened.
class FolderView : public CSiteFileView {
 public:
  // The remote flag changes only the title of the name column here; both kinds read the same
  // folder on disk.
  FolderView(std::string root, bool remote) : CSiteFileView(100), root_(std::move(root)), remote_(remote) {}

  CString GetNameColumnTitle() override {
    return remote_ ? CString(u"Remote Site") : CSiteFileView::GetNameColumnTitle();
  }
  // ToggleExpand calls this when a folder's path is empty. The root here has the path "site", so
  // its children come from ListFolder.
  int FillTree(int) override { return 0; }
  int ListFolder(const CString& path, const CString&, int level, int row, int, int) override {
    // Counted per path, so a test can tell a listing from a mere reopening.
    ++listings[std::u16string(path.GetString())];
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(DiskPath(path))) entries.push_back(entry);
    // directory_iterator gives no fixed order; folders first and then names makes the expected
    // rows stable.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return a.is_directory() != b.is_directory() ? a.is_directory() : a.path().filename() < b.path().filename();
    });
    int at = row + 1;
    for (const auto& entry : entries) {
      const std::string name = entry.path().filename().string();
      // AddRow answers the last row it added, so the next entry lands after a folder's
      // placeholder: docs at 1 with its placeholder at 2 puts img at 3.
      at = AddRow(path + u"\\", CString(std::u16string(name.begin(), name.end()).c_str()), level, at, entry) + 1;
    }
    return 0;
  }
  void UpdateView(int) override {
    // Selection and scroll are saved before the rows go and restored last, since the rows they
    // refer to exist again only after RestoreExpandedItems has listed the open folders.
    SaveSelection();
    SaveScroll();
    DeleteAllItemData();
    Tree()->DeleteItem(-1);
    AddRow(CString(), CString(u"site"), 0, -1, fs::directory_entry(root_));
    RestoreExpandedItems();
    RestoreSelection();
    RestoreScroll();
  }
  int Row(const char16_t* key) { return FindItemByKey(0, CString(key)); }
  // Names of the direct children in row order; deeper rows are left out by level, and the
  // placeholder because it has no item.
  std::vector<std::u16string> ChildNames(int row) {
    std::vector<std::u16string> names;
    for (int i = row + 1; i <= row + Tree()->GetDependentCount(row, TRUE); ++i)
      if (Tree()->GetLevel(i) == Tree()->GetLevel(row) + 1 && ItemOf(i)) names.push_back(ItemOf(i)->name.GetString());
    return names;
  }

  void PreviewInBrowser(int browser) override { previews.push_back(browser); }
  BOOL NameExists(const CString&) override { return allNamesTaken; }
  // The design-notes column, which the built-in list hides.
  void ShowNotesColumn() {
    columns_[1].shown = true;
    ResetColumns();
  }

  // Stands for a second click arriving while a click ends.
  void UpdateStatusText(int flag) override {
    CSiteFileView::UpdateStatusText(flag);
    if (!secondClickWhileSummarising) return;
    // Cleared before FocusTreeCommand, so the second click is made once even if the focus change
    // updates the status again.
    secondClickWhileSummarising = false;
    FocusTreeCommand();
    busyAtSecondClick.push_back(CurrentSiteWindowLink()->IsOperationInProgress());
  }

  std::map<std::u16string, int> listings;
  bool secondClickWhileSummarising = false;
  std::vector<bool> busyAtSecondClick;
  std::vector<int> previews;
  bool allNamesTaken = false;

 private:
  std::string DiskPath(const CString& key) {
    std::string path = root_;
    // Mid(4) drops "site", so "site\docs\old" becomes the root path plus "/docs/old". Each
    // character is narrowed to one byte, which fits ASCII names only.
    const std::u16string rest(key.Mid(4).GetString());
    for (char16_t c : rest) path += c == u'\\' ? '/' : static_cast<char>(c);
    return path;
  }
  // The row and, for a folder, its placeholder; answers the last row added.
  int AddRow(const CString& parentKey, const CString& name, int level, int position, const fs::directory_entry& entry) {
    auto* item = new SiteTreeItem;
    item->name = name;
    item->parentKey = parentKey;
    item->SetIsFolder(entry.is_directory() ? 1 : 0);
    if (!entry.is_directory()) {
      item->sizeLow = static_cast<DWORD>(entry.file_size());
      item->sizeText.Format(u"%dB", static_cast<int>(entry.file_size()));
      // File times count 100 ns from 1601.
      const auto unix = std::chrono::file_clock::to_sys(entry.last_write_time()).time_since_epoch();
      // Microseconds times 10 gives 100 ns units, and the constant shifts the Unix epoch to the
      // file time epoch: one microsecond past the Unix epoch gives the constant plus 10.
      const ULONGLONG ticks =
          static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::microseconds>(unix).count()) * 10 +
          116444736000000000ULL;
      item->modifiedTime = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    }
    const int row = InsertItem(item, level, position, {item->Key(), item->sizeText}, false, false);
    if (!item->isFolder) return row;
    // The placeholder carries no item, so ItemOf gives null for it, and it makes a folder not yet
    // listed count one dependent row.
    const int placeholder = InsertItem(nullptr, level + 1, row + 1, {item->Key() + u"\\@"}, false, false);
    Tree()->SetItemText(placeholder, kTreePlaceholder);
    return placeholder;
  }

  std::string root_;
  bool remote_;
};

class SiteFileViewTest : public testing::Test {
 protected:
  void SetUp() override {
    pl::InstallStringResourceLoader();
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    gdi::EnsureGuiApplication();
    if (!UIFontTable::Instance().IsInitialized()) UIFontTable::Instance().Initialize();
    // Set before MakeView, so the view finds the window from its creation on.
    SetSiteWindowLink(&window_);
    // The sizes matter: 4 and 2 bytes in docs add up to the 6 of the status text, and readme.txt
    // has 1.
    folder_.Write("docs/a.html", "aaaa");
    folder_.Write("docs/b.html", "bb");
    folder_.Write("docs/old/c.html", "c");
    folder_.Write("img/x.gif", "GIF89a");
    folder_.Write("readme.txt", "r");
    const auto now = fs::file_time_type::clock::now();
    // a.html is made older than b.html, so newest first reverses the order by name.
    fs::last_write_time(folder_ / "docs/a.html", now - std::chrono::hours(2));
    fs::last_write_time(folder_ / "docs/b.html", now - std::chrono::hours(1));
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 400}));
    view_ = MakeView(false, 0);
    view_->UpdateView(1);
  }
  void TearDown() override {
    // The views are children of the frame and go with it, so nothing else destroys them; the link
    // is cleared because window_ ends with the fixture.
    frame_->DestroyWindow();
    SetSiteWindowLink(nullptr);
    AfxSetResourceHandle(previousResources_);
  }
  // The child id is 1 + left, so views in one test need different left positions: 0 gives 1, 350
  // gives 351.
  FolderView* MakeView(bool remote, int left) {
    auto* view = new FolderView(folder_.path(), remote);
    EXPECT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{left, 0, left + 340, 380}, frame_, 1 + left));
    return view;
  }
  // A plain click at a point of the tree, as the user makes it.
  void Click(FolderView* view, QPointF at) {
    QWidget* widget = pl::WidgetOf(view->Tree()->m_hWnd);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    // sendEvent returns after delivery, but work the click posted runs only in the pump.
    PumpUntilIdle();
  }
  RECT CellRect(FolderView* view, int row, int column) {
    RECT cell{column, 0, 0, 0};
    view->Tree()->SendMessage(kTreeKitCellRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    return cell;
  }

  HINSTANCE previousResources_ = nullptr;
  pl::ScratchFolder folder_;
  TestSiteWindow window_;
  CFrameWnd* frame_ = nullptr;
  FolderView* view_ = nullptr;
};

TEST_F(SiteFileViewTest, ColumnsFollowTheViewAndTheCollapsedLayout) {
  std::vector<int> widths = view_->ColumnWidths();
  RECT client{};
  view_->Tree()->GetClientRect(&client);
  // 60 + 0 + 40 + 60 + 102 = 262, which leaves client.right - 262 for the last column.
  EXPECT_EQ(std::vector<int>(widths.begin(), widths.end() - 1), (std::vector<int>{60, 0, 40, 60, 102}));
  EXPECT_EQ(widths.back(), client.right - 262) << "the checked-out-by column takes the rest of the row";
  EXPECT_EQ(view_->ColumnIndexes().key, 1);
  FolderView* server = MakeView(true, 350);
  EXPECT_EQ(server->ColumnWidths()[0], 180);
  // The 30 widens the first column, 60 to 90, and the last gives it up: 262 + 30 = 292.
  view_->SetColumnValue(1, TreeKitColumn{}, 30);
  view_->RelayoutColumns();
  widths = view_->ColumnWidths();
  EXPECT_EQ(std::vector<int>(widths.begin(), widths.end() - 1), (std::vector<int>{90, 0, 40, 60, 102}));
  EXPECT_EQ(widths.back(), client.right - 292);
  window_.collapsed = true;
  view_->ResetColumns();
  const std::vector<int> collapsed = view_->ColumnWidths();
  EXPECT_GT(collapsed[0], 200);
  EXPECT_EQ(std::vector<int>(collapsed.begin() + 1, collapsed.end()), (std::vector<int>{0, 0, 0, 0, 0}));
  // The first row lies below the column header while there is one.
  auto firstRowTop = [&] {
    RECT row{};
    view_->Tree()->SendMessage(kTreeKitGetRowRect, 0, reinterpret_cast<LPARAM>(&row));
    return row.top;
  };
  EXPECT_EQ(firstRowTop(), 0) << "no header in the collapsed layout";
  window_.collapsed = false;
  view_->ResetColumns();
  EXPECT_GT(firstRowTop(), 0);
  view_->ApplyColumnVisibility();
  EXPECT_EQ(firstRowTop(), 0) << "no header in the compact layout";
}

TEST_F(SiteFileViewTest, FoldersListOnceAndKeepExpansionAndSelectionAcrossARefresh) {
  // Forty files, f100 to f139, make more rows than the tree can show, so the scroll position has
  // something to keep.
  for (int i = 0; i < 40; ++i) folder_.Write("many/f" + std::to_string(100 + i) + ".txt", "m");
  ASSERT_EQ(view_->ToggleExpand(0, FALSE, FALSE), 0);
  EXPECT_EQ(view_->ChildNames(0), (std::vector<std::u16string>{u"docs", u"img", u"many", u"readme.txt"}));
  const int docs = view_->Row(u"site\\docs");
  // Open, close, open: the rows from the first listing are reused, so the count stays 1 and the
  // folder ends open.
  view_->ToggleExpand(docs, FALSE, FALSE);
  view_->ToggleExpand(docs, FALSE, FALSE);
  view_->ToggleExpand(docs, FALSE, FALSE);
  EXPECT_EQ(view_->listings[u"site\\docs"], 1);
  EXPECT_EQ(view_->Tree()->GetImage(docs), CSiteFileView::kOpenedFolderPicture);

  view_->ToggleExpand(view_->Row(u"site\\many"), FALSE, FALSE);
  view_->Tree()->SelectItem(view_->Row(u"site\\docs\\b.html"), TRUE);
  view_->Tree()->SendMessage(kTreeKitSetFirstVisible, static_cast<WPARAM>(view_->Row(u"site\\many\\f120.txt")));
  const int top = static_cast<int>(view_->Tree()->SendMessage(kTreeKitGetFirstVisible));
  ASSERT_GT(top, 0) << "the rows overflow the tree";
  // The rows are deleted and built anew, so what survives came from the saved keys, selection and
  // scroll.
  view_->UpdateView(1);
  EXPECT_TRUE(view_->Tree()->IsExpanded(view_->Row(u"site\\docs")));
  EXPECT_EQ(view_->Tree()->SendMessage(kTreeKitGetFirstVisible), top);
  std::vector<int> selected;
  ASSERT_EQ(view_->GetSelectedRows(selected), 1);
  EXPECT_EQ(selected[0], view_->Row(u"site\\docs\\b.html"));

  // Sorting by Modified lists the newest first; the status line shows the key.
  const int b = view_->Row(u"site\\docs\\b.html");
  EXPECT_FALSE(view_->ComputedCellText(b, view_->ColumnIndexes().modified).IsEmpty()) << "painted from the time";
  // AddRow handed the size over as row text, so there is nothing to compute for it.
  EXPECT_TRUE(view_->ComputedCellText(b, view_->ColumnIndexes().size).IsEmpty());
  const RECT modified = CellRect(view_, b, view_->ColumnIndexes().modified);
  // The click picks the column; OnColumnClick is given none and sorts by the one last clicked.
  Click(view_, QPointF(modified.left + 5, (modified.top + modified.bottom) / 2.0));
  view_->OnColumnClick();
  // The folder old stays first; b.html is an hour newer than a.html.
  EXPECT_EQ(view_->ChildNames(view_->Row(u"site\\docs")), (std::vector<std::u16string>{u"old", u"b.html", u"a.html"}));
  window_.status.Empty();
  view_->ShowTip(view_->Row(u"site\\docs\\old"), 0, RECT{});
  EXPECT_EQ(window_.status, CString(u"site\\docs\\old"));
  EXPECT_TRUE(view_->TipShown());
  view_->HideTip();
  EXPECT_EQ(window_.status, CString(LookupNumberedString(0xE001))) << "a tip that goes leaves the idle text";
  // An empty text arrives at the window as a single space.
  view_->SetStatusText(CString());
  EXPECT_EQ(window_.status, CString(u" "));
}

TEST_F(SiteFileViewTest, TheTreeTakesTheSiteOptionsAndTheUserInterfaceFonts) {
  CSftTree* tree = view_->Tree();
  EXPECT_EQ(tree->SendMessage(kTreeKitGetOption, kTreeKitOptionH), 17);
  EXPECT_EQ(tree->SendMessage(kTreeKitGetOption, kTreeKitOptionG), 1);
  CFont* plain = UIFontTable::Instance().GetFont(4, 0);
  CFont* bold = UIFontTable::Instance().GetFont(5, kFontBold);
  ASSERT_TRUE(plain && bold);
  // The handles themselves are compared, so the tree has to use the table's own fonts and not
  // copies of them.
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(tree->SendMessage(WM_GETFONT)), plain->m_hObject);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(tree->SendMessage(kTreeKitGetSecondFont)), bold->m_hObject);
  EXPECT_TRUE(tree->GetStyle() & WS_TABSTOP);
  // What the base answers for the derived views' own operations.
  EXPECT_TRUE(view_->GetItemSitePath(nullptr, view_->ItemOf(0)).IsEmpty());
  EXPECT_EQ(view_->CheckNewName(CString(u"a?b")), 0);
  EXPECT_FALSE(view_->AcceptsHiddenRow(0));
}

TEST_F(SiteFileViewTest, SelectedPathsGiveTheViewsStatusTextWhichTheActiveTreeShows) {
  view_->ToggleExpand(0, FALSE, FALSE);
  view_->ToggleExpand(view_->Row(u"site\\docs"), FALSE, FALSE);
  std::vector<CString> missing;
  // Two of the three keys have rows; the answer is 1, and the key without a row comes back in
  // missing.
  EXPECT_EQ(view_->SelectPaths({CString(u"site\\docs\\a.html"), CString(u"site\\docs\\b.html"), CString(u"site\\no")},
                               &missing, TRUE),
            1);
  EXPECT_EQ(missing, std::vector<CString>{CString(u"site\\no")});
  EXPECT_EQ(view_->Tree()->GetSelectedCount(), 2);
  EXPECT_EQ(::GetFocus(), view_->Tree()->m_hWnd);
  CString summary;
  FormatNumberedString(summary, 7146, 2, ULONGLONG{6});
  EXPECT_EQ(window_.status, summary);
  EXPECT_EQ(view_->statusText, summary);
  // A cut of a selection inside a closed folder marks none of it.
  view_->ToggleExpand(view_->Row(u"site\\docs"), FALSE, FALSE);
  view_->MarkClipboardItems(false);
  EXPECT_TRUE(view_->clipboardKeys.empty());

  FolderView* other = MakeView(true, 350);
  view_->SetPartner(other);
  other->SetPartner(view_);
  other->statusText = u"server";
  window_.status.Empty();
  view_->ShowStatusText();
  EXPECT_TRUE(window_.status.IsEmpty()) << "no tree active";
  // view_ is asked both times; it shows the text of whichever tree the window holds active, even
  // the partner's.
  for (CView* active : {static_cast<CView*>(view_), static_cast<CView*>(other)}) {
    window_.focusedView = active;
    view_->ShowStatusText();
    EXPECT_EQ(window_.status, active == view_ ? summary : CString(u"server"));
  }
  // Activating a tree focuses it and puts away its tip.
  view_->ActivateTree();
  EXPECT_EQ(::GetFocus(), view_->Tree()->m_hWnd);
}

TEST_F(SiteFileViewTest, TheEndOfAClickRunsInsideTheBusyGuard) {
  view_->ToggleExpand(0, FALSE, FALSE);
  view_->Tree()->SelectItem(view_->Row(u"site\\readme.txt"), TRUE);
  window_.status = u"before";
  // Stands for an operation already under way: the scope is not entered and the old text stays.
  window_.busy = true;
  view_->OnSelectionDone();
  EXPECT_EQ(window_.status, CString(u"before")) << "refused: nothing happens";
  window_.busy = false;
  view_->OnSelectionDone();
  CString summary;
  FormatNumberedString(summary, 7146, 1, ULONGLONG{1});
  EXPECT_EQ(window_.status, summary);
  EXPECT_FALSE(window_.busy);
  // A second click ends the click: the guard goes before the tree is focused.
  view_->secondClickWhileSummarising = true;
  view_->OnSelectionDone();
  EXPECT_EQ(view_->busyAtSecondClick, std::vector<bool>{false});
  // FocusTreeCommand leaves the guard early, and the end of OnSelectionDone must not leave it a
  // second time.
  EXPECT_EQ(window_.guardLeaves, window_.guardEntries);
  EXPECT_EQ(::GetFocus(), view_->Tree()->m_hWnd);
}

TEST_F(SiteFileViewTest, AShownDesignNotesColumnMarksRowsWithNotesAndSortsThemFirst) {
  view_->ShowNotesColumn();
  const int notes = view_->ColumnIndexes().notes;
  ASSERT_EQ(notes, 2) << "after the name and the key column";
  view_->ToggleExpand(0, FALSE, FALSE);
  view_->ToggleExpand(view_->Row(u"site\\docs"), FALSE, FALSE);
  const int a = view_->Row(u"site\\docs\\a.html");
  const int b = view_->Row(u"site\\docs\\b.html");
  // a.html sorts before b.html by name, so a negative answer for b against a can come only from
  // the notes.
  view_->ItemOf(b)->hasNotes = 1;
  EXPECT_EQ(view_->ComputedCellImage(b, notes), 752);
  EXPECT_EQ(view_->ComputedCellImage(a, notes), 0);
  EXPECT_LT(view_->CompareItems({}, {}, view_->ItemOf(b), view_->ItemOf(a), notes), 0);
  EXPECT_LT(view_->CompareItems({}, {}, view_->ItemOf(a), view_->ItemOf(b), 0), 0) << "by name otherwise";
}

TEST_F(SiteFileViewTest, AUnitRowCountsOnceWithItsDependentChild) {
  view_->ToggleExpand(0, FALSE, FALSE);
  view_->ToggleExpand(view_->Row(u"site\\docs"), FALSE, FALSE);
  const int a = view_->Row(u"site\\docs\\a.html");
  view_->ItemOf(a)->isCodeBehindUnit = 1;
  auto* child = new SiteTreeItem;
  child->name = u"a.html.code";
  child->parentKey = u"site\\docs\\";
  // Placed directly under a and one level deeper, the position GetSelectedRows reads as row + 1.
  view_->InsertItem(child, view_->Tree()->GetLevel(a) + 1, a + 1, {child->Key()}, false, false);
  for (const std::vector<int>& selection : {std::vector<int>{a}, std::vector<int>{a, a + 1}}) {
    // -1 clears the selection, so the second case does not inherit the first.
    view_->Tree()->SelectItem(-1, FALSE);
    for (int row : selection) view_->Tree()->SelectItem(row, TRUE);
    std::vector<int> rows;
    EXPECT_EQ(view_->GetSelectedRows(rows), 2);
    EXPECT_EQ(rows, (std::vector<int>{a, a + 1}));
  }
}

TEST_F(SiteFileViewTest, CloakedFoldersAreSkippedAndClearingReachesTheWholeBranch) {
  view_->ToggleExpand(0, FALSE, FALSE);
  view_->ToggleExpand(view_->Row(u"site\\docs"), FALSE, FALSE);
  // Closed again but already listed: SetItemCloaked stops at a closed folder that still has its
  // placeholder, so docs needs real rows for its children to be reached.
  view_->ToggleExpand(view_->Row(u"site\\docs"), FALSE, FALSE);
  view_->SetPathCloaked(CString(u"site\\docs"), 1);
  EXPECT_FALSE(view_->Tree()->IsExpanded(view_->Row(u"site\\docs"))) << "the cloaking opened it only for a while";
  EXPECT_EQ(view_->ItemOf(view_->Row(u"site\\docs\\a.html"))->cloaked, 1);
  ASSERT_EQ(view_->ExpandAll(0, TRUE, TRUE), 0);
  EXPECT_TRUE(view_->Tree()->IsExpanded(view_->Row(u"site\\img")));
  EXPECT_FALSE(view_->Tree()->IsExpanded(view_->Row(u"site\\docs")));
  // The folder old got its flag without being listed, and ExpandAll did not enter docs.
  EXPECT_EQ(view_->listings.count(u"site\\docs\\old"), 0u);
  // State 2 opens docs again, stores 0 there and is passed on to the children as it stands, so the
  // flags set above are cleared along the branch.
  view_->SetItemCloaked(view_->Row(u"site\\docs"), 2);
  for (const char16_t* key : {u"site\\docs", u"site\\docs\\a.html", u"site\\docs\\old"})
    EXPECT_EQ(view_->ItemOf(view_->Row(key))->cloaked, 0) << CString(key).GetLength();
}

// Drags as the kit reports them: the target tree and the cursor on screen.
class DraggingView : public FolderView {
 public:
  using FolderView::FolderView;
  // TrackDragOver sees the drag the test has put in the field, with no mouse involved.
  void GetDragState(TreeKitDragInfo& out) override { out = drag; }
  TreeKitDragInfo drag{};
};

TEST_F(SiteFileViewTest, AFolderHeldUnderADragOpensAfter480MillisecondsAndClosesWhenTheDragMovesOn) {
  // Has to be in place before the first TrackDragOver, from which the holding time counts.
  pl::VirtualClock clock;
  auto* source = new DraggingView(folder_.path(), false);
  ASSERT_TRUE(source->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{350, 0, 690, 380}, frame_, 9));
  source->UpdateView(1);
  source->SetPartner(view_);
  view_->SetPartner(source);
  view_->ToggleExpand(0, FALSE, FALSE);
  const int docs = view_->Row(u"site\\docs");
  const RECT cell = CellRect(view_, docs, 0);
  POINT over{cell.left + 10, (cell.top + cell.bottom) / 2};
  view_->Tree()->ClientToScreen(&over);
  // The source view tracks the drag, yet the folder lies in the partner's tree; the window handle
  // tells which tree is under the cursor.
  source->drag = {over, view_->Tree()->m_hWnd};
  source->TrackDragOver();
  ::Sleep(480);
  // At exactly 480 ms the folder is still closed; the next millisecond, 481, opens it.
  source->TrackDragOver();
  EXPECT_FALSE(view_->Tree()->IsExpanded(docs));
  ::Sleep(1);
  source->TrackDragOver();
  EXPECT_TRUE(view_->Tree()->IsExpanded(docs));
  EXPECT_EQ(view_->AutoOpened(), std::vector<int>{docs});
  // The drag is now over the source's own tree and so off docs, which closes the folder it had
  // opened.
  source->drag = {POINT{0, 0}, source->Tree()->m_hWnd};
  source->TrackDragOver();
  EXPECT_FALSE(view_->Tree()->IsExpanded(docs));
  EXPECT_TRUE(view_->AutoOpened().empty());
}

TEST_F(SiteFileViewTest, ACheckedOutByCellIsALinkOnlyWithAnAddressAndAClickMailsTheHolder) {
  view_->ToggleExpand(0, FALSE, FALSE);
  view_->ToggleExpand(view_->Row(u"site\\docs"), FALSE, FALSE);
  const int column = view_->ColumnIndexes().checkedOut;
  const int a = view_->Row(u"site\\docs\\a.html");
  const int b = view_->Row(u"site\\docs\\b.html");
  view_->ItemOf(a)->lockOwner = u"ann";
  view_->ItemOf(a)->lockOwnerEmail = u"ann@example.com";
  view_->ItemOf(b)->lockOwner = u"bob";
  // Both rows get their look from this method; only a has an address, so only a is underlined.
  EXPECT_EQ(view_->DrawCheckedOutCell(a), 1);
  view_->DrawCheckedOutCell(b);
  EXPECT_TRUE(view_->IsCheckedOutLinkCell(a, column));
  EXPECT_FALSE(view_->IsCheckedOutLinkCell(a, column - 1));
  EXPECT_FALSE(view_->IsCheckedOutLinkCell(b, column));
  const RECT link = CellRect(view_, a, column);
  const RECT plain = CellRect(view_, b, column);
  EXPECT_TRUE(view_->SetCursorOverCell(POINT{link.left + 3, (link.top + link.bottom) / 2}));
  EXPECT_NE(::GetCursor(), nullptr);
  EXPECT_FALSE(view_->SetCursorOverCell(POINT{plain.left + 3, (plain.top + plain.bottom) / 2}));

  const std::string out = folder_ / "argv.txt";
  // The script writes its arguments, each ended by a bar, to a .part file and then renames it, so
  // the wait below never sees a half-written file.
  const std::string mailer = folder_.Write(
      "mailer", "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + out + ".part\" && mv \"" + out + ".part\" \"" + out + "\"\n");
  fs::permissions(mailer, fs::perms::owner_all);
  const CString former = SetCheckoutMailOpener(CString(std::u16string(mailer.begin(), mailer.end()).c_str()));
  const RECT cell = CellRect(view_, a, column);
  Click(view_, QPointF(cell.left + 4, (cell.top + cell.bottom) / 2.0));
  // The mailer runs as its own process; the wait gives it up to 1000 * 20 ms = 20 s.
  for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  SetCheckoutMailOpener(former);
  // One argument only, hence one bar. The "site\" part of the key is gone, and the slash and the
  // at sign are percent-encoded.
  EXPECT_EQ(pl::ScratchFolder::Read(out),
            "mailto:ann%40example.com?subject=About%20the%20file%20docs%2Fa.html%20you%20have%20checked%20out|");
  EXPECT_FALSE(window_.busy);

  // The address and the underline still match; the other colour alone ends the link.
  view_->SetCellLook(a, TreeCellLook{column, 0x00FF00, kTreeCellUnderlined});
  EXPECT_FALSE(view_->IsCheckedOutLinkCell(a, column));
}

TEST_F(SiteFileViewTest, TabAndF3MoveTheFocusToThePartnerOrTheMapAndAreTakenEvenWithoutOne) {
  view_->FocusTree();
  // -2 tells a list control that the key was dealt with, so the tree does nothing more with it.
  EXPECT_EQ(view_->OnKeyToItem(9), -2);
  EXPECT_EQ(::GetFocus(), view_->Tree()->m_hWnd);
  FolderView* other = MakeView(true, 350);
  view_->SetPartner(other);
  EXPECT_EQ(view_->OnKeyToItem(114), -2);
  EXPECT_EQ(::GetFocus(), other->Tree()->m_hWnd);
  EXPECT_EQ(window_.focusedPanes, std::vector<CView*>{other});
  window_.siteMap = MakeView(false, 20);
  // The two keys in modes 2 and 3 add a single entry, the map: in one of the modes the key is
  // taken but no pane is asked to take the focus.
  window_.siteBarMode = 2;
  EXPECT_EQ(view_->OnKeyToItem(9), -2);
  window_.siteBarMode = 3;
  EXPECT_EQ(view_->OnKeyToItem(9), -2);
  EXPECT_EQ(window_.focusedPanes, (std::vector<CView*>{other, window_.siteMap}));
  // The view itself focused: the window learns which tree is active.
  view_->SetFocus();
  EXPECT_EQ(window_.focusedView, view_);
  EXPECT_EQ(window_.focusedTree, view_->Tree());
}

TEST_F(SiteFileViewTest, TreeCommandsRefusedByTheBusyGuardDoNothing) {
  view_->ToggleExpand(0, FALSE, FALSE);
  const int docs = view_->Row(u"site\\docs");
  // Both selection and caret sit on docs: the cut works on the first, ToggleExpandCaret on the
  // second.
  view_->Tree()->SelectItem(docs, TRUE);
  view_->Tree()->SetCaretIndex(docs);
  window_.busy = true;
  view_->SelectAll();
  view_->ToggleExpandCaret();
  view_->OnEditCut();
  EXPECT_EQ(view_->Tree()->GetSelectedCount(), 1);
  EXPECT_FALSE(view_->Tree()->IsExpanded(docs));
  EXPECT_TRUE(view_->clipboardKeys.empty());
  window_.busy = false;
  // The same calls with the guard free, which shows that the refusal alone held them back.
  view_->ToggleExpandCaret();
  view_->OnEditCut();
  EXPECT_TRUE(view_->Tree()->IsExpanded(docs));
  EXPECT_EQ(view_->clipboardKeys, std::vector<CString>{CString(u"site\\docs")});
  EXPECT_FALSE(window_.busy);
  // The base view has no context menu: a right click leaves the selection.
  const int readme = view_->Row(u"site\\readme.txt");
  const RECT cell = CellRect(view_, readme, 0);
  POINT at{cell.left + 5, (cell.top + cell.bottom) / 2};
  view_->Tree()->ClientToScreen(&at);
  view_->OnContextMenu(nullptr, CPoint(at.x, at.y));
  EXPECT_FALSE(view_->Tree()->IsSelected(readme));
}

TEST_F(SiteFileViewTest, SiteCommandsStayDisabledWithoutACurrentSite) {
  auto ask = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // TRUE means the view has a handler for the command, so a disabled state below is the view's
    // answer and not a lack of a handler.
    EXPECT_TRUE(view_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui;
  };
  for (UINT id : {32778u, 32779u, 40048u, 40070u, 40036u, 40056u, 40058u, 32379u})
    EXPECT_FALSE(ask(id).m_bEnabled) << id;
  const CCmdUI connect = ask(40052);
  EXPECT_FALSE(connect.m_bEnabled);
  EXPECT_EQ(connect.m_strText, CString(LookupNumberedString(7042)));
  view_->ToggleExpand(0, FALSE, FALSE);
  view_->Tree()->SelectItem(view_->Row(u"site\\readme.txt"), TRUE);
  EXPECT_TRUE(ask(30193).m_bEnabled);
  // The copy mark is taken off the name before a new one is made, so the marks do not pile up.
  EXPECT_EQ(view_->MakeUniqueName(CString(u"site\\"), CString(u"Copy [4] of a.html")),
            CString(u"site\\Copy of a.html"));
  pl::ScriptedMessageBoxes boxes;
  // With each candidate taken the search has to give up by itself: an empty name and one error
  // box.
  view_->allNamesTaken = true;
  EXPECT_TRUE(view_->MakeUniqueName(CString(u"site\\"), CString(u"a.html")).IsEmpty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupNumberedString(7066)));
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(SiteFileViewTest, PreviewWithoutAPrimaryBrowserAsksFirstAndOnNoPreviewsNothing) {
  // The opener and the browser list are shared by the whole process, so the test puts back the one
  // and empties the other at its end.
  const SitePreferencesOpener former = SetSitePreferencesOpener(&AddBrowserInPreferences);
  preferencePagesOpened.clear();
  BrowserList& browsers = GetBrowserList();
  browsers.Clear();
  // An empty list leads to the preferences; the browser added there gets index 0 and is previewed
  // at once.
  view_->PreviewInDefaultBrowser();
  EXPECT_EQ(view_->previews, std::vector<int>{0}) << "the browser the user added to the empty list";
  EXPECT_EQ(preferencePagesOpened, std::vector<int>{719});
  view_->previews.clear();
  browsers.Clear();
  browsers.Append(CString(u"first"), CString(u"/bin/sh"), 0);
  browsers.Append(CString(u"second"), CString(u"/bin/sh"), 0);
  // Only index 1 has a role set here, and it is not the primary one, so the view has to ask.
  browsers.SetRole(1, kBrowserRoleSecondary);
  pl::ScriptedMessageBoxes boxes;
  // Answers are used in order: No for the first command, Yes for the second.
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  view_->OnCmdMsg(30193, CN_COMMAND, nullptr, nullptr);
  EXPECT_TRUE(view_->previews.empty());
  view_->OnCmdMsg(30193, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(view_->previews, std::vector<int>{1}) << "the secondary, the one set";
  EXPECT_EQ(preferencePagesOpened, (std::vector<int>{719, 719})) << "the browser list, after the Yes";
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupNumberedString(9521)));
  // Asks for index 4 although the list holds two browsers, which works here since the override
  // only records it.
  view_->OnCmdMsg(30204, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(view_->previews.back(), 4);
  view_->FocusTree();
  view_->OnCmdMsg(30192, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(preferencePagesOpened.size(), 3u);
  EXPECT_EQ(::GetFocus(), view_->Tree()->m_hWnd) << "the focus comes back";
  browsers.Clear();
  SetSitePreferencesOpener(former);
}

}  // namespace
