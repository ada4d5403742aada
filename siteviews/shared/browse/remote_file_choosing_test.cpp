// The entry points over sites of the loopback FTP server: where
// ChooseRemoteFile opens, the addresses it hands back, an item gone from
// the server meanwhile, no site to browse, and the cursor it leaves.
#include "siteviews/shared/browse/remote_file_choosing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/input/cursor.h"
#include "siteviews/shared/browse/browse_test_support.h"

namespace {

using Names16 = std::vector<std::u16string>;

class RemoteFileChoosingTest : public RemoteBrowserTest {};

TEST_F(RemoteFileChoosingTest, AFileAddressOpensItsFolderWithTheFileSelectedAndComesBackWhole) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("dir/other.htm", "x");
  server.WriteServer("dir/page.htm", "x");
  // The arrow is set first so that the check after the dialog has a known cursor to compare with;
  // the earlier one is put back at the end.
  const HCURSOR before = ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  // Registered before the call under test, because ChooseRemoteFile does not return until the
  // dialog ends. The callback acts as the user while the dialog is open, and has to end it.
  Automate([&](RemoteFileBrowser& b, HWND dialog) {
    EXPECT_EQ(b.currentFolder, u"/dir/");
    ASSERT_EQ(b.CurrentRow(), RowNamed(b, u"page.htm"));
    EXPECT_NE(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT)) << "the browser waits for the user";
    Command(dialog, IDOK);
  });
  CString folder, fileName, address;
  // -2 is neither a site index nor the -1 written at the start of the call, so the 0 checked below
  // must come from the dialog's result.
  int site = -2;
  ASSERT_TRUE(ChooseRemoteFile(u"http://www.example.test/site/dir/page.htm", 0, true, true, nullptr, folder, fileName,
                               site, address, nullptr, false, nullptr));
  EXPECT_EQ(folder, u"/dir/");
  EXPECT_EQ(fileName, u"page.htm");
  EXPECT_EQ(site, 0);
  EXPECT_EQ(address, u"http://www.example.test/site/dir/page.htm");
  // No message means the existence check found the file on the server.
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
  ::SetCursor(before);
}

TEST_F(RemoteFileChoosingTest, AChosenFolderHasOneSlashAfterTheRootAndEndsWithOne) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("my dir/page.htm", "x");
  Automate([&](RemoteFileBrowser& b, HWND dialog) {
    // The address names a page, but a folder is being chosen: the page name is dropped and the
    // escaped folder name arrives in plain form.
    EXPECT_EQ(b.currentFolder, u"/my dir/");
    // No row is picked here, so the folder that is open becomes the choice.
    Command(dialog, RemoteFileBrowser::kSelectButton);
  });
  CString folder, fileName, address;
  int site = -2;
  ASSERT_TRUE(ChooseRemoteFile(u"http://www.example.test/site/my%20dir/page.htm", 0, false, false, nullptr, folder,
                               fileName, site, address, nullptr, false, nullptr));
  EXPECT_EQ(folder, u"/my dir/");
  EXPECT_TRUE(fileName.IsEmpty());
  // The name is escaped again on the way out, so the result can be used as an address directly.
  EXPECT_EQ(address, u"http://www.example.test/site/my%20dir/");
}

// As the naming of a new page asks for its folder: from a page at the root,
// the folder picked in the list comes back, on every kind of site.
TEST_F(RemoteFileChoosingTest, AFolderPickedInTheListIsTheOneChosenOnEverySiteKind) {
  // The sites pile up over the rounds, so each gets its own host; the address then leads to the
  // site of the current round and not to an earlier one.
  for (const char* kind : {"ftp", "sftp", "dav", "folder"}) {
    SCOPED_TRACE(kind);
    const std::string root = std::string("http://") + kind + ".test/site/";
    site_testing::SiteOnServer& server = AddSite(kind, root);
    server.WriteServer("news/item.htm", "x");
    server.WriteServer("index.htm", "x");
    Automate([&](RemoteFileBrowser& b, HWND dialog) {
      EXPECT_EQ(b.currentFolder, u"/");
      // The open folder is "/", so a result of "/news/" can come only from the selected row.
      SelectRow(dialog, RowNamed(b, u"news"));
      Command(dialog, RemoteFileBrowser::kSelectButton);
    });
    CString folder, fileName, address;
    int site = -2;
    // new.htm does not exist on the server. That does no harm, since choosing a folder uses just
    // the part of the address before it.
    ASSERT_TRUE(ChooseRemoteFile(CString(pl::FromUtf8(root + "new.htm")), 1, true, false, nullptr, folder, fileName,
                                 site, address, nullptr, false, nullptr));
    EXPECT_EQ(folder, u"/news/");
    EXPECT_EQ(address, CString(pl::FromUtf8(root + "news/")));
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(RemoteFileChoosingTest, AnItemGoneFromTheServerIsReportedAndNotChosen) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("dir/page.htm", "x");
  Automate([&](RemoteFileBrowser&, HWND dialog) {
    // Removed after the listing was made and before OK. The browser still shows the row and
    // accepts it, so it is the check after the dialog that has to notice the loss.
    std::filesystem::remove(server.serverFolder() + "/dir/page.htm");
    Command(dialog, IDOK);
  });
  CString folder, fileName, address;
  int site = -2;
  EXPECT_FALSE(ChooseRemoteFile(u"http://www.example.test/site/dir/page.htm", 0, true, true, nullptr, folder, fileName,
                                site, address, nullptr, false, nullptr));
  EXPECT_EQ(Shown(), (Names16{Localized(u"RemoteFileBrowser/file not exists")}));
  // The site index is already written when the check fails, so the return value, not the outputs,
  // tells whether something was chosen.
  EXPECT_EQ(site, 0);
}

TEST_F(RemoteFileChoosingTest, WithoutAnEnabledSiteNothingOpens) {
  AddSite("folder");
  SiteAt(0)->m_ConnectionState = kSiteSwitchedOff;
  bool opened = false;
  Automate([&](RemoteFileBrowser&, HWND) { opened = true; });
  // Leftover values, and site 5 below, show that the outputs are cleared even though no dialog
  // opens.
  CString folder = u"stale", fileName = u"stale";
  int site = 5;
  // 0 takes the search through all sites and 1 the test of the start site alone. Both must refuse,
  // each with its own message, which makes two in the end.
  for (const int only : {0, 1}) {
    EXPECT_FALSE(ShowRemoteFileBrowser(0, u"/", CString(), only, false, kRemoteBrowseFile, nullptr, folder, fileName,
                                       site, nullptr, nullptr, nullptr, false, nullptr));
    EXPECT_TRUE(folder.IsEmpty());
    EXPECT_EQ(site, -1);
  }
  EXPECT_FALSE(opened);
  EXPECT_EQ(Shown(),
            (Names16{Localized(u"FileBrowserTool/no enabled sites"), Localized(u"FileBrowserTool/no enabled sites")}));
}

// Saving to a site the server cannot be reached for offers no other site.
TEST_F(RemoteFileChoosingTest, SavingToASiteWithoutServerAccessOffersNoOtherSite) {
  AddSite("folder", "http://a.test/");
  AddSite("folder", "http://b.test/");
  // The site stays enabled and merely loses its server access, while the first site remains usable
  // and must not be offered in its place.
  SiteAt(1)->m_RemoteAccess.m_AccessType = kAccessNone;
  std::vector<std::u16string> offered;
  // Records the rows without choosing one. The list also stays empty if the dialog never gets as
  // far as this callback.
  Automate([&](RemoteFileBrowser& b, HWND) { offered = Names(b); });
  CString folder = u"kept", fileName = u"kept";
  bool overwrite = false;
  int site = 7;
  EXPECT_FALSE(ChooseRemoteSaveLocation(1, u"/", u"page.htm", folder, fileName, overwrite, site, nullptr));
  EXPECT_TRUE(offered.empty());
  // ChooseRemoteSaveLocation has no message of its own, so this one comes from the browser it
  // runs.
  EXPECT_EQ(Shown(), (Names16{Localized(u"FileBrowserTool/no enabled sites")}));
  // A refused save leaves the caller's values alone, where ShowRemoteFileBrowser would have
  // emptied them.
  EXPECT_EQ(folder, u"kept");
  EXPECT_EQ(site, 7);
}

TEST_F(RemoteFileChoosingTest, AnImageIsChosenAmongPicturesOnlyFromTheSitesLevel) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("pics/logo.GIF", "x");
  server.WriteServer("pics/page.htm", "x");
  Automate([&](RemoteFileBrowser& b, HWND dialog) {
    // No page is being edited in this test, so the start address passed below is ignored and the
    // browser opens at the sites level.
    EXPECT_EQ(b.currentSite, -1);
    EXPECT_EQ(b.PathBox().GetCurSel(), 0);
    // Opens the row that is already selected, the root of the one site, without picking it first.
    TreeNotice(dialog, kTreeKitDoubleClick);
    SelectRow(dialog, RowNamed(b, u"pics"));
    TreeNotice(dialog, kTreeKitDoubleClick);
    // page.htm is filtered out, and ".gif" in the filter matches the upper-case ending.
    EXPECT_EQ(Names(b), (Names16{u"logo.GIF"}));
    // The test selects no row in this folder; OK takes the one the browser selected itself.
    Command(dialog, IDOK);
  });
  CString address = u"unchanged";
  const CString start = u"http://www.example.test/site/pics/page.htm";
  ASSERT_TRUE(BrowseSiteForFile(address, kRemoteImageFile, &start));
  EXPECT_EQ(address, u"http://www.example.test/site/pics/logo.GIF");
}

// The browser waits for the user with the arrow, whatever its listings
// showed meanwhile, and gives the caller's cursor back when it closes.
TEST_F(RemoteFileChoosingTest, TheBrowserWaitsWithTheArrowAndGivesTheCallersCursorBack) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("dir/page.htm", "x");
  // The I-beam is neither the arrow nor the hourglass, so finding it again at the end proves that
  // it was restored and not just left over from the dialog.
  const HCURSOR callers = ::LoadCursorW(nullptr, IDC_IBEAM);
  ::SetCursor(callers);
  // Filled at three moments: when the dialog opens, after going up to the root, and after entering
  // dir again. The last two each follow a new listing, whose wait cursor must not remain.
  std::vector<WORD> waiting;
  Automate([&](RemoteFileBrowser& b, HWND dialog) {
    waiting.push_back(StandardCursorShape(::GetCursor()));
    Command(dialog, RemoteFileBrowser::kUpButton);
    waiting.push_back(StandardCursorShape(::GetCursor()));
    SelectRow(dialog, RowNamed(b, u"dir"));
    TreeNotice(dialog, kTreeKitDoubleClick);
    waiting.push_back(StandardCursorShape(::GetCursor()));
    // Going up and back in has replaced the rows, so the file is selected anew before OK.
    SelectRow(dialog, RowNamed(b, u"page.htm"));
    Command(dialog, IDOK);
  });
  CString folder, fileName, address;
  int site = -1;
  ASSERT_TRUE(ChooseRemoteFile(u"http://www.example.test/site/dir/page.htm", 0, true, true, nullptr, folder, fileName,
                               site, address, nullptr, false, nullptr));
  EXPECT_EQ(waiting, (std::vector<WORD>{OCR_ARROW, OCR_ARROW, OCR_ARROW}));
  EXPECT_EQ(::GetCursor(), callers);
}

}  // namespace
