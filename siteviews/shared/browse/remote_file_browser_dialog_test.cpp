// The browser's dialog on real windows over a site of the loopback FTP
// server: saving under a typed name, opening a file, choosing several
// files, type-ahead in the tree, and a folder of a nested site refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "siteviews/shared/browse/browse_test_support.h"
#include "siteviews/shared/browse/remote_file_browser.h"

namespace {

using Names16 = std::vector<std::u16string>;

// Fixture for dialogs opened over the first site that a test adds. Each test drives the dialog by
// window messages inside RunBrowser and reads the browser's public result fields once that call
// has returned.
class RemoteBrowserDialogTest : public RemoteBrowserTest {
 protected:
  // The browser starts at site 0, so a test must add its site before the dialog runs. Tests that
  // need another site or a result list change the returned copy.
  static RemoteFileBrowserParams Params(BrowserMode mode, const char16_t* folder) {
    RemoteFileBrowserParams params;
    params.startSite = 0;
    params.startFolder = folder;
    params.onlyThisSite = 1;
    params.restrictToEditable = true;
    params.mode = mode;
    return params;
  }
  // Sets the text of the name box directly, so no row of the tree has to be selected first.
  static void TypeName(HWND dialog, const char16_t* name) {
    SetDlgItemTextW(dialog, RemoteFileBrowser::kFileNameEdit, name);
  }
};

// The refused names run in one dialog, which has to survive each of them. The last name is then
// accepted, which shows that an earlier refusal leaves nothing behind.
TEST_F(RemoteBrowserDialogTest, SavingRefusesFoldersLockedFilesAndBadNamesAndAsksBeforeReplacing) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("Index.htm", "x");
  server.WriteServer("locked.htm", "x");
  // The lock is a separate file beside the page, with .LCK added to the page's full name. The
  // listing leaves it out as a row and marks locked.htm as locked instead.
  server.WriteServer("locked.htm.LCK", "Ann");
  server.WriteServer("images/a.gif", "x");
  RemoteFileBrowser browser(Params(BrowserMode::SaveFile, u"/"));
  // The typed names differ in case from those on the server (index.htm against Index.htm, IMAGES
  // against images), so the checks have to find a row without regard to case.
  const int result = RunBrowser(browser, [&](RemoteFileBrowser&, HWND dialog) {
    const struct {
      const char16_t* name;
      const char16_t* key;
    } refusals[] = {{u"index.htm", u"RemoteFileBrowser/StrFileExists"},
                    {u"LOCKED.htm", u"RemoteFileBrowser/StrFileLocked"},
                    {u"IMAGES", u"RemoteFileBrowser/StrFolderAlreadyExists"},
                    {u"../up.htm", u"RemoteFileBrowser/StrBadFileName"},
                    {u"..", u"RemoteFileBrowser/StrBadFileName"},
                    {u"a\\b.htm", u"RemoteFileBrowser/StrBadFileName"},
                    {u"", u"RemoteFileBrowser/StrNoBlankName"}};
    // The first name only raises the question whether to replace the file. Answering No must keep
    // the dialog open and overwriteConfirmed false, just like an outright refusal.
    boxes_->Answer(IDNO);
    for (const auto& refusal : refusals) {
      TypeName(dialog, refusal.name);
      Command(dialog, IDOK);
      // An assertion that stops the callback, because the names after it mean nothing once the
      // dialog has ended.
      ASSERT_FALSE(pl::DialogEnded(dialog)) << pl::ToUtf8(std::u16string_view(refusal.name));
      EXPECT_EQ(Shown().back(), Localized(refusal.key));
      EXPECT_FALSE(browser.overwriteConfirmed);
    }
    // The same name as the first refusal, now accepted. Only this path may set overwriteConfirmed.
    TypeName(dialog, u"index.htm");
    Command(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(browser.overwriteConfirmed);
  // The result keeps the spelling that was typed, not the server's Index.htm.
  EXPECT_EQ(browser.resultFileName, u"index.htm");
  EXPECT_EQ(browser.currentFolder, u"/");
  EXPECT_EQ(browser.currentSite, 0);
}

// With no rows there is no current item, so the typed name alone has to be enough for saving.
TEST_F(RemoteBrowserDialogTest, SavingIntoAnEmptyFolderNeedsNoRow) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  // The folder is made on disk directly, since writing a file through the server helper would
  // leave it with a row.
  std::filesystem::create_directories(server.serverFolder() + "/empty");
  RemoteFileBrowser browser(Params(BrowserMode::SaveFile, u"/empty/"));
  const int result = RunBrowser(browser, [&](RemoteFileBrowser& b, HWND dialog) {
    EXPECT_EQ(b.Items().GetCount(), 0);
    TypeName(dialog, u"new.htm");
    Command(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // No file of that name exists, so no question is asked and the flag keeps its false value.
  EXPECT_FALSE(browser.overwriteConfirmed);
  EXPECT_EQ(browser.resultFileName, u"new.htm");
  EXPECT_EQ(browser.currentFolder, u"/empty/");
  EXPECT_TRUE(Shown().empty());
}

// Opening a file ends the dialog; its folder, gone from the server
// meanwhile, is not listed again.
TEST_F(RemoteBrowserDialogTest, AFileOpenedEndsTheDialogWithoutListingItsFolderAgain) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("dir/page.htm", "x");
  RemoteFileBrowser browser(Params(BrowserMode::OpenFile, u"/dir/"));
  const int result = RunBrowser(browser, [&](RemoteFileBrowser& b, HWND dialog) {
    // The folder goes after the first listing but before the double click. LoadListing clears the
    // rows before it asks the server, so a second listing would leave Names empty, and the row
    // checked below would be gone.
    std::filesystem::remove_all(server.serverFolder() + "/dir");
    SelectRow(dialog, RowNamed(b, u"page.htm"));
    TreeNotice(dialog, kTreeKitDoubleClick);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(browser.resultFileName, u"page.htm");
  EXPECT_EQ(Names(browser), (Names16{u"page.htm"}));
  EXPECT_TRUE(Shown().empty());
}

// Selecting everything in a folder must give back the files only, as escaped web addresses in row
// order.
TEST_F(RemoteBrowserDialogTest, SeveralSelectedFilesComeBackAsAddressesWithoutTheFolder) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  for (const char* path : {"docs/a.htm", "docs/b c.htm", "docs/sub/x.htm"}) server.WriteServer(path, "x");
  std::vector<CString> addresses;
  RemoteFileBrowserParams params = Params(BrowserMode::SelectFolderOrFiles, u"/docs/");
  // The browser writes through this pointer, so the vector has to outlive the dialog run.
  params.resultAddresses = &addresses;
  RemoteFileBrowser browser(params);
  const int result = RunBrowser(browser, [&](RemoteFileBrowser& b, HWND dialog) {
    // Folders sort before files, which puts sub at row 0 although it was written last.
    ASSERT_EQ(Names(b), (Names16{u"sub", u"a.htm", u"b c.htm"}));
    for (int row = 0; row < 3; ++row)
      SendDlgItemMessageW(dialog, RemoteFileBrowser::kTree, kTreeKitSelect, static_cast<WPARAM>(row), 1);
    // The notice is sent by hand after the three selections. Handling it is what drops the folder
    // from the selection, so row 0 is checked only afterwards.
    TreeNotice(dialog, kTreeKitSelectionChanged);
    EXPECT_FALSE(b.Tree().IsSelected(0));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    Command(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // The space in "b c.htm" comes back as %20, and neither sub nor the file inside it appears.
  EXPECT_EQ(addresses, (std::vector<CString>{u"http://www.example.test/site/docs/a.htm",
                                             u"http://www.example.test/site/docs/b%20c.htm"}));
}

// The rows are apple 0, pear 1 and plum 2. The search starts after the current row, so P leads
// from 1 to 2 and then wraps past apple back to 1.
TEST_F(RemoteBrowserDialogTest, TypeAheadMovesToTheNextNameWithTheInitialAndWraps) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  for (const char* path : {"fruit/apple.htm", "fruit/pear.htm", "fruit/plum.htm"}) server.WriteServer(path, "x");
  RemoteFileBrowserParams params = Params(BrowserMode::OpenFile, u"/fruit/");
  // Naming the start file makes its row current as the dialog opens, so the search begins in the
  // middle of the list.
  params.startFileName = u"pear.htm";
  RemoteFileBrowser browser(params);
  RunBrowser(browser, [&](RemoteFileBrowser& b, HWND) {
    ASSERT_EQ(b.CurrentRow(), 1);
    EXPECT_TRUE(b.SelectNextByInitial(u'P'));
    EXPECT_EQ(b.CurrentRow(), 2);
    EXPECT_TRUE(b.SelectNextByInitial(u'P'));
    EXPECT_EQ(b.CurrentRow(), 1);
    // An initial that no name has returns false and leaves the current row where it was.
    EXPECT_FALSE(b.SelectNextByInitial(u'X'));
    EXPECT_EQ(b.CurrentRow(), 1);
    EXPECT_TRUE(b.SelectNextByInitial(u'A'));
    EXPECT_EQ(b.CurrentRow(), 0);
    // Apple is the only name with this initial and is already current. A search that finds no
    // other row counts as not having moved.
    EXPECT_FALSE(b.SelectNextByInitial(u'A'));
  });
}

// Entering a folder that belongs to another defined site is refused, while an ordinary folder
// beside it opens.
TEST_F(RemoteBrowserDialogTest, OnlyThisSiteRefusesTheRootOfANestedSiteAndUpLeadsToTheSitesLevel) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("nested/inner.htm", "x");
  server.WriteServer("plain/p.htm", "x");
  // The second site's root lies at nested/ of the first, which is what turns that plain server
  // folder into a site of its own.
  AddSite("folder", "http://www.example.test/site/nested/");
  RemoteFileBrowser browser(Params(BrowserMode::OpenFile, u"/"));
  RunBrowser(browser, [&](RemoteFileBrowser& b, HWND dialog) {
    SelectRow(dialog, RowNamed(b, u"nested"));
    TreeNotice(dialog, kTreeKitDoubleClick);
    EXPECT_EQ(Shown(), (Names16{Localized(u"file naming/error/location in subsite")}));
    // The refusal must come before currentFolder changes, or the next listing would show the other
    // site's files.
    EXPECT_EQ(b.currentFolder, u"/");
    SelectRow(dialog, RowNamed(b, u"plain"));
    TreeNotice(dialog, kTreeKitDoubleClick);
    EXPECT_EQ(b.currentFolder, u"/plain/");
    EXPECT_EQ(Names(b), (Names16{u"p.htm"}));
    // The address box shows the entered folder together with its only file, not the folder alone.
    EXPECT_EQ(Text(dialog, RemoteFileBrowser::kAddressEdit), u"http://www.example.test/site/plain/p.htm");
    Command(dialog, RemoteFileBrowser::kUpButton);
    EXPECT_EQ(b.currentFolder, u"/");
    // Going up from the root empties currentFolder, and LoadListing answers that with the sites
    // level. Two sites are defined, but onlyThisSite leaves one row.
    Command(dialog, RemoteFileBrowser::kUpButton);
    EXPECT_TRUE(b.currentFolder.IsEmpty());
    EXPECT_EQ(Names(b), (Names16{u"http://www.example.test/site/"}));
  });
}

// Select ends the folder chooser with the folder chosen in the list, on
// every kind of site; Cancel ends it with nothing chosen.
TEST_F(RemoteBrowserDialogTest, SelectEndsWithTheChosenFolderOnEverySiteKind) {
  // Sites pile up from one pass to the next, so later kinds run with the earlier ones still
  // defined.
  for (const char* kind : {"ftp", "sftp", "dav", "folder"}) {
    SCOPED_TRACE(kind);
    site_testing::SiteOnServer& server = AddSite(kind);
    server.WriteServer("news/item.htm", "x");
    server.WriteServer("index.htm", "x");
    RemoteFileBrowserParams params = Params(BrowserMode::SelectFolder, u"/");
    // The site just added is the last in the list, which replaces the index 0 set by Params.
    params.startSite = CSites::Get().GetCount() - 1;
    RemoteFileBrowser browser(params);
    const int result = RunBrowser(browser, [&](RemoteFileBrowser& b, HWND dialog) {
      SelectRow(dialog, RowNamed(b, u"news"));
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, RemoteFileBrowser::kSelectButton)));
      // The button names the folder it would choose, so its text has to follow the selected row.
      EXPECT_EQ(Text(dialog, RemoteFileBrowser::kSelectButton),
                Localized(u"RemoteFileBrowser/Select Button") + u" \"news\"");
      Command(dialog, RemoteFileBrowser::kSelectButton);
      EXPECT_TRUE(pl::DialogEnded(dialog));
    });
    EXPECT_EQ(result, IDOK);
    // The chosen row becomes part of currentFolder, though the folder was never entered by a
    // double click.
    EXPECT_EQ(browser.currentFolder, u"/news/");
    // A fresh browser with the same parameters and the same row selected, so only the button
    // pressed differs.
    RemoteFileBrowser cancelled(params);
    EXPECT_EQ(RunBrowser(cancelled,
                         [&](RemoteFileBrowser& b, HWND dialog) {
                           SelectRow(dialog, RowNamed(b, u"news"));
                           Command(dialog, IDCANCEL);
                         }),
              IDCANCEL);
  }
}

}  // namespace
