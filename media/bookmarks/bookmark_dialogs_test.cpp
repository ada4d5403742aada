// The bookmark dialogs on real windows over a Favorites folder the test
// makes: names cut, refused and confirmed, folders named against their
// siblings, bookmarks deleted row by row, and the remote file command
// without sites.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "media/bookmarks/add_bookmark_dialog.h"
#include "media/bookmarks/bookmarks_folder.h"
#include "media/bookmarks/delete_bookmarks_dialog.h"
#include "media/bookmarks/new_folder_dialog.h"
#include "media/bookmarks/remote_file_command.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace fs = std::filesystem;

namespace {

// SendMessage returns only after the click has been handled, including any nested modal dialog it
// opens, so a test can check the outcome on the next line.
void Press(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
void Type(HWND dialog, int id, const std::u16string& text) { ::SetDlgItemTextW(dialog, id, text.c_str()); }
std::u16string Text(const char16_t* key) { return LookupLocalizedString(key); }
std::u16string ItemText(HWND dialog, int id) {
  char16_t text[256] = {};
  ::GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

// Points the data folder at a scratch directory and answers the dialogs from code, so that each
// test starts without bookmarks and works on real files.
class BookmarkDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    // Not even the user's data folder exists yet.
    setenv("XDG_DATA_HOME", fs::path(scratch_ / "data").c_str(), 1);
    // An empty title would make bookmarks_ the Favorites folder itself, and the path checks would
    // look in the wrong place.
    ASSERT_FALSE(Text(u"favorites/quilloryBookmarks").empty());
    bookmarks_ =
        fs::path(scratch_ / "data") / "Quillory" / "Favorites" / pl::ToUtf8(Text(u"favorites/quilloryBookmarks"));
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    unsetenv("XDG_DATA_HOME");
  }

  // Runs the dialog; each dialog that waits for input (the nested ones
  // too) goes to answer.
  INT_PTR Run(CDialog& dialog, std::function<void(HWND)> answer) {
    int waited = 0;
    // The hook refers to locals of Run, so it must not be called once Run has returned; the next
    // Run replaces it and TearDown removes it.
    pl::SetDialogAutomation([&](HWND shown) {
      ++waited;
      answer(shown);
    });
    const INT_PTR result = dialog.DoModal();
    // The tests put many of their checks inside the answer callback. Without this one, a dialog
    // that never opened would skip them silently.
    EXPECT_GT(waited, 0) << "the dialog opened";
    return result;
  }
  void Shortcut(const fs::path& relative, const std::string& url) {
    // Makes the missing parents too, so "Sub/C.url" also creates Sub and the bookmarks folder.
    fs::create_directories((bookmarks_ / relative).parent_path());
    std::ofstream(bookmarks_ / relative) << "[InternetShortcut]\r\nURL=" << url << "\r\n";
  }
  // Reads the address back through the product's own shortcut reader; the result stays empty if
  // that sets nothing.
  static std::string Address(const fs::path& file) {
    CString url;
    GetInternetShortcutURL(CString(pl::FromNative(file.string()).c_str()), url);
    return pl::ToUtf8(url.GetString());
  }

  dlgtest::TestResources resources_;
  pl::ScratchFolder scratch_;
  fs::path bookmarks_;
};

TEST_F(BookmarkDialogsTest, TheFolderIsMadeOnceAndNamesWithFileCharactersAreRefused) {
  // The first call finds no data folder at all, so it has to create the whole chain of folders;
  // the second finds it there and returns 1.
  EXPECT_EQ(EnsureBookmarksFolder(), 0) << "made now";
  EXPECT_TRUE(fs::is_directory(bookmarks_));
  EXPECT_EQ(EnsureBookmarksFolder(), 1) << "already there";
  for (const char16_t* name : {u"a/b", u"a\\b", u"a:b", u"a*b", u"a?b", u"a\"b", u"a<b", u"a>b", u"a|b"})
    EXPECT_TRUE(HasInvalidBookmarkCharacter(name)) << pl::ToUtf8(name);
  EXPECT_FALSE(HasInvalidBookmarkCharacter(u"News & Weather (2)"));
}

TEST_F(BookmarkDialogsTest, ALongNameIsCutToAHundredAndASlashIsRefused) {
  pl::ScriptedMessageBoxes boxes;
  // One answer, for the box that refuses the slash. The blank name must not bring up a box, as OK
  // is disabled for it.
  boxes.Answer(IDOK);
  const std::u16string longName(130, u'n');
  CZAddToBookmarksDialog dialog(nullptr, u"Start page", u"http://example.org/start.html");
  bool okDisabledWhenBlank = false;
  const INT_PTR result = Run(dialog, [&](HWND shown) {
    EXPECT_EQ(ItemText(shown, CZAddToBookmarksDialog::kNameEdit), u"Start page");
    Type(shown, CZAddToBookmarksDialog::kNameEdit, u"   ");
    okDisabledWhenBlank = !::IsWindowEnabled(::GetDlgItem(shown, IDOK));
    Type(shown, CZAddToBookmarksDialog::kNameEdit, u"news/today");
    Press(shown, IDOK);
    EXPECT_TRUE(::IsWindow(shown)) << "a refused name keeps the dialog";
    // The blanks around the name must be trimmed before the cut. If they counted, the 100
    // characters would begin with two spaces and the file name expected below would not match.
    Type(shown, CZAddToBookmarksDialog::kNameEdit, u"  " + longName + u"  ");
    Press(shown, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(okDisabledWhenBlank);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, Text(u"favorites/bookmarkInvalid"));
  const fs::path saved = bookmarks_ / (std::string(100, 'n') + ".url");
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_EQ(Address(saved), "http://example.org/start.html");
  // A single entry shows that neither the refused name nor the uncut one left a file or folder
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(bookmarks_), fs::directory_iterator()), 1);
}

TEST_F(BookmarkDialogsTest, AnExistingNameAsksAndAFolderThatCannotTakeTheFileKeepsTheDialog) {
  Shortcut("Home.url", "http://old.example/");
  // A folder with the name of a shortcut file: the exists check reports it, but no file can be
  // written over it, which forces the save to fail.
  fs::create_directories(bookmarks_ / "Blocked.url");
  pl::ScriptedMessageBoxes boxes;
  // The answers are used in the order the boxes appear, so they have to follow the three presses
  // of OK below: one box for Home, two for Blocked, one for Home again.
  boxes.Answer(IDNO);   // Home exists: keep it
  boxes.Answer(IDYES);  // Blocked exists: replace, but a folder holds the name
  boxes.Answer(IDOK);   // cannot be saved
  boxes.Answer(IDYES);  // Home: replace
  CZAddToBookmarksDialog dialog(nullptr, u"Home", u"http://new.example/");
  // Three attempts in the same open dialog: declined, failed and accepted. Only the last one may
  // change Home.url and close the dialog.
  const INT_PTR result = Run(dialog, [&](HWND shown) {
    Press(shown, IDOK);
    EXPECT_TRUE(::IsWindow(shown)) << "No keeps the dialog";
    EXPECT_EQ(Address(bookmarks_ / "Home.url"), "http://old.example/");
    Type(shown, CZAddToBookmarksDialog::kNameEdit, u"Blocked");
    Press(shown, IDOK);
    EXPECT_TRUE(::IsWindow(shown)) << "nothing written keeps the dialog";
    Type(shown, CZAddToBookmarksDialog::kNameEdit, u"Home");
    Press(shown, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // Box 0 is the question about Home, 1 the question about Blocked, 2 the failed save and 3 the
  // second question about Home.
  ASSERT_EQ(boxes.Shown().size(), 4u);
  EXPECT_EQ(boxes.Shown()[0].text, Text(u"bookmarks/bookmarkExistsWarning"));
  EXPECT_EQ(boxes.Shown()[2].text, Text(u"bookmarks/cannotCreateBookmark"));
  EXPECT_EQ(Address(bookmarks_ / "Home.url"), "http://new.example/");
}

TEST_F(BookmarkDialogsTest, NewFoldersAreNamedAgainstTheirSiblingsAndTakeTheBookmark) {
  // Inner exists only below Docs, so that the name can be used again directly under the bookmarks
  // folder later in the test.
  fs::create_directories(bookmarks_ / "Docs" / "Inner");
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  CZAddToBookmarksDialog dialog(nullptr, u"Guide", u"http://example.org/guide");
  int newFolderRuns = 0;
  const INT_PTR result = Run(dialog, [&](HWND shown) {
    // The callback serves both dialogs, and the name field of the new folder dialog tells them
    // apart. It is entered again from inside the press of the New Folder button.
    if (::GetDlgItem(shown, CZNewFolderDialog::kNameEdit)) {
      ++newFolderRuns;
      if (newFolderRuns == 1) {
        // The first run tries a forbidden character, then a name already taken by a sibling; each
        // brings up one of the two scripted boxes and keeps the dialog open.
        Type(shown, CZNewFolderDialog::kNameEdit, u"a|b");
        Press(shown, IDOK);
        Type(shown, CZNewFolderDialog::kNameEdit, u"Docs");
        Press(shown, IDOK);
        EXPECT_TRUE(::IsWindow(shown)) << "a sibling's name keeps the dialog";
        // Differs from Docs in case only and is accepted once trimmed, so both folders stand side
        // by side afterwards.
        Type(shown, CZNewFolderDialog::kNameEdit, u" docs ");
      } else {
        Type(shown, CZNewFolderDialog::kNameEdit, u"Inner");
      }
      Press(shown, IDOK);
      return;
    }
    UserTreeList& tree = dialog.Tree();
    ASSERT_EQ(tree.GetCount(), 3) << "the bookmarks folder, Docs and Inner";
    EXPECT_EQ(tree.GetLevel(2), 2);
    // Row 0 is selected here, so the new folder lands beside Docs. The refill selects row 0 again,
    // which puts the second one there too.
    Press(shown, CZAddToBookmarksDialog::kNewFolderButton);
    ASSERT_EQ(tree.GetCount(), 4) << "filled again with the new folder";
    // Inner under the top folder is no sibling of Docs/Inner.
    Press(shown, CZAddToBookmarksDialog::kNewFolderButton);
    ASSERT_EQ(tree.GetCount(), 5);
    // Looks the row up by its text, since its position depends on how the listing sorts Docs, docs
    // and Inner.
    int docs = -1;
    for (int row = 0; row < tree.GetCount(); ++row)
      if (tree.CellText(row, 0) == u"docs") docs = row;
    ASSERT_GE(docs, 0);
    // The top row is still selected after the refill. If it stayed so, OK would take that first
    // row and save the bookmark in the bookmarks folder instead of docs.
    tree.SelectItem(-1, FALSE);
    tree.SelectItem(docs, TRUE);
    Press(shown, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(newFolderRuns, 2);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, Text(u"favorites/folderInvalid"));
  EXPECT_EQ(boxes.Shown()[1].text, Text(u"favorites/folderExists"));
  EXPECT_TRUE(fs::is_directory(bookmarks_ / "Docs"));
  EXPECT_TRUE(fs::is_directory(bookmarks_ / "Inner"));
  EXPECT_EQ(Address(bookmarks_ / "docs" / "Guide.url"), "http://example.org/guide");
}

TEST_F(BookmarkDialogsTest, DeleteAndOkDeleteTheSelectedRowUntilOneIsLeft) {
  Shortcut("A.url", "http://a.example/");
  Shortcut("B.url", "http://b.example/");
  Shortcut("Sub/C.url", "http://c.example/");
  // Not a shortcut, so the Favorites listing leaves it out; the dialog has to add it by its own
  // file search.
  std::ofstream(bookmarks_ / "Sub" / "notes.txt") << "kept by hand";
  CZFavoritesDeleteDialog dialog(nullptr);
  const INT_PTR result = Run(dialog, [&](HWND shown) {
    UserTreeList& tree = dialog.Tree();
    // The rows are A, B, Sub, C and notes.txt. The bookmarks folder has no row of its own, so A
    // stands at level 0 and C at level 1.
    ASSERT_EQ(tree.GetCount(), 5);
    EXPECT_EQ(tree.CellText(4, 0), u"notes.txt") << "a file other than a shortcut is listed by its path";
    EXPECT_NE(tree.CellText(4, 1).Find(u"notes.txt"), -1);
    EXPECT_EQ(tree.CellText(0, 0), u"A");
    EXPECT_EQ(tree.CellText(0, 1), u"http://a.example/");
    EXPECT_EQ(tree.CellText(2, 0), u"Sub");
    EXPECT_EQ(tree.GetLevel(3), 1);
    tree.SelectItem(-1, FALSE);
    tree.SelectItem(2, TRUE);
    Press(shown, CZFavoritesDeleteDialog::kDeleteButton);
    EXPECT_FALSE(fs::exists(bookmarks_ / "Sub")) << "the folder goes with what it holds";
    // Sub took C and notes.txt with it, so 5 rows become 2. The button stays enabled, as it is
    // turned off only at one row or none.
    ASSERT_EQ(tree.GetCount(), 2);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(shown, CZFavoritesDeleteDialog::kDeleteButton)));
    // No row is selected by hand here: the refill moved the selection from row 2 to row 1, which
    // is B.
    Press(shown, IDOK);
    EXPECT_TRUE(::IsWindow(shown)) << "OK deletes and stays";
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_FALSE(fs::exists(bookmarks_ / "B.url"));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(shown, CZFavoritesDeleteDialog::kDeleteButton)));
    Press(shown, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(fs::exists(bookmarks_ / "A.url"));
}

TEST_F(BookmarkDialogsTest, WithoutAnySiteTheRemoteFileCommandSaysSo) {
  ASSERT_EQ(CSites::Get().GetCount(), 0);
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  // A value set beforehand shows that the command leaves the output alone when it returns false.
  CString chosen = u"kept";
  EXPECT_FALSE(RemoteFileBrowserCommand(nullptr, true, &chosen));
  EXPECT_EQ(chosen, u"kept");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, Text(u"FileBrowserTool/no connections defined"));
  EXPECT_FALSE(IsInWorkInProgressFolder(u"http://example.org/wip/page.html")) << "no site serves it";
}

}  // namespace
