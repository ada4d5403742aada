// The file browser's commands as its selection enables them, the status
// line of a selection, and opening the selection: files in their editor,
// folders opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "siteviews/files/commands/file_view_commands_test_support.h"

namespace {

using namespace file_view_testing;

class FileViewCommandRulesTest : public FileViewCommandsTest {
 protected:
  // The site list is shared by the process too, so it is emptied before the base class destroys
  // the windows.
  void TearDown() override {
    CSites::Get().RemoveAll();
    // The page types a case loads are the process's; later tests start without them.
    ClearDocumentTypes();
    FileViewCommandsTest::TearDown();
  }
  // Asks the view as a menu would, by sending a command update through OnCmdMsg. The expectation
  // also fails when the view has no handler for the id, so a false result cannot hide an unhandled
  // command.
  bool Enabled(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(view_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui.m_bEnabled != FALSE;
  }
  // Takes the expected text from the same kind of numbered string lookup, so the cases state a row
  // count and a byte total and not the wording.
  CString Summary(int shown, ULONGLONG bytes) {
    CString text;
    FormatNumberedString(text, 7116, shown, bytes);
    return text;
  }
};

constexpr UINT kOpen = 57608, kRename = 32378, kNewFolder = 32783, kNewFile = 32017, kCut = 57635, kCutAlt = 57639,
               kCopy = 57634, kPaste = 57637, kDelete = 32792, kClear = 57632, kGet = 32778, kPut = 32779,
               kCheckOut = 40048, kCheckIn = 40070, kRefresh = 40028, kUndo = 57643;

TEST_F(FileViewCommandRulesTest, WithNothingSelectedOnlyTransfersOfNoRowAndRefreshAreOn) {
  scratch_.Write("site/page.htm", "page");
  const int top = ShowFolder(Local(""));
  // Row -1 with FALSE clears the whole selection; the tests use this before choosing rows of their
  // own.
  view_->SelectItem(-1, FALSE);
  for (UINT id : {kOpen, kRename, kNewFolder, kNewFile, kCut, kCopy, kPaste, kDelete, kCheckOut, kCheckIn, kUndo})
    EXPECT_FALSE(Enabled(id)) << id;
  for (UINT id : {kGet, kPut, kRefresh}) EXPECT_TRUE(Enabled(id)) << id;
  // A selected file opens, renames, cuts, copies and goes; but a row with a
  // record is never transferred without a current site.
  Select({Local("page.htm")});
  for (UINT id : {kOpen, kRename, kCut, kCutAlt, kCopy, kDelete, kClear}) EXPECT_TRUE(Enabled(id)) << id;
  for (UINT id : {kGet, kPut, kPaste}) EXPECT_FALSE(Enabled(id)) << id;
  // Something cut, the folder takes it.
  Command(kCut);
  // The cut has filled the view's clipboard, which paste looks for. Selecting the folder alone
  // then meets the demand of the two "new" commands for exactly one row.
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(top, TRUE);
  EXPECT_TRUE(Enabled(kPaste));
  EXPECT_TRUE(Enabled(kNewFolder));
  EXPECT_TRUE(Enabled(kNewFile));
}

TEST_F(FileViewCommandRulesTest, AServerConfigurationsOwnRowIsNeverCutRenamedOrDeleted) {
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = u"far";
  site->m_ServerConfiguration = true;
  CSites::Get().AddSite(std::move(site));
  // The row count before the insertion is the index the first new row will get.
  const int row = view_->Tree()->GetCount();
  view_->InsertServerItems(row, 0, CString());
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(row, TRUE);
  for (UINT id : {kCut, kDelete, kRename, kCopy}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(kOpen));
}

// Folders count as rows but add no bytes: the third case has two files of 5 and 3 bytes and one
// folder, hence 3 rows and 8 bytes. With folders alone the text is a single blank.
TEST_F(FileViewCommandRulesTest, TheStatusLineCountsTheFilesBytesAndIsBlankForFoldersOnly) {
  scratch_.Write("site/a.htm", "12345");
  scratch_.Write("site/b.htm", "123");
  scratch_.Write("site/docs/c.htm", "c");
  ShowFolder(Local(""));
  struct Case {
    std::vector<std::string> rows;
    CString status;
  } cases[] = {
      {{Local("docs")}, u" "},
      {{Local("a.htm")}, Summary(1, 5)},
      {{Local("a.htm"), Local("b.htm"), Local("docs")}, Summary(3, 8)},
  };
  for (const Case& c : cases) {
    Select(c.rows);
    view_->UpdateStatusText(1);
    EXPECT_EQ(window_.status, c.status) << c.rows.size();
    EXPECT_EQ(view_->statusText, c.status);
  }
  // With nothing selected the window is told of zero rows and zero bytes, while the view's own
  // statusText still holds the text of the last case.
  const CString kept = view_->statusText;
  view_->SelectItem(-1, FALSE);
  view_->UpdateStatusText(1);
  EXPECT_EQ(window_.status, Summary(0, 0));
  EXPECT_EQ(view_->statusText, kept);
}

TEST_F(FileViewCommandRulesTest, TheSelectionsListsLeaveRootsOutAndTellSitesApart) {
  scratch_.Write("site/in/a.htm", "a");
  scratch_.Write("site/out.htm", "o");
  const int top = ShowFolder(Local(""));
  // The folder must be open before its file has a row that can be selected.
  view_->ToggleExpand(Row(Local("in")), FALSE, FALSE);
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = u"inner";
  site->m_LocalDirectory = CString(pl::FromNative(Local("in"))) + u"\\";
  CSites::Get().AddSite(std::move(site));
  const CString in(pl::FromNative(Local("in")));
  const CString out(pl::FromNative(Local("out.htm")));
  Select({Local("in"), Local("in/a.htm"), Local("out.htm")});
  std::vector<CString> paths;
  view_->GetSelectedSitePaths(paths);
  // A folder is listed with a trailing "\" and a file without one; out.htm lies outside the site
  // and is left out.
  EXPECT_EQ(paths, (std::vector<CString>{in + u"\\", in + u"\\a.htm"}));
  view_->GetSelectedPathsOutsideSites(paths);
  EXPECT_EQ(paths, (std::vector<CString>{out}));
  view_->GetSelectedPathsNeedingSetup(paths, false);
  EXPECT_EQ(paths.size(), 2u) << "the site has no remote access";
  // The selection mixes rows inside and outside the site, so both questions are answered no. The
  // single selections that follow turn each of them to yes.
  EXPECT_FALSE(view_->SelectionIsInOneSite());
  EXPECT_FALSE(view_->SelectionIsOutsideSites());
  Select({Local("in/a.htm")});
  EXPECT_TRUE(view_->SelectionIsInOneSite());
  Select({Local("out.htm")});
  EXPECT_TRUE(view_->SelectionIsOutsideSites());
  // A collapsed folder's rows do not count.
  view_->SelectItem(Row(Local("in/a.htm")), TRUE);
  view_->ToggleExpand(Row(Local("in")), FALSE, FALSE);
  view_->GetSelectedKeysArray(paths);
  EXPECT_EQ(paths, (std::vector<CString>{out}));
  // This list carries the row keys with the browser's prefix, where the one before gives plain
  // paths.
  view_->GetSelectedRowKeys(paths);
  EXPECT_EQ(paths, (std::vector<CString>{Key(Local("out.htm"))}));
  // Kept around an operation and selected again, the folder's row too.
  Select({Local("out.htm")});
  view_->SelectItem(top, TRUE);
  // Saving and restoring both answer the number of rows, here the file and the top folder.
  // Clearing the selection in between proves that the restore brings them back.
  EXPECT_EQ(view_->SaveSelectedKeys(false), 2);
  view_->SelectItem(-1, FALSE);
  EXPECT_EQ(view_->RestoreSelectedKeys(), 2);
  EXPECT_TRUE(view_->Tree()->IsSelected(top));
}

TEST_F(FileViewCommandRulesTest, OpeningTheSelectionStartsTheFilesEditorAndOpensTheFolder) {
  const std::string record = scratch_.path() + "/opened.txt";
  const std::string editor = scratch_.path() + "/editor.sh";
  std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record << "'\n";
  ::chmod(editor.c_str(), 0755);
  HelperExtensionGroup group;
  group.SetExtensionsText(u".txt");
  group.SetPrimaryEditor(group.AddEditor(CString(pl::FromNative(editor)), CString()));
  auto& groups = GetPrefsModel().helperApps.groups;
  // The group goes in at the front, so that erasing the first group after the wait takes out this
  // same one and leaves the shared preferences as they were.
  groups.insert(groups.begin(), group);
  scratch_.Write("site/a.txt", "a");
  scratch_.Write("site/b.txt", "b");
  scratch_.Write("site/docs/c.txt", "c");
  ShowFolder(Local(""));
  Select({Local("a.txt"), Local("b.txt"), Local("docs")});
  Command(kOpen);
  std::vector<std::string> lines;
  // The editors run as processes of their own, so the record is read afresh from its start each
  // round until it has two lines, for about 10 seconds at most (1000 times 10 ms).
  for (int i = 0; i < 1000 && lines.size() < 2; ++i) {
    lines.clear();
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  groups.erase(groups.begin());
  // The two editors may finish in either order, so the lines are sorted before they are compared.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{Local("a.txt"), Local("b.txt")}));
  // The folder is opened in the tree and not handed to the editor, as the exact list of two files
  // above also shows.
  EXPECT_TRUE(view_->IsExpandedKey(Row(Local("docs"))));
  EXPECT_GE(Row(Local("docs/c.txt")), 0);
  // The site window's busy mark must be released once the command has ended.
  EXPECT_FALSE(window_.busy);
}

TEST_F(FileViewCommandRulesTest, TheContextMenuFollowsTheRowUnderThePointer) {
  scratch_.Write("site/a.htm", "a");
  scratch_.Write("site/b.htm", "b");
  ShowFolder(Local(""));
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = u"far";
  site->m_ServerConfiguration = true;
  CSites::Get().AddSite(std::move(site));
  const int server = view_->Tree()->GetCount();
  view_->InsertServerItems(server, 0, CString());
  // Aims at a point 60 pixels in from the row's left edge and halfway down it, then turns it into
  // screen coordinates, which is what the handler is given. Answers the name of the menu the view
  // chose.
  auto clickOn = [&](int row) {
    RECT rect{};
    EXPECT_TRUE(
        view_->Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)));
    POINT at{rect.left + 60, (rect.top + rect.bottom) / 2};
    view_->Tree()->ClientToScreen(&at);
    view_->OnContextMenu(nullptr, CPoint(at.x, at.y));
    return view_->contextMenuName;
  };
  view_->SelectItem(-1, FALSE);
  EXPECT_EQ(clickOn(Row(Local("a.htm"))), CString(u"TLLocalSiteFilesContext"));
  view_->SelectItem(-1, FALSE);
  EXPECT_EQ(clickOn(server), CString(u"TLLocalSiteFilesServerContext"));
  // A selection of several rows outweighs the row under the pointer, so the click on the server
  // row now gets the ordinary menu.
  Select({Local("a.htm"), Local("b.htm")});
  EXPECT_EQ(clickOn(server), CString(u"TLLocalSiteFilesContext")) << "two rows: the menu for both";
}

TEST_F(FileViewCommandRulesTest, ResizedColumnsKeepTheirWidthsInTheColumnList) {
  std::vector<int> widths = view_->ColumnWidths();
  ASSERT_GE(widths.size(), 3u);
  widths[0] = 123;
  widths[2] = 77;
  // The widths go to the tree's columns by index, and the relayout carries them over to the column
  // list. That list is then read for shown columns only, so index 2 of the tree becomes index 1 of
  // the kept widths.
  for (size_t i = 0; i < widths.size(); ++i) view_->SetColumnValue(static_cast<int>(i), TreeKitColumn{}, widths[i]);
  view_->RelayoutColumns();
  std::vector<int> kept;
  for (const FileViewColumn& column : view_->Columns())
    if (column.shown) kept.push_back(column.localWidth);
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept[0], 123);
  EXPECT_EQ(kept[1], 77) << "the hidden key column is passed over";
}

TEST_F(FileViewCommandRulesTest, APageAloneOffersItsSiteAndPathsBelowFoldersOfferTheSearch) {
  // The program's page types tell a page by its extension.
  LoadDocumentTypes();
  scratch_.Write("site/page.htm", "p");
  scratch_.Write("site/pic.gif", "g");
  ShowFolder(Local(""));
  constexpr UINT kSiteOfPage = 32391, kSearchSelection = 32053;
  Select({Local("page.htm")});
  EXPECT_TRUE(Enabled(kSiteOfPage));
  EXPECT_TRUE(Enabled(kSearchSelection));
  Select({Local("pic.gif")});
  EXPECT_FALSE(Enabled(kSiteOfPage));
  Select({Local("page.htm"), Local("pic.gif")});
  EXPECT_FALSE(Enabled(kSiteOfPage)) << "one page only";
  // An empty selection gives no path with a "\", and neither of the two site questions may answer
  // yes for it.
  view_->SelectItem(-1, FALSE);
  EXPECT_FALSE(Enabled(kSearchSelection));
}

}  // namespace
