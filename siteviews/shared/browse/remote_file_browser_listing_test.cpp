// What the browser lists, on a site of the loopback FTP server and on
// folder sites: the sites level, one server folder with its bookkeeping
// hidden and its locked files marked, the path box, escaped addresses, and
// the failures that close the dialog or pass silently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "siteviews/shared/browse/browse_test_support.h"
#include "siteviews/shared/browse/remote_file_browser.h"

namespace {

using Names16 = std::vector<std::u16string>;

// The filter is handed on by address, so the caller's vector has to outlive the browser built from
// these params. Site 0 is the first one a test adds.
RemoteFileBrowserParams FolderParams(const char16_t* folder, const std::vector<CString>* filter = nullptr) {
  RemoteFileBrowserParams params;
  params.startSite = 0;
  params.startFolder = folder;
  params.fileFilter = filter;
  return params;
}

class RemoteBrowserListingTest : public RemoteBrowserTest {};

TEST_F(RemoteBrowserListingTest, AFolderHidesBookkeepingSortsFoldersFirstAndMarksLockedFiles) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  // Each name tries one rule. Missing from the listing expected below are page.htm.LCK, .DS_Store,
  // x$DATA.htm, _NOTES, x_QVtmp1, _Baks and QVWIP, while _qvtmp stays although it resembles them.
  for (const char* path :
       {"page.htm", "page.htm.LCK", "PHOTO.JPG", "photo.jpeg", ".DS_Store", "x$DATA.htm", "Zeta.htm", "_NOTES/n.qno",
        "x_QVtmp1/t", "_qvtmp/t", "Beta/b.htm", "alpha/a.htm", "_Baks/b.bak", "QVWIP/w.htm"})
    server.WriteServer(path, "x");

  RemoteFileBrowser all(FolderParams(u"/"));
  ASSERT_TRUE(all.LoadListing(false));
  // Order within folders and within files ignores case: alpha comes before Beta, and photo.jpeg
  // before PHOTO.JPG because "e" sorts before "g". A plain code-unit sort would put the capitals
  // first.
  EXPECT_EQ(Names(all), (Names16{u"_qvtmp", u"alpha", u"Beta", u"page.htm", u"photo.jpeg", u"PHOTO.JPG", u"Zeta.htm"}));
  for (int i = 0; i < all.Items().GetCount(); ++i) {
    const FBItem& item = *all.Items().GetAt(i);
    // The mark comes from page.htm.LCK, which is itself hidden; its upper-case suffix has to count
    // as a lock too.
    EXPECT_EQ(item.locked, item.name == u"page.htm") << pl::ToUtf8(item.name.View());
    EXPECT_TRUE(item.isEntry);
    EXPECT_EQ(item.icon == kFBFolderIcon, item.IsFolder());
  }
  EXPECT_EQ(all.GetCurrentAddress(false, false), u"http://www.example.test/site/");
  // One site: the level's label, then the server folder the site lives in.
  EXPECT_EQ(all.PathComponents(), (std::vector<CString>{Localized(u"RemoteFileBrowser/StrWebSite"), u"www"}));

  // A filter extension is matched whole and ignoring case, so ".jpg" keeps PHOTO.JPG and drops
  // photo.jpeg. Folders pass the filter, otherwise files below them could not be reached.
  const std::vector<CString> jpegs = {u".jpg"};
  RemoteFileBrowser filtered(FolderParams(u"/", &jpegs));
  ASSERT_TRUE(filtered.LoadListing(false));
  EXPECT_EQ(Names(filtered), (Names16{u"_qvtmp", u"alpha", u"Beta", u"PHOTO.JPG"}));
}

TEST_F(RemoteBrowserListingTest, ALockMatchesItsFileIgnoringCaseOnlyOnACaseInsensitiveServer) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("Page.htm", "x");
  server.WriteServer("page.htm.lck", "Ann");
  for (const bool sensitive : {false, true}) {
    RemoteFileBrowser browser(FolderParams(u"/"));
    ASSERT_TRUE(browser.LoadListing(false));
    // Set between two loads, so that the second listing works with the value under test whatever
    // the first load left in the site.
    SiteAt(0)->m_RemoteAccess.m_CaseSensitive = sensitive;
    ASSERT_TRUE(browser.LoadListing(false));
    // The lock file stays hidden in both rounds; what depends on case is whether page.htm.lck
    // marks Page.htm.
    ASSERT_EQ(Names(browser), (Names16{u"Page.htm"}));
    EXPECT_EQ(browser.Items().GetAt(0)->locked, !sensitive);
  }
}

TEST_F(RemoteBrowserListingTest, NamesWithAddressCharactersAreEscapedInEveryAddress) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("sub dir#1/a #b%c?.htm", "x");
  server.WriteServer("sub dir#1/plain.htm", "x");
  // The set holds full escaped addresses: the space is %20, "#" is %23, "%" is %25 and "?" is %3F.
  // The file drops out of the listing only if the browser escapes its name in exactly this way, so
  // a missed character would show up as an extra row.
  const BrowseAddressSet excluded = {CString(u"http://www.example.test/site/sub%20dir%231/a%20%23b%25c%3F.htm")};
  RemoteFileBrowserParams params = FolderParams(u"/sub dir#1/");
  params.excludedAddresses = &excluded;
  RemoteFileBrowser browser(params);
  ASSERT_TRUE(browser.LoadListing(false));
  EXPECT_EQ(browser.GetCurrentAddress(false, false), u"http://www.example.test/site/sub%20dir%231/");
  EXPECT_EQ(Names(browser), (Names16{u"plain.htm"}));
  // The path box shows the plain name; escaping belongs to addresses.
  EXPECT_EQ(browser.PathComponents().back(), u"sub dir#1");
}

TEST_F(RemoteBrowserListingTest, TheSitesLevelOffersUsableSitesAndEachEditableRoot) {
  AddSite("folder", "http://a.test/");
  AddSite("folder", "http://b.test/");
  AddSite("folder", "http://c.test/");
  AddSite("folder", "http://d.test/");
  AddSite("folder", "http://e.test/", {CString(u"/docs/"), CString(u"/img/")});
  // Sites 1, 2 and 3 are each unusable for a different reason: switched off, no server access,
  // temporary. That leaves sites 0 and 4.
  SiteAt(1)->m_ConnectionState = kSiteSwitchedOff;
  SiteAt(2)->m_RemoteAccess.m_AccessType = kAccessNone;
  SiteAt(3)->m_IsTemporary = true;

  struct Case {
    int onlyThisSite;
    int startSite;
    bool restrict;
    Names16 roots;
    const char16_t* label;
  };
  // Site 4 is listed once by its root, or once for each of its two editable folders when
  // restricted; site 0 has no such folders and keeps its root either way. A nonzero onlyThisSite
  // narrows the list to the start site and takes the singular label, and a switched-off start site
  // then gives an empty list, not an error.
  const Case cases[] = {
      {0, -1, false, {u"http://a.test/", u"http://e.test/"}, u"RemoteFileBrowser/StrWebSites"},
      {0,
       -1,
       true,
       {u"http://a.test/", u"http://e.test/docs/", u"http://e.test/img/"},
       u"RemoteFileBrowser/StrWebSites"},
      {1, 4, true, {u"http://e.test/docs/", u"http://e.test/img/"}, u"RemoteFileBrowser/StrWebSite"},
      {2, 1, false, {}, u"RemoteFileBrowser/StrWebSite"},
  };
  for (const Case& c : cases) {
    RemoteFileBrowserParams params;
    params.startSite = c.startSite;
    params.onlyThisSite = c.onlyThisSite;
    params.restrictToEditable = c.restrict;
    RemoteFileBrowser browser(params);
    // An empty current folder is what makes LoadListing show the sites level instead of a server
    // folder.
    browser.currentFolder.Empty();
    ASSERT_TRUE(browser.LoadListing(false));
    EXPECT_EQ(Names(browser), c.roots) << c.onlyThisSite << c.restrict;
    // Roots at this level are not entries of a server folder, unlike the rows of a folder listing.
    for (int i = 0; i < browser.Items().GetCount(); ++i) EXPECT_FALSE(browser.Items().GetAt(i)->isEntry);
    ASSERT_EQ(browser.PathComponents().size(), 1u);
    EXPECT_EQ(browser.PathComponents()[0], Localized(c.label));
  }
}

TEST_F(RemoteBrowserListingTest, TheDeepestEditableFolderHoldingAPathIsItsRoot) {
  const BrowseRoleFolders nested = {u"/a/", u"/a/b/", u"/c/"};
  const BrowseRoleFolders reversed = {u"/a/b/", u"/a/"};
  struct Case {
    const BrowseRoleFolders* role;
    const char16_t* path;
    const char16_t* root;
  };
  // "/a/b/c/" lies in both "/a/" and "/a/b/", and the deeper one wins. The reversed list shows
  // that the order of the folders does not decide, and "/A/B/" that case is ignored while the root
  // comes back in the list's own spelling. A path outside the folders, or a null list, gives an
  // empty root.
  const Case cases[] = {{&nested, u"/a/b/c/", u"/a/b/"},
                        {&reversed, u"/A/B/", u"/a/b/"},
                        {&nested, u"/a/x/", u"/a/"},
                        {&nested, u"/d/", u""},
                        {nullptr, u"/a/", u""}};
  for (const Case& c : cases) {
    // The old text must be gone even when nothing matches, so a caller cannot mistake it for a
    // root.
    CString root = u"stale";
    EXPECT_EQ(FindEditableRootOf(c.role, c.path, root), *c.root != 0) << pl::ToUtf8(std::u16string_view(c.path));
    EXPECT_EQ(root, c.root);
  }
}

TEST_F(RemoteBrowserListingTest, ADisabledSiteClosesTheDialogAndALostConnectionIsSilentUnlessReported) {
  AddSite("ftp");
  AddSite("ftp", "http://nohost.test/");
  // Without a host the second site stays enabled but cannot be connected to, which separates the
  // two kinds of failure.
  SiteAt(1)->m_RemoteAccess.m_Host.Empty();

  RemoteFileBrowser disabled(FolderParams(u"/"));
  // Switched off after the browser was built, so LoadListing has to look at the state itself.
  SiteAt(0)->m_ConnectionState = kSiteSwitchedOff;
  EXPECT_FALSE(disabled.LoadListing(false));
  EXPECT_TRUE(disabled.Cancelled());
  EXPECT_EQ(Shown(), (Names16{Localized(u"RemoteFileBrowser/SiteDisabledError")}));
  EXPECT_EQ(disabled.Items().GetCount(), 0);
  EXPECT_EQ(disabled.PathComponents().size(), 1u);

  RemoteFileBrowserParams params = FolderParams(u"/");
  params.startSite = 1;
  RemoteFileBrowser unreachable(params);
  EXPECT_FALSE(unreachable.LoadListing(false));
  EXPECT_FALSE(unreachable.Cancelled());
  // Still the one message of the disabled site: a lost connection adds none while the argument is
  // false. The dialog is not cancelled either, so the user can go elsewhere.
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_FALSE(unreachable.LoadListing(true));
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_FALSE(Shown()[1].empty());
  EXPECT_FALSE(unreachable.Cancelled());
}

}  // namespace
