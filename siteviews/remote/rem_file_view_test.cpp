/*
 * Runs the server tree in a real frame window beside a local tree that is set as its partner. The
 * cases drive it by direct calls and by window messages, then compare rows, control positions and
 * recorded calls. GateWindow records what the view tells the site window, and
 * DefinitionEditingWindow records requests for the definition dialog. Rows are inserted by hand
 * through AddRemoteRow, because without a current site no listing supplies them. Expected texts
 * come from the same string tables the view reads, so SetUp has to load the resource library
 * first.
 */
#include "siteviews/remote/rem_file_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/window_dc.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_tree_item.h"
#include "siteviews/files/site_window_link.h"
#include "siteviews/shared/entry/site_window_entry.h"

namespace {

class CommandState : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on; }
  // The start value -1 is neither TRUE nor FALSE, so EXPECT_FALSE fails for a handler that never
  // called Enable.
  BOOL enabled = -1;
};

// The site window as the server tree reaches it: its gate, status bar and
// active tree.
class GateWindow : public SiteWindowLink {
 public:
  // Every call is logged, refused ones included. Entering while busy is refused and leaves busy
  // set, whereas leaving always succeeds.
  bool SetOperationInProgress(bool entering) override {
    gateCalls.push_back(entering);
    if (entering && busy) return false;
    busy = entering;
    return true;
  }
  void SetStatusText(const CString& text) override { status = text; }
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return false; }
  int SiteBarMode() const override { return 1; }
  CWnd* FocusedTreeWindow() const override { return focusedTree; }
  void SetFocusedPair(CWnd* tree, CView* view) override {
    focusedTree = tree;
    focusedView = view;
  }

  bool busy = false;
  std::vector<bool> gateCalls;
  CString status;
  CWnd* focusedTree = nullptr;
  CView* focusedView = nullptr;
};

class RemFileViewTest : public testing::Test {
 protected:
  void SetUp() override {
    pl::InstallStringResourceLoader();
    // Kept so that TearDown can give later tests in the same process the handle they started with.
    previousResources_ = AfxGetResourceHandle();
    // Must come before the views are created, because the notice panel looks up its texts during
    // OnCreate.
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    gdi::EnsureGuiApplication();
    // Registered before the views exist, so that whatever they report while being created reaches
    // window_.
    SetSiteWindowLink(&window_);
    // The frame and the views are made with new and not deleted here, following the MFC rule that
    // such windows delete themselves once their window is destroyed.
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 400}));
    remote_ = new CRemFileView;
    ASSERT_TRUE(remote_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 340, 380}, frame_, 1));
    local_ = new CFileView;
    ASSERT_TRUE(local_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{350, 0, 690, 380}, frame_, 2));
    // The link is needed in both directions: the server tree reads the local tree's copied paths
    // and updates it before looking for newer files.
    remote_->SetPartner(local_);
    local_->SetPartner(remote_);
  }
  void TearDown() override {
    // Destroying the frame takes its child views along. It happens while window_ is still
    // registered, so that late reports have a receiver, and the link is cleared afterwards because
    // window_ ends with the fixture.
    frame_->DestroyWindow();
    SetSiteWindowLink(nullptr);
    AfxSetResourceHandle(previousResources_);
  }
  // A server row as a listing would have made it.
  int AddRemoteRow(const CString& name, int level) {
    auto* item = new SiteTreeItem;
    item->name = name;
    return remote_->InsertItem(item, level, -1, {}, false, false);
  }
  BOOL PasteState() {
    CommandState state;
    remote_->OnUpdatePaste(&state);
    return state.enabled;
  }

  HINSTANCE previousResources_ = nullptr;
  GateWindow window_;
  CFrameWnd* frame_ = nullptr;
  CRemFileView* remote_ = nullptr;
  CFileView* local_ = nullptr;
};

TEST_F(RemFileViewTest, TheFocusShowsAnEmptySelectionAndMakesTheViewActive) {
  EXPECT_EQ(CRemFileView::ProgramRemoteView(), remote_);
  EXPECT_EQ(remote_->Tree()->GetDlgCtrlID(), CRemFileView::kServerTreeId);
  // Sent straight to the view, so the handler runs whichever window holds the keyboard focus.
  remote_->SendMessage(WM_SETFOCUS, 0, 0);
  CString expected;
  FormatNumberedString(expected, 7146, 0, 0);
  // Without this check, two empty texts would compare equal even if the view had shown nothing.
  EXPECT_FALSE(expected.IsEmpty());
  EXPECT_EQ(window_.status, expected);
  EXPECT_EQ(window_.focusedView, remote_);
  EXPECT_EQ(window_.focusedTree, remote_->Tree());
}

TEST_F(RemFileViewTest, AnUpdateForAnotherViewOrUnderTheGuardChangesNothing) {
  // One row and an active pair are set up so that an update which should have been ignored would
  // show in both.
  AddRemoteRow(u"docs", 0);
  window_.SetFocusedPair(remote_->Tree(), remote_);
  remote_->OnUpdate(nullptr, 1, local_);
  EXPECT_EQ(remote_->Tree()->GetCount(), 1);
  remote_->refreshGuard = TRUE;
  // A null hint object would be accepted, so only the guard can hold this update back.
  remote_->OnUpdate(nullptr, 1, nullptr);
  EXPECT_EQ(remote_->Tree()->GetCount(), 1);
  EXPECT_EQ(window_.focusedView, remote_);
  remote_->refreshGuard = FALSE;
  // The same call now goes through and must clear all three: the rows, the copied paths and the
  // active view.
  remote_->clipboardKeys = {u"/docs/a.html"};
  remote_->OnUpdate(nullptr, 1, nullptr);
  EXPECT_EQ(remote_->Tree()->GetCount(), 0);
  EXPECT_TRUE(remote_->clipboardKeys.empty());
  EXPECT_EQ(window_.focusedView, nullptr);
}

TEST_F(RemFileViewTest, FolderPathsAndNewNamesAreCheckedAsTheServerWants) {
  // The pairs show that exactly one slash goes: the root "/" becomes empty, while "a//" keeps its
  // first slash and becomes "a/".
  const std::vector<std::pair<std::u16string, std::u16string>> paths = {
      {u"/", u""}, {u"/docs/", u"/docs"}, {u"/docs", u"/docs"}, {u"", u""}, {u"a//", u"a/"}};
  for (const auto& [in, out] : paths) {
    CString path(in.c_str());
    CRemFileView::NormalizeFolderPath(path);
    EXPECT_EQ(path, CString(out.c_str()));
  }
  const CString forbidden = LookupNumberedString(6987);
  ASSERT_FALSE(forbidden.IsEmpty());
  EXPECT_EQ(CRemFileView::CheckItemName(CString()), 2);
  // The forbidden character is taken from the table itself, so the case holds for whatever set the
  // table lists. It stands at position 1, between "a" and "b.html".
  EXPECT_EQ(CRemFileView::CheckItemName(CString(u"a") + forbidden.Left(1) + u"b.html"), 3);
  EXPECT_EQ(CRemFileView::CheckItemName(u"page.html"), 0);
}

TEST_F(RemFileViewTest, WithoutACurrentSiteEveryServerOperationStopsAtItsNoSiteStep) {
  EXPECT_EQ(remote_->GetFiles(TRUE, 0, nullptr), 0);
  EXPECT_EQ(remote_->PutFiles(TRUE, 0, nullptr, nullptr), 0);
  // Set beforehand to show that ReloadAll lifts the guard although its listing ends with -2.
  remote_->refreshGuard = TRUE;
  EXPECT_EQ(remote_->ReloadAll(), -2);
  EXPECT_FALSE(remote_->refreshGuard);
  EXPECT_EQ(remote_->ListFolderFresh(u"", u"/docs", 1, 0, 0, 0), -2);
  EXPECT_EQ(remote_->LoadFolderItem(0), 0);
  ListingEntry entry;
  entry.name = u"a.html";
  EXPECT_EQ(remote_->AddServerEntry(entry, u"/docs", -1), 0);
  EXPECT_FALSE(remote_->HasContextMenu());
  EXPECT_FALSE(remote_->ServerPathExists(u"/docs/a.html"));
  EXPECT_EQ(remote_->CopyServerFolder(u"/a", u"/b"), -2);
  EXPECT_EQ(remote_->CopyServerFile(u"/a.html", u"/b.html", 0, 0), -2);
  // Both calls have empty bodies in the view, so the list read back below has to be empty.
  remote_->AddExpandedKey(u"/docs");
  remote_->AppendExpanded(u"/img");
  std::vector<CString> expanded;
  remote_->GetExpandedKeys(expanded);
  EXPECT_TRUE(expanded.empty());
  EXPECT_EQ(remote_->GetExpandedHead(), -1);
  EXPECT_EQ(remote_->FindExpanded(u"/docs", -1), -1);
  // The values start out filled in, which shows that the text is cleared while the position 3 is
  // not touched.
  CString next = u"left";
  int position = 3;
  remote_->GetNextExpanded(next, position);
  EXPECT_TRUE(next.IsEmpty());
  EXPECT_EQ(position, 3);
  // These commands end before they would ask the window's gate, so no call is logged. OnEditPaste
  // is not in the list because it enters the gate first and has a case of its own.
  for (auto command : {&CRemFileView::Refresh, &CRemFileView::OnNewServerItem, &CRemFileView::OpenDesignNotes,
                       &CRemFileView::OnEditDelete}) {
    (remote_->*command)();
    EXPECT_EQ(remote_->Tree()->GetCount(), 0);
    EXPECT_TRUE(window_.gateCalls.empty());
  }
  CommandState items;
  // Nothing is selected here, and an empty selection disables the commands.
  remote_->OnUpdateItemCommands(&items);
  EXPECT_FALSE(items.enabled);
  CommandState rename;
  // This handler looks at the number of rows and not at the selection; the tree has none.
  remote_->OnUpdateNeedsItems(&rename);
  EXPECT_FALSE(rename.enabled);
}

TEST_F(RemFileViewTest, OnlyTheRootAloneSelectedDisablesTheItemCommands) {
  AddRemoteRow(u"/", 0);
  AddRemoteRow(u"docs", 1);
  // The handler knows the root only as row 0 being the sole selection: {0} disables, while {0, 1}
  // and {1} enable.
  for (auto [rows, on] : std::vector<std::pair<std::vector<int>, bool>>{{{0}, false}, {{0, 1}, true}, {{1}, true}}) {
    // Clears what the previous case selected; otherwise the selections would add up.
    remote_->Tree()->SelectItem(-1, FALSE);
    for (int row : rows) remote_->Tree()->SelectItem(row, TRUE);
    CommandState state;
    remote_->OnUpdateItemCommands(&state);
    EXPECT_EQ(state.enabled != FALSE, on);
  }
}

TEST_F(RemFileViewTest, PasteFollowsTheCopiedPathsAndTheEditAndUploadsNothing) {
  // The server tree has no copied paths of its own, so the answer comes from the partner's list,
  // where neither key carries the server marker.
  local_->clipboardKeys = {u"/site/a.html", u"/site/b.html"};
  EXPECT_TRUE(PasteState());
  // One marked key among three is enough to disable paste.
  local_->clipboardKeys.push_back(u"::FB::%%SERVER%%Shop\\c.html");
  EXPECT_FALSE(PasteState());
  local_->clipboardKeys.clear();
  // With both lists empty the answer depends on an open editor, and there is none.
  EXPECT_FALSE(PasteState());
  AddRemoteRow(u"/", 0);
  AddRemoteRow(u"docs", 1);
  // Column 1 is past the name column, so no edit starts. EndRenameEdit then finds no editor, and
  // both rows must still be there.
  remote_->BeginInPlaceEdit(1, 1);
  EXPECT_EQ(remote_->Editor(), nullptr) << "only the name column is edited";
  remote_->EndRenameEdit();
  EXPECT_EQ(remote_->Tree()->GetCount(), 2);

  local_->clipboardKeys = {u"/site/a.html", u"/site/b.html"};
  remote_->OnEditPaste();
  // The gate is entered and left again in one call, and the copied paths survive because nothing
  // was pasted.
  EXPECT_EQ(window_.gateCalls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(window_.busy);
  EXPECT_EQ(local_->clipboardKeys.size(), 2u);
  window_.gateCalls.clear();
  // Stands for another operation holding the gate. Only the refused entry may be logged: a false
  // after it would clear busy and so release a gate that this call never got.
  window_.busy = true;
  remote_->OnEditPaste();
  EXPECT_EQ(window_.gateCalls, (std::vector<bool>{true})) << "a refused gate is not given back";
  EXPECT_TRUE(window_.busy);
}

// Where a panel control stands in the tree's client area.
RECT PanelPlace(CWnd& control) {
  RECT box{};
  control.GetWindowRect(&box);
  // GetWindowRect answers in screen coordinates. Both corners are converted through the parent, so
  // the result can be compared with the boxes the panel was created with.
  POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  for (POINT& corner : corners) control.GetParent()->ScreenToClient(&corner);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The row's key as a listing writes it into the hidden path column.
void SetServerKey(CRemFileView& view, int row, const CString& key) {
  CSftTree* tree = view.Tree();
  // SetItemText writes into the current column, so the key column is made current first. Column 0
  // is set again afterwards, or later texts would land in the key column.
  tree->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(view.ColumnIndexes().key));
  tree->SetItemText(row, key.GetString());
  tree->SendMessage(kTreeKitSetCurrentColumn, 0);
}

// The site window the view sits in, registered while it lives; it records
// the definition dialogs asked of it.
class DefinitionEditingWindow final : public SiteWindowEntryTarget {
 public:
  DefinitionEditingWindow() { SetSiteWindowEntryTarget(this); }
  ~DefinitionEditingWindow() override { SetSiteWindowEntryTarget(nullptr); }
  // Copying is ruled out because the destructor of a copy would unregister the original while it
  // is still in use.
  DefinitionEditingWindow(const DefinitionEditingWindow&) = delete;
  DefinitionEditingWindow& operator=(const DefinitionEditingWindow&) = delete;
  void EditSites(bool newSite, bool editSite, int mode, int page, int siteIndex, bool bringToFront) override {
    edits.push_back({newSite, editSite, mode, page, siteIndex, bringToFront});
  }
  void SwitchToViewMode(int) override {}
  void LayOutAgain() override {}
  void SetTransferTimeout(int) override {}
  void Shutdown() override {}
  bool ActivatePane(SiteViewFocus) override { return false; }
  bool IsCollapsed() const override { return false; }
  void SendSiteBarCommand(UINT) override {}
  bool IsActionPending() override { return false; }
  CString RemoteRoot() override { return CString(); }
  bool HasSiteMapView() override { return false; }
  void ToggleSiteMapLinks() override {}
  void RefreshFileLists() override {}
  // The members stand in the order of EditSites' parameters, since push_back fills them by
  // position.
  struct Edit {
    bool newSite, editSite;
    int mode, page, siteIndex;
    bool bringToFront;
  };
  std::vector<Edit> edits;
};

TEST_F(RemFileViewTest, TheNoticePanelStandsInTheEmptyTreeAndItsLinksEditTheCurrentSite) {
  // The panel measures its texts in the interface font the program's
  // start-up chooses, whichever case came first in this process.
  if (!UIFontTable::Instance().IsInitialized()) UIFontTable::Instance().Initialize();
  // A view of its own with a width of 300 fixes the text limit at 300 - 60 = 240. In remote_,
  // which is 340 wide, it would be 280.
  auto* wide = new CRemFileView;
  ASSERT_TRUE(wide->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 380}, frame_, 3));
  struct Placed {
    CWnd* control;
    int id;
  };
  // These are the controls that start at the corner (10, 30) of the first measuring box. The
  // others are placed relative to them and are checked further down.
  const std::vector<Placed> groups = {
      {&wide->noticeLabel, 201}, {&wide->appServerLabel, 205}, {&wide->siteLink, 204}, {&wide->siteLink2, 204}};
  for (const Placed& placed : groups) {
    ASSERT_NE(placed.control->m_hWnd, nullptr) << placed.id;
    EXPECT_EQ(placed.control->GetParent(), wide->Tree());
    EXPECT_EQ(placed.control->GetDlgCtrlID(), placed.id);
    const RECT box = PanelPlace(*placed.control);
    EXPECT_EQ(box.left, 10) << placed.id;
    EXPECT_EQ(box.top, 30) << placed.id;
    EXPECT_LE(box.right, 240) << placed.id;
  }
  const RECT a = PanelPlace(wide->noticeLabel);
  // The box starts out 15 high, from 30 to 45, so a greater height shows that the measured height
  // was used.
  EXPECT_GT(a.bottom - a.top, 15) << "the long notice wraps at 240";
  const RECT icon = PanelPlace(wide->noticeIcon);
  EXPECT_EQ(icon.left, a.right);
  EXPECT_EQ(icon.top, a.top);
  const RECT detail = PanelPlace(wide->noticeDetailLabel);
  EXPECT_EQ(detail.left, 10);
  EXPECT_EQ(detail.top, a.bottom);
  // The detail text may run on under the picture: its limit is the notice's right edge plus the
  // picture's width of 20.
  EXPECT_LE(detail.right, a.right + 20);
  const RECT c = PanelPlace(wide->appServerLabel);
  const RECT d = PanelPlace(wide->appServerLabel2);
  EXPECT_EQ(d.top, c.bottom);
  const RECT serverIcon = PanelPlace(wide->appServerIcon);
  EXPECT_EQ(serverIcon.left, d.right);
  const RECT tail = PanelPlace(wide->appServerTailLabel);
  // The picture's width of 20 and the gap of 5 lie between the second server text and the tail.
  EXPECT_EQ(tail.left, d.right + 20 + 5);
  EXPECT_EQ(tail.top, d.top);

  // Covers a plain text, a picture, the tail and a link.
  std::vector<RECT> placesBefore;
  for (CWnd* control : {static_cast<CWnd*>(&wide->noticeLabel), static_cast<CWnd*>(&wide->noticeIcon),
                        static_cast<CWnd*>(&wide->appServerTailLabel), static_cast<CWnd*>(&wide->siteLink2)})
    placesBefore.push_back(PanelPlace(*control));
  // The view becomes more than twice as wide, so a layout that followed the size would wrap the
  // texts differently and move the controls.
  wide->MoveWindow(0, 0, 620, 500);
  size_t index = 0;
  for (CWnd* control : {static_cast<CWnd*>(&wide->noticeLabel), static_cast<CWnd*>(&wide->noticeIcon),
                        static_cast<CWnd*>(&wide->appServerTailLabel), static_cast<CWnd*>(&wide->siteLink2)}) {
    const RECT now = PanelPlace(*control);
    const RECT& was = placesBefore[index++];
    EXPECT_TRUE(now.left == was.left && now.top == was.top && now.right == was.right && now.bottom == was.bottom);
  }

  // OnSiteLink does nothing without a registered window, so this one has to exist before the first
  // click.
  DefinitionEditingWindow window;
  for (CStaticHyperlink* link : {&wide->siteLink, &wide->siteLink2}) {
    // Only part of the text is a link, so the first link item is looked up and the click aimed at
    // the middle of its rectangle. The assertion keeps end() from being dereferenced.
    const auto first =
        std::find_if(link->Items().begin(), link->Items().end(), [](const LinkTextItem& item) { return item.isLink; });
    ASSERT_NE(first, link->Items().end());
    const LPARAM at =
        MAKELPARAM((first->rect.left + first->rect.right) / 2, (first->rect.top + first->rect.bottom) / 2);
    // SendMessage returns only after the message has been handled, so the request is already
    // recorded when the loop goes on.
    link->SendMessage(WM_LBUTTONUP, 0, at);
  }
  // Has to stop the case on a mismatch: the loop below would pass without checking anything if no
  // request had been recorded.
  ASSERT_EQ(window.edits.size(), 2u);
  for (const DefinitionEditingWindow::Edit& edit : window.edits) {
    EXPECT_FALSE(edit.newSite);
    EXPECT_TRUE(edit.editSite);
    EXPECT_EQ(edit.mode, 1);
    EXPECT_EQ(edit.page, -1);
    EXPECT_EQ(edit.siteIndex, CSites::Get().m_CurrentSite);
    EXPECT_FALSE(edit.bringToFront);
  }

  {
    // The inner scope releases the DC before the window it belongs to is destroyed.
    CClientDC dc(wide);
    // Types 6 and 3, static and button, are the two that the handler answers itself; both must get
    // the null brush.
    EXPECT_EQ(wide->OnCtlColor(&dc, &wide->noticeLabel, 6), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(wide->OnCtlColor(&dc, &wide->siteLink, 3), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  }
  wide->DestroyWindow();
}

TEST_F(RemFileViewTest, PermissionsLandInTheNamedOrSelectedRows) {
  const int root = AddRemoteRow(u"/", 0);
  // Rows are found by the key in the hidden column and not by the item's name, so both rows need
  // one.
  SetServerKey(*remote_, root, u"/www/");
  const int page = AddRemoteRow(u"a.html", 1);
  SetServerKey(*remote_, page, u"/www/a.html");
  // No row has this key. The call must leave the rows as they are and not turn to the selection
  // instead.
  const CString missing(u"/www/b.html");
  remote_->SetRowPermissions(0755, &missing);
  EXPECT_EQ(remote_->ItemOf(page)->permissions, 0u);
  const CString named(u"/www/a.html");
  remote_->SetRowPermissions(0644, &named);
  EXPECT_EQ(remote_->ItemOf(page)->permissions, 0644u);
  EXPECT_EQ(remote_->ItemOf(root)->permissions, 0u);
  // Only the root is selected, so the call with a null path below must reach the root.
  remote_->Tree()->SelectItem(root, TRUE);
  EXPECT_EQ(remote_->GetSelectedRowPermissions(FALSE), 0u);
  remote_->SetRowPermissions(0700, nullptr);
  EXPECT_EQ(remote_->ItemOf(root)->permissions, 0700u);
  EXPECT_EQ(remote_->GetSelectedRowPermissions(FALSE), 0700u);
  EXPECT_EQ(remote_->GetSelectedRowPermissions(TRUE), 0u);
  // The root is still selected, so this adds a second row to the selection.
  remote_->Tree()->SelectItem(page, TRUE);
  EXPECT_EQ(remote_->GetSelectedRowPermissions(FALSE), 0u) << "two rows selected";

  CSiteInfo site;
  site.m_RemoteAccess.m_RemoteDirectory = u"/www/";
  SiteTreeItem item;
  item.remoteParent = u"docs/";
  item.name = u"a.html";
  EXPECT_EQ(CRemFileView::GetServerPath(site, item), CString(u"/www/docs/a.html"));
  EXPECT_EQ(CRemFileView::GetPaneTitle(), LookupNumberedString(7191));
  EXPECT_FALSE(CRemFileView::GetPaneTitle().IsEmpty());
}

TEST_F(RemFileViewTest, SelectingNewerServerFilesRefreshesAndFocusesTheServerTree) {
  AddRemoteRow(u"docs", 0);
  // The focus starts in the other tree, so the last check shows that the command moved it.
  local_->SetFocus();
  remote_->OnSelectNewerRemote();
  // The row added by hand survives because Refresh only takes the focus here and does not empty
  // the tree.
  EXPECT_EQ(remote_->Tree()->GetCount(), 1) << "no current site: nothing listed or selected";
  std::vector<int> selected;
  remote_->GetSelectedItems(selected);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(CWnd::GetFocus(), remote_->Tree());
}

}  // namespace
