// Delete in the file browser: local files and folders to a scratch trash
// with their notes, the read-only question, rows that stay, and the
// in-place editor's Delete.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "siteviews/files/commands/file_view_commands_test_support.h"
#include "siteviews/files/commands/local_file_delete.h"

namespace {

using namespace file_view_testing;

// Selects a folder with nested content together with a single page, so one command covers the
// recursion, the page's note and the tree's cleanup. The confirmation is asked once for the whole
// selection.
TEST_F(FileViewCommandsTest, DeleteAsksOnceAndSendsPagesNotesAndFoldersToTheTrash) {
  scratch_.Write("site/page.htm", "page");
  scratch_.Write("site/_notes/page.htm.qno", "note");
  scratch_.Write("site/docs/inner/deep.htm", "deep");
  scratch_.Write("site/keep.htm", "keep");
  ShowFolder(Local(""));
  // Both folders are opened so that their contents have rows and their keys are remembered;
  // otherwise the later checks that these are gone would prove nothing.
  view_->ToggleExpand(Row(Local("docs")), FALSE, FALSE);
  view_->ToggleExpand(Row(Local("docs/inner")), FALSE, FALSE);
  ASSERT_GE(Row(Local("docs/inner/deep.htm")), 0);
  std::vector<CString> remembered;
  view_->GetExpandedKeys(remembered);
  ASSERT_NE(std::find(remembered.begin(), remembered.end(), Key(Local("docs"))), remembered.end());
  Select({Local("docs"), Local("page.htm")});
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  Command(32792);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupNumberedString(7039)));
  EXPECT_FALSE(fs::exists(Local("page.htm")));
  EXPECT_FALSE(fs::exists(Local("_notes")));
  EXPECT_FALSE(fs::exists(Local("docs")));
  EXPECT_TRUE(fs::exists(Local("keep.htm")));
  // Only files arrive in the trash. The emptied folders are removed directly and leave no entry
  // there.
  EXPECT_EQ(Trashed(), (std::vector<std::string>{"deep.htm", "page.htm", "page.htm.qno"}));
  for (const char* gone : {"docs", "docs/inner", "docs/inner/deep.htm", "page.htm"})
    EXPECT_EQ(Row(Local(gone)), -1) << gone;
  EXPECT_GE(Row(Local("keep.htm")), 0);
  view_->GetExpandedKeys(remembered);
  for (const char* gone : {"docs", "docs/inner"})
    EXPECT_EQ(std::find(remembered.begin(), remembered.end(), Key(Local(gone))), remembered.end()) << gone;
  EXPECT_EQ(window_.status.Find(u"Deleting"), -1) << "the delete's own status text is gone";
  // One refresh for the whole command, not one per file; it carries false because the site bar is
  // not in mode 2.
  EXPECT_EQ(window_.mapRefreshes, std::vector<bool>{false}) << "the map is rebuilt when it next shows";
  EXPECT_FALSE(window_.busy);
}

// Calls the file deletion directly instead of sending the command, which would remove the row and
// free its record. Here the row stays, so its overlay can be read before and after.
TEST_F(FileViewCommandsTest, ADeletedFilesRowLosesItsReadOnlyMark) {
  scratch_.Write("site/page.htm", "page");
  ::chmod(Local("page.htm").c_str(), 0444);
  ShowFolder(Local(""));
  SiteTreeItem* row = view_->ItemOf(Row(Local("page.htm")));
  ASSERT_TRUE(row);
  view_->RefreshLocalMarks(Key(Local("page.htm")));
  ASSERT_EQ(row->overlay, 6155);
  ASSERT_TRUE(DeleteLocalFileWithCompanions(CString(pl::FromNative(Local("page.htm")))));
  EXPECT_EQ(row->overlay, 0) << "the marks follow the disk";
}

// The site's local directory is the scratch folder, which is how the delete finds the site from
// the path alone. Both pages are put into the cache first, so that afterwards one missing and one
// present shows that only the deleted page was dropped.
TEST_F(FileViewCommandsTest, TheSiteCacheForgetsTheDeletedPagesOfItsSite) {
  scratch_.Write("site/page.htm", "page");
  scratch_.Write("site/keep.htm", "keep");
  auto owned = std::make_unique<CSiteInfo>();
  owned->m_SiteName = u"Cached";
  // The cache in memory is what is checked; no list of changes is written
  // into the configuration folder.
  owned->m_UseCache = false;
  owned->m_LocalDirectory = CString(pl::FromNative(Local("")));
  CSiteInfo* site = CSites::Get().AddSite(std::move(owned));
  SiteMgr* cache = SiteMgr::GetForSite(site, true);
  for (const char* name : {"page.htm", "keep.htm"})
    ASSERT_TRUE(cache->GetFileForLocalPath(CString(pl::FromNative(Local(name))), false)) << name;
  ShowFolder(Local(""));
  Select({Local("page.htm")});
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  Command(32792);
  EXPECT_FALSE(fs::exists(Local("page.htm")));
  EXPECT_EQ(cache->FindFile(u"page.htm"), nullptr);
  EXPECT_NE(cache->FindFile(u"keep.htm"), nullptr);
  // The cache is released while its site still exists; the site is removed after that.
  cache->Release();
  CSites::Get().RemoveSite(site);
}

// No skips the deleting pass, so the list of deleted files stays empty and the map gets no refresh
// at all.
TEST_F(FileViewCommandsTest, NoInTheConfirmationDeletesNothingAndYesRedrawsAShownMap) {
  scratch_.Write("site/page.htm", "page");
  ShowFolder(Local(""));
  Select({Local("page.htm")});
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  Command(57632);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(fs::exists(Local("page.htm")));
  EXPECT_GE(Row(Local("page.htm")), 0);
  EXPECT_TRUE(window_.mapRefreshes.empty());
  // The page is not selected again: the second command works on the selection that the refused one
  // left in place. Mode 2 turns the refresh argument to true.
  window_.mode = 2;
  boxes.Answer(IDYES);
  Command(57632);
  EXPECT_FALSE(fs::exists(Local("page.htm")));
  EXPECT_EQ(window_.mapRefreshes, std::vector<bool>{true}) << "a shown map is redrawn at once";
}

TEST_F(FileViewCommandsTest, ReadOnlyFilesAreAskedAboutWithAnswersForTheRest) {
  struct Case {
    std::vector<int> buttons;
    size_t asked;
    std::vector<bool> kept;  // a.htm, b.htm, c.htm (read-only) and w.htm (writable)
  } const cases[] = {
      {{kAnswerYesToAll}, 1, {false, false, false, false}},
      {{kAnswerNoToAll}, 1, {true, true, true, false}},
      {{kAnswerNo, IDOK, kAnswerNo}, 3, {true, false, true, false}},
      {{IDOK, IDCANCEL}, 2, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder, no rows and a zero count, since the files kept by the
    // case before would change the questions.
    fs::remove_all(Local(""));
    ClearRows();
    readOnlyAsked_ = 0;
    for (const char* name : {"a.htm", "b.htm", "c.htm", "w.htm"}) scratch_.Write(std::string("site/") + name, name);
    for (const char* name : {"a.htm", "b.htm", "c.htm"}) ::chmod(Local(name).c_str(), 0444);
    ShowFolder(Local(""));
    // Rows are taken from the last selected to the first.
    Select({Local("w.htm"), Local("c.htm"), Local("b.htm"), Local("a.htm")});
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    AnswerReadOnly(c.buttons);
    Command(32792);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(readOnlyAsked_, c.asked) << c.buttons.size();
    ASSERT_FALSE(readOnlyTexts_.empty());
    EXPECT_EQ(readOnlyTexts_.front(), u"c.htm is read-only. Delete it anyway?");
    readOnlyTexts_.clear();
    const char* names[] = {"a.htm", "b.htm", "c.htm", "w.htm"};
    // The disk and the tree have to agree: a kept file keeps its row and a deleted one loses it.
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(fs::exists(Local(names[i])), c.kept[i]) << names[i] << " case " << c.buttons.front();
      EXPECT_EQ(Row(Local(names[i])) >= 0, c.kept[i]) << names[i];
    }
    pl::SetDialogAutomation(nullptr);
  }
}

// The server mark is set by hand on a row that has a real local file, so a wrong deletion would
// show on disk. In the first selection page.htm is the upper row, so the command goes ahead and
// skips only server.htm.
TEST_F(FileViewCommandsTest, ServerRowsAnywhereInTheSelectionAreNeverDeleted) {
  scratch_.Write("site/page.htm", "page");
  scratch_.Write("site/server.htm", "not mine to delete");
  scratch_.Write("site/also.htm", "also");
  ShowFolder(Local(""));
  view_->ItemOf(Row(Local("server.htm")))->isServerItem = 1;
  Select({Local("server.htm"), Local("page.htm")});
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  Command(32792);
  EXPECT_FALSE(fs::exists(Local("page.htm")));
  EXPECT_TRUE(fs::exists(Local("server.htm")));
  EXPECT_GE(Row(Local("server.htm")), 0);
  Select({Local("server.htm")});
  Command(32792);
  EXPECT_EQ(boxes.Shown().size(), 1u) << "a lone server row asks nothing";
  EXPECT_TRUE(fs::exists(Local("server.htm")));
  // A selection that starts on a server row is left whole.
  view_->ItemOf(Row(Local("also.htm")))->isServerItem = 1;
  // The marks are swapped: also.htm, the upper row, is now the server one. server.htm could be
  // deleted by itself, yet it stays because the command returns at the first row.
  view_->ItemOf(Row(Local("server.htm")))->isServerItem = 0;
  Select({Local("also.htm"), Local("server.htm")});
  Command(32792);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(fs::exists(Local("server.htm")));
}

// The folder docs can only be removed once the link inside it is gone, so its absence shows that
// the link was deleted. The file read back from outside shows that the link was not followed.
TEST_F(FileViewCommandsTest, ALinkedFolderGoesAsAnEntryAndItsTargetStays) {
  scratch_.Write("outside/precious.htm", "precious");
  scratch_.Write("site/docs/a.htm", "a");
  fs::create_directory_symlink(scratch_.path() + "/outside", Local("docs/linked"));
  ShowFolder(Local(""));
  Select({Local("docs")});
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  Command(32792);
  EXPECT_FALSE(fs::exists(Local("docs")));
  EXPECT_EQ(pl::ScratchFolder::Read(scratch_.path() + "/outside/precious.htm"), "precious");
}

// A row marked noRename yields no path, and as the only selected row it brings up the refusal.
// That is the one box shown, in place of the confirmation, which is why its text is compared.
TEST_F(FileViewCommandsTest, AnUndeletableRowAloneIsToldAndDeletesNothing) {
  scratch_.Write("site/page.htm", "page");
  ShowFolder(Local(""));
  SetNoRename(view_->ItemOf(Row(Local("page.htm"))));
  Select({Local("page.htm")});
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  Command(32792);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, u"The selected item cannot be used for this operation.");
  EXPECT_TRUE(fs::exists(Local("page.htm")));
}

TEST_F(FileViewCommandsTest, InTheNameEditorDeleteRemovesACharacterAndNoFile) {
  scratch_.Write("site/page.htm", "page");
  ShowFolder(Local(""));
  view_->BeginInPlaceEdit(Row(Local("page.htm")), 0);
  CEdit* editor = view_->Editor();
  ASSERT_NE(editor, nullptr);
  editor->SetWindowText(u"page.htm");
  // The cases build on each other, as the text is not reset: page.htm loses its dot and becomes
  // pagehtm, 7 is then the end of that text, and removing 0 to 4 leaves htm.
  struct Case {
    int start;
    int end;
    const char16_t* after;
  } const cases[] = {
      {4, 4, u"pagehtm"},  // the character after the caret
      {7, 7, u"pagehtm"},  // at the end nothing goes
      {0, 4, u"htm"},      // a selection goes whole
  };
  for (const Case& c : cases) {
    editor->SetSel(c.start, c.end);
    Command(32792);
    CString text;
    editor->GetWindowText(text);
    EXPECT_EQ(text, CString(c.after)) << c.start;
  }
  EXPECT_TRUE(fs::exists(Local("page.htm")));
  // The editor's branch returns before the command enters its operation scope.
  EXPECT_FALSE(window_.busy);
}

}  // namespace
