// The file browser among the site window's panes: the selection's keys as
// scripts take them, cloaking of folders, the define-a-site link, the map
// following the selection, auto-scroll under a link button, find, and its
// see-through labels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/search/search_context.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/fs/file_ops.h"
#include "platform/gdi/afxgdi.h"
#include "platform/reg/profile.h"
#include "shell/controls/buttons/link_target.h"
#include "siteviews/files/commands/file_view_commands_test_support.h"
#include "siteviews/files/file_browser_services.h"

namespace {

using namespace file_view_testing;

constexpr UINT kCloak = 40056, kUncloak = 40058, kFind = 57636, kReplace = 57641;

// Adds sites of a test's own to the command tests, and helpers that reach the view and its tree
// through their messages.
class FileViewSiteWindowTest : public FileViewCommandsTest {
 protected:
  // The site list outlives a test, so its sites, its current site and its pointer to the test's
  // frame are all reset. This comes before the base teardown, so the list does not point at the
  // frame while the fixture is taken down.
  void TearDown() override {
    CSites::Get().m_pSiteFrame = nullptr;
    CSites::Get().m_CurrentSite = -1;
    CSites::Get().RemoveAll();
    FileViewCommandsTest::TearDown();
  }
  // Asks as a menu would, by routing an update request to the view; a command that is not handled
  // fails the test here and does not pass for a disabled one.
  bool Enabled(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(view_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui.m_bEnabled != FALSE;
  }
  // The pointer is taken before the site is moved into the list and stays good afterwards, since
  // the move hands over the same object; TearDown empties the list again. An empty folder gives a
  // site with no local directory, and other folders get the closing backslash.
  CSiteInfo* AddSite(const std::string& name, const std::string& folder) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = CString(pl::FromUtf8(name));
    if (!folder.empty()) site->m_LocalDirectory = CString(pl::FromNative(folder)) + u"\\";
    CSiteInfo* added = site.get();
    CSites::Get().AddSite(std::move(site));
    return added;
  }
  CString Path(const std::string& native) const { return CString(pl::FromNative(native)); }
  RECT RowRect(int row) {
    RECT rect{};
    view_->Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return rect;
  }
  // The record carries screen coordinates, while tests give points relative to the tree, so a
  // negative y lies above its top edge.
  LinkButtonHitTest PointerAt(POINT client) {
    view_->Tree()->ClientToScreen(&client);
    LinkButtonHitTest record;
    record.x = client.x;
    record.y = client.y;
    record.dragging = 1;
    return record;
  }
  // The messages are registered by name, so their numbers are known only at run time and are
  // looked up from the string on each call.
  LRESULT Ask(const char16_t* message, LinkButtonHitTest& record) {
    return view_->SendMessage(RegisterWindowMessageW(message), 0, reinterpret_cast<LPARAM>(&record));
  }
};

TEST_F(FileViewSiteWindowTest, SelectedKeysAreBarePathsAndServersBecomeTheirAddresses) {
  scratch_.Write("site/a.htm", "a");
  const int top = ShowFolder(Local(""));
  CSiteInfo* far = AddSite("far", "");
  far->m_ServerConfiguration = true;
  far->m_RemoteAccess.m_AccessType = kAccessFTP;
  far->m_RemoteAccess.m_Host = u"files.test";
  far->m_RemoteAccess.m_User = u"ann";
  far->m_RemoteAccess.m_Password = u"secret";
  far->m_RemoteAccess.m_RemoteDirectory = u"/www/";
  const int server = view_->Tree()->GetCount();
  view_->InsertServerItems(server, 0, CString());
  view_->SelectItem(-1, FALSE);
  for (int row : {top, Row(Local("a.htm")), server}) view_->SelectItem(row, TRUE);
  const CString page = Path(Local("a.htm"));
  std::vector<CString> keys;
  view_->GetSelectedKeys(keys);
  EXPECT_EQ(keys, (std::vector<CString>{Path(Local("")), page, CString(kServersMarker) + u"far"}));
  view_->GetSelectedKeys(keys, true);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[2], CString(u"ftp://ann@files.test/www/far")) << "never with the password";
  // The scripts' item keys leave the server's row out.
  view_->GetSelectedItemKeys(keys);
  EXPECT_EQ(keys, (std::vector<CString>{Path(Local("")), page}));
}

TEST_F(FileViewSiteWindowTest, CloakingTakesWholeFoldersOfSitesThatCloak) {
  scratch_.Write("site/a.htm", "a");
  scratch_.Write("site/inner/hidden/x.htm", "x");
  scratch_.Write("site/inner/open/y.htm", "y");
  scratch_.Write("site/plain/z.htm", "z");
  scratch_.Write("site/still/w.htm", "w");
  ShowFolder(Local(""));
  // The rows for hidden and open are looked up below, so inner must be unfolded first.
  view_->ToggleExpand(Row(Local("inner")), FALSE, FALSE);
  CSiteInfo* inner = AddSite("inner", Local("inner"));
  // Cloaked folders are kept relative to the site's root, with forward slashes and a closing one.
  inner->m_CloakedDirs = {CString(u"hidden/")};
  CSiteInfo* still = AddSite("still", Local("still"));
  still->m_CloakingEnabled = false;
  // Cloak is offered when at least one selected folder is not cloaked yet, Uncloak when at least
  // one is, so hidden and open together offer both. A single file in the selection turns both off,
  // and so does a site with cloaking disabled.
  struct Case {
    std::vector<std::string> rows;
    bool cloak;
    bool uncloak;
  } cases[] = {
      {{Local("a.htm")}, false, false},
      {{Local("plain")}, true, false},
      {{Local("inner/open")}, true, false},
      {{Local("inner/hidden")}, false, true},
      {{Local("inner/hidden"), Local("inner/open")}, true, true},
      {{Local("still")}, false, false},
      {{Local("plain"), Local("a.htm")}, false, false},
  };
  for (const Case& c : cases) {
    Select(c.rows);
    EXPECT_EQ(Enabled(kCloak), c.cloak) << c.rows.front();
    EXPECT_EQ(Enabled(kUncloak), c.uncloak) << c.rows.front();
  }
  // The command turns the site window to the folder's site and keeps the
  // rows selected.
  CSites& sites = CSites::Get();
  sites.m_pSiteFrame = frame_;
  Select({Local("inner/open")});
  Command(kCloak);
  // Sites are numbered in the order added: inner is 0 and still is 1.
  EXPECT_EQ(sites.m_CurrentSite, 0);
  EXPECT_EQ(SelectedKeys(), (std::vector<CString>{Key(Local("inner/open"))}));
  EXPECT_FALSE(window_.busy);
  Select({Local("still")});
  Command(kUncloak);
  EXPECT_EQ(sites.m_CurrentSite, 1);
}

TEST_F(FileViewSiteWindowTest, ACloakedPathMarksBothOfItsRowsAndKeepsTheOpenFolders) {
  scratch_.Write("site/docs/a.htm", "a");
  ShowFolder(Local(""));
  const CString folder = Path(Local("docs"));
  std::vector<CString> before;
  // The whole list of open folders is compared before and after, so marking a row may neither fold
  // nor reorder anything.
  view_->GetExpandedKeys(before);
  view_->SetPathCloaked(folder, 1);
  EXPECT_EQ(view_->ItemOf(Row(Local("docs")))->cloaked, 1);
  std::vector<CString> after;
  view_->GetExpandedKeys(after);
  EXPECT_EQ(after, before);
  view_->SetPathCloaked(folder, 0);
  EXPECT_EQ(view_->ItemOf(Row(Local("docs")))->cloaked, 0);
  view_->SetPathCloaked(Path(Local("none")), 1);
}

TEST_F(FileViewSiteWindowTest, TheNoSiteRowsLinkAsksForANewSite) {
  scratch_.Write("site/a.htm", "a");
  ShowFolder(Local(""));
  // FillSiteRoot returns the index after the rows it added, so the link is the last of them and
  // the row above it is its parent, which has to be open for the click.
  const int link = view_->FillSiteRoot(0) - 1;
  view_->Tree()->Expand(link - 1, TRUE);
  const int name = view_->ColumnIndexes().name;
  EXPECT_TRUE(view_->IsCheckedOutLinkCell(link, name));
  EXPECT_FALSE(view_->IsCheckedOutLinkCell(link, view_->ColumnIndexes().size));
  EXPECT_FALSE(view_->IsCheckedOutLinkCell(Row(Local("a.htm")), name));
  // Presses and releases 30 pixels in from the row's left edge, at half its height, in the tree's
  // client coordinates.
  auto clickOn = [&](int row) {
    const RECT rect = RowRect(row);
    const LPARAM at = MAKELPARAM(rect.left + 30, (rect.top + rect.bottom) / 2);
    view_->Tree()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view_->Tree()->SendMessage(WM_LBUTTONUP, 0, at);
  };
  clickOn(Row(Local("a.htm")));
  EXPECT_EQ(window_.newSitesAsked, 0);
  clickOn(link);
  EXPECT_EQ(window_.newSitesAsked, 1);
  EXPECT_FALSE(window_.busy);
  EXPECT_EQ(view_->SendMessage(kFileViewDefineSiteMessage), 0);
  EXPECT_EQ(window_.newSitesAsked, 2);
}

TEST_F(FileViewSiteWindowTest, AChangedSelectionActivatesTheViewAndTheMapFollowsIt) {
  scratch_.Write("site/in/a.htm", "a");
  scratch_.Write("site/out.htm", "o");
  ShowFolder(Local(""));
  view_->ToggleExpand(Row(Local("in")), FALSE, FALSE);
  AddSite("in", Local("in"));
  // One row lies in the site and the other outside it; the map is given just the first.
  Select({Local("in/a.htm"), Local("out.htm")});
  view_->UpdateStatusText(1);
  EXPECT_EQ(window_.activeView, view_);
  EXPECT_EQ(window_.activeTree, view_->Tree());
  EXPECT_TRUE(window_.mapSelections.empty()) << "the map is not shown";
  window_.mode = 2;
  view_->UpdateStatusText(0);
  EXPECT_TRUE(window_.mapSelections.empty()) << "not asked to follow";
  view_->UpdateStatusText(1);
  ASSERT_EQ(window_.mapSelections.size(), 1u);
  EXPECT_EQ(window_.mapSelections[0], std::vector<CString>{Path(Local("in/a.htm"))});
}

TEST_F(FileViewSiteWindowTest, ALinkButtonAtTheEdgeRowsScrollsTheDropHighlight) {
  // Sixty files, f100 to f159, give more rows than fit, and numbers of equal length keep the name
  // order the same as the number order.
  for (int i = 0; i < 60; ++i) scratch_.Write("site/f" + std::to_string(100 + i) + ".htm", "f");
  ShowFolder(Local(""));
  CSftTree* tree = view_->Tree();
  RECT client{};
  tree->GetClientRect(&client);
  LinkButtonHitTest above = PointerAt(POINT{20, -40});
  EXPECT_EQ(Ask(kLinkButtonCheckAutoScrollMessage, above), 0) << "the first row is on view";
  LinkButtonHitTest below = PointerAt(POINT{20, client.bottom + 40});
  // The answer is a direction: 1 scrolls down, -1 up, and 0 leaves the tree alone.
  EXPECT_EQ(Ask(kLinkButtonCheckAutoScrollMessage, below), 1);
  const int before = view_->GetDropHighlight();
  EXPECT_EQ(before, -1);
  Ask(kLinkButtonDoAutoScrollMessage, below);
  const int highlighted = view_->GetDropHighlight();
  EXPECT_GT(highlighted, 0);
  // The first request places the highlight and the second moves it on by one row, which must then
  // be scrolled into view.
  Ask(kLinkButtonDoAutoScrollMessage, below);
  EXPECT_EQ(view_->GetDropHighlight(), highlighted + 1);
  // The row's bottom may pass the client edge by up to one row height, so a partly visible last
  // row is accepted.
  EXPECT_TRUE(RowRect(highlighted + 1).bottom <= client.bottom + RowRect(0).bottom - RowRect(0).top);
  // Scrolled down, the top edge scrolls back up.
  tree->SendMessage(kTreeKitSetFirstVisible, 10);
  above = PointerAt(POINT{20, -40});
  EXPECT_EQ(Ask(kLinkButtonCheckAutoScrollMessage, above), -1);
  ShowDropHighlight(tree->m_hWnd, -1);
  Ask(kLinkButtonDoAutoScrollMessage, above);
  // With row 10 the first on view and no highlight set, scrolling up lands on the row just above,
  // 9.
  EXPECT_EQ(view_->GetDropHighlight(), 9);
  LinkButtonHitTest middle = PointerAt(POINT{20, client.bottom / 2});
  EXPECT_EQ(Ask(kLinkButtonCheckAutoScrollMessage, middle), 0);
}

// The view's own column list, which the column settings edit.
struct ColumnList : CFileView {
  // The list is not public. Naming it through a derived class is allowed, and the pointer this
  // yields belongs to CFileView, so it works on the real view without a ColumnList being made.
  static std::vector<FileViewColumn>& Of(CFileView& view) {
    constexpr auto member = &ColumnList::columns_;
    return view.*member;
  }
};

// The hooks in the next test capture nothing, so they write to this static list; it outlasts the
// test and is therefore cleared at its start.
std::vector<int>& RanMenuCommands() {
  static std::vector<int> commands;
  return commands;
}

TEST_F(FileViewSiteWindowTest, TheNotesCellRunsTheDesignNotesMenuCommandForItsRowAlone) {
  FileBrowserServices& services = GetFileBrowserServices();
  // The services are one shared object changed in place, so a copy is kept and put back at the
  // end.
  const FileBrowserServices former = services;
  RanMenuCommands().clear();
  services.menuCommandOf = [](const CString& id) { return id == u"TLContext_LocalSite_DesignNotes" ? 4711 : -1; };
  services.runMenuCommand = [](int command) {
    RanMenuCommands().push_back(command);
    return true;
  };
  for (FileViewColumn& column : ColumnList::Of(*view_))
    if (SiteColumnRoleOf(column) == SiteColumnRole::kNotes) column.shown = true;
  view_->SetupColumns(TRUE);
  scratch_.Write("site/a.txt", "a");
  scratch_.Write("site/b.txt", "b");
  ShowFolder(Local(""));
  const int notes = view_->ColumnIndexes().notes;
  ASSERT_GT(notes, view_->ColumnIndexes().name);
  const int b = Row(Local("b.txt"));
  // The request reads the column from cell.left and writes the cell's rectangle over it.
  RECT cell{notes, 0, 0, 0};
  ASSERT_TRUE(view_->Tree()->SendMessage(kTreeKitCellRect, static_cast<WPARAM>(b), reinterpret_cast<LPARAM>(&cell)));
  const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  view_->Tree()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  view_->Tree()->SendMessage(WM_LBUTTONUP, 0, at);
  // b.txt was clicked and a.txt joins the selection, so the result can show that the command
  // narrows it to the clicked row.
  view_->SelectItem(Row(Local("a.txt")), TRUE);
  ASSERT_EQ(view_->Tree()->GetSelectedCount(), 2);
  Command(57608);
  EXPECT_EQ(RanMenuCommands(), std::vector<int>{4711});
  EXPECT_EQ(SelectedKeys(), std::vector<CString>{Key(Local("b.txt"))});
  // Without that menu item nothing runs.
  services.menuCommandOf = [](const CString&) { return -1; };
  Command(57608);
  EXPECT_EQ(RanMenuCommands().size(), 1u);
  services = former;
}

TEST_F(FileViewSiteWindowTest, CutMarksTheRowsItMayMoveAndCopyMarksNone) {
  scratch_.Write("site/a.htm", "a");
  scratch_.Write("site/kept.htm", "k");
  scratch_.Write("site/docs/c.htm", "c");
  ShowFolder(Local(""));
  SetNoRename(view_->ItemOf(Row(Local("kept.htm"))));
  const int a = Row(Local("a.htm"));
  const int docs = Row(Local("docs"));
  const int plainFile = view_->Tree()->GetImage(a);
  const int plainFolder = view_->Tree()->GetImage(docs);
  Select({Local("a.htm"), Local("kept.htm"), Local("docs")});
  Command(57634);
  // The keys come in the order of the rows, not of the list given to Select: docs is named last
  // there but stands first here.
  EXPECT_EQ(view_->clipboardKeys,
            (std::vector<CString>{Path(Local("docs")), Path(Local("a.htm")), Path(Local("kept.htm"))}));
  EXPECT_EQ(view_->Tree()->GetImage(a), plainFile) << "a copy marks nothing";
  Command(57635);
  EXPECT_EQ(view_->clipboardKeys, (std::vector<CString>{Path(Local("docs")), Path(Local("a.htm"))}))
      << "a row that may not be renamed is not cut";
  EXPECT_EQ(view_->Tree()->GetImage(a), view_->PictureOfIconKey(u".cutfile", CString(), false));
  EXPECT_EQ(view_->Tree()->GetImage(docs),
            view_->PictureOfIconKey(CFileView::GetFolderIconName(Path(Local("docs")), 1), CString(), false))
      << "closed, cut";
  EXPECT_NE(view_->Tree()->GetImage(docs), plainFolder);
  // A second cut clears the first one's marks.
  Select({Local("a.htm")});
  Command(57635);
  EXPECT_EQ(view_->clipboardKeys, std::vector<CString>{Path(Local("a.htm"))});
  EXPECT_EQ(view_->Tree()->GetImage(a), view_->PictureOfIconKey(u".cutfile", CString(), false));
  // docs is no longer among the keys, so its picture must be the plain one again.
  EXPECT_EQ(view_->Tree()->GetImage(docs), plainFolder);
}

TEST_F(FileViewSiteWindowTest, MakeWritableClearsTheSelectedFilesAndEveryFileBelowAFolder) {
  const std::string files[] = {"site/a.htm", "site/docs/b.htm", "site/docs/deep/c.htm"};
  for (const std::string& file : files) {
    scratch_.Write(file, "x");
    ::chmod((scratch_.path() + "/" + file).c_str(), 0444);
  }
  // INVALID_FILE_ATTRIBUTES has all its bits set, so it is tested by itself; a missing file counts
  // as not writable.
  auto writable = [&](const std::string& file) {
    const DWORD attributes = GetFileAttributesW(Path(scratch_.path() + "/" + file).GetString());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
  };
  ShowFolder(Local(""));
  Select({Local("a.htm")});
  EXPECT_TRUE(Enabled(32379));
  Command(32379);
  EXPECT_TRUE(writable(files[0]));
  // The first command touches the selected file and leaves the folder's files read-only for the
  // second.
  EXPECT_FALSE(writable(files[1]));
  Select({Local("docs")});
  // Selecting docs reaches b.htm directly in it and c.htm a level deeper.
  Command(32379);
  EXPECT_TRUE(writable(files[1]));
  EXPECT_TRUE(writable(files[2]));
  EXPECT_FALSE(window_.busy);
}

TEST_F(FileViewSiteWindowTest, TheFocusReachesTheSiteWindowOnlyWhileTheBrowserIsRegistered) {
  view_->SendMessage(WM_SETFOCUS);
  EXPECT_EQ(window_.focusedTree, view_->Tree());
  window_.focusedTree = nullptr;
  // A browser made and gone leaves none registered.
  delete new CFileView;
  // The fixture's own view still exists at this point, yet it is no longer the registered one, so
  // its focus is not passed on.
  ASSERT_EQ(CFileView::ProgramFileView(), nullptr);
  view_->SendMessage(WM_SETFOCUS);
  EXPECT_EQ(window_.focusedTree, nullptr);
  // A child's notice of code 7 gives the tree the focus.
  ::SetFocus(frame_->m_hWnd);
  ASSERT_NE(::GetFocus(), view_->Tree()->m_hWnd);
  CWnd child;
  ASSERT_TRUE(
      child.CreateEx(0, nullptr, u"label", WS_CHILD, 0, 0, 10, 10, view_->m_hWnd, reinterpret_cast<HMENU>(102)));
  NMHDR notice{};
  notice.hwndFrom = child.m_hWnd;
  notice.idFrom = 102;
  notice.code = 7;
  view_->SendMessage(WM_NOTIFY, 102, reinterpret_cast<LPARAM>(&notice));
  EXPECT_EQ(::GetFocus(), view_->Tree()->m_hWnd);
  child.DestroyWindow();
}

TEST_F(FileViewSiteWindowTest, TheEditorOpensNeitherOnARowThatKeepsItsNameNorBesideAReadOnlyFilesName) {
  scratch_.Write("site/a.htm", "a");
  scratch_.Write("site/kept.htm", "k");
  ::chmod(Local("a.htm").c_str(), 0444);
  ShowFolder(Local(""));
  const int a = Row(Local("a.htm"));
  view_->BeginInPlaceEdit(a, 2);
  EXPECT_EQ(view_->Editor(), nullptr) << "beside the name of a read-only file";
  view_->BeginInPlaceEdit(a, 0);
  EXPECT_NE(view_->Editor(), nullptr) << "its name still opens";
  // Closed again, so that the null check further down speaks for the kept row alone.
  view_->CancelInPlaceEdit();
  const int kept = Row(Local("kept.htm"));
  SetNoRename(view_->ItemOf(kept));
  view_->Tree()->SetCaretIndex(kept);
  view_->BeginEditAtCaret();
  EXPECT_EQ(view_->Editor(), nullptr);
  ::chmod(Local("a.htm").c_str(), 0644);
}

// Notes what each search dialog was asked for and makes none, so the commands run through without
// a window. The other calls do nothing or give an empty answer, except that the settings are the
// program's own.
class RecordingSearchHost final : public ISearchHost {
 public:
  ISearchView* GetActiveSearchView() override { return nullptr; }
  ISearchDialog* CreateSearchDialog(SearchContext&, const SearchDialogRequest& request) override {
    requests.push_back(request);
    return nullptr;
  }
  CString LoadText(int) override { return {}; }
  void ShowMessage(const CString&, UINT, ISearchDialog*) override {}
  void ShowReport(const CString&, ISearchDialog*) override {}
  void ShowFileError(const CFileException&, const CString&) override {}
  bool ChooseQueryFile(bool, ISearchDialog*, CString*) override { return false; }
  void RefreshSiteFileViews() override {}
  void ListenToSelection(SearchContext&) override {}
  void StopListeningToSelection(SearchContext&) override {}
  void RefreshSelection() override {}
  void CollectScriptGarbage() override {}
  void EndWaitCursor() override {}
  bool RangeMeetsLockedRegion(CorvelDoc&, const RunRange&) override { return false; }
  const pl::Profile& Settings() override { return pl::AppProfile(); }

  std::vector<SearchDialogRequest> requests;
};

TEST_F(FileViewSiteWindowTest, FindAndReplaceSearchTheSiteFilesAndLabelsAreSeeThrough) {
  RecordingSearchHost host;
  InstallSearchHost(&host);
  Command(kFind);
  Command(kReplace);
  // The context is destroyed while the host is still installed, and the host is then taken out
  // before it goes out of scope.
  DestroySearchContext();
  InstallSearchHost(nullptr);
  ASSERT_EQ(host.requests.size(), 2u);
  EXPECT_TRUE(host.requests[0].findOnly);
  EXPECT_FALSE(host.requests[1].findOnly);
  for (const SearchDialogRequest& request : host.requests) EXPECT_FALSE(request.notFromSiteView);
  CClientDC dc(view_);
  for (UINT type : {CTLCOLOR_STATIC, CTLCOLOR_BTN}) {
    // No window is passed, so the handler must decide by type alone. A hollow brush and a
    // transparent text background let the ground behind the labels show through.
    EXPECT_EQ(view_->OnCtlColor(&dc, nullptr, type), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(::GetBkMode(dc.m_hDC), TRANSPARENT);
  }
}

}  // namespace
