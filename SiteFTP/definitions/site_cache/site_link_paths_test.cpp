/*
 * Checks how SiteMgr turns links, local paths and web addresses into site paths, and site paths
 * back into link text. The first three tests call static functions on bare strings; the others run
 * on a fixture whose manager is held through HeldManager and whose site gets an m_RootURL where
 * the web address matters. Most cases sit in tables, and a failing row prints its link so that it
 * can be found.
 */
#include <string>

#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"

namespace {

using site_cache_testing::HeldManager;
using site_cache_testing::SiteCacheTest;
using site_cache_testing::Utf8;

// The last # decides, and a ? counts only when there is no #. A # that opens the link or follows
// an & does not split it, even with an earlier # present: a#b&#c stays whole. In a##f the spare #
// is dropped, leaving a and #f.
TEST(SiteLinkTail, SplitsAtTheLastFragmentElseTheLastQuery) {
  struct Case {
    const char16_t* link;
    const char* path;
    int hasTail;
    const char* tail;
  };
  const Case cases[] = {
      {u"#", "#", 0, ""},         {u"a.htm&#x", "a.htm&#x", 0, ""}, {u"a#b&#c", "a#b&#c", 0, ""},
      {u"a#b#c", "a#b", 1, "#c"}, {u"a##f", "a", 1, "#f"},          {u"a?b", "a", 1, "?b"},
      {u"a?b?c", "a?b", 1, "?c"}, {u"a?q#f", "a?q", 1, "#f"},       {u"plain.htm", "plain.htm", 0, ""},
  };
  for (const Case& c : cases) {
    CString path;
    int hasTail = -1;
    // The outputs start with values no row expects, so a call that leaves them unset when there is
    // no tail fails.
    CString tail(u"old");
    SiteMgr::SplitLinkTail(c.link, path, hasTail, tail);
    EXPECT_EQ(Utf8(path), c.path) << Utf8(c.link);
    EXPECT_EQ(hasTail, c.hasTail) << Utf8(c.link);
    EXPECT_EQ(Utf8(tail), c.tail) << Utf8(c.link);
  }
}

// A single letter before the colon reads as a drive, not a scheme. GetFile makes every path with a
// known scheme external, so a wrong yes here would cut a local file off from the disk.
TEST(SiteLinkSchemes, KnownSchemesInAnyCase) {
  EXPECT_TRUE(SiteMgr::HasKnownScheme(u"mailto:x"));
  EXPECT_TRUE(SiteMgr::HasKnownScheme(u"HTTPS://x/"));
  EXPECT_TRUE(SiteMgr::HasKnownScheme(u"z39.50s:x"));
  EXPECT_FALSE(SiteMgr::HasKnownScheme(u"c:x"));
  EXPECT_FALSE(SiteMgr::HasKnownScheme(u"page.htm"));
  EXPECT_FALSE(SiteMgr::HasKnownScheme(u":x"));
}

// Host names match in any case, localhost stands for the site's host, and the web address may lack
// its final slash. A different scheme, host or folder gives the link back unchanged.
TEST(SiteAddress, StripsTheWebAddressComponentByComponent) {
  struct Case {
    const char16_t* link;
    const char16_t* web;
    const char* result;
  };
  const Case cases[] = {
      {u"http://www.x.com/site/a/b.htm", u"http://WWW.X.COM/site/", "a/b.htm"},
      {u"http://localhost/site/a/", u"http://www.x.com/site", "a/"},
      {u"http://other.com/site/a.htm", u"http://www.x.com/site/", "http://other.com/site/a.htm"},
      {u"http://www.x.com/else/a.htm", u"http://www.x.com/site/", "http://www.x.com/else/a.htm"},
      {u"ftp://www.x.com/site/a.htm", u"http://www.x.com/site/", "ftp://www.x.com/site/a.htm"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(SiteMgr::StripSiteAddress(c.link, c.web)), c.result) << Utf8(c.link);
}

class SiteLinkPaths : public SiteCacheTest {};

TEST_F(SiteLinkPaths, LocalPathsAndLinksBecomeEscapedSitePaths) {
  HeldManager manager(Manager());
  CString sitePath;
  ASSERT_TRUE(manager->LocalPathToSitePath(Local("sub/a b.htm"), sitePath));
  EXPECT_EQ(Utf8(sitePath), "sub/a%20b.htm");
  EXPECT_FALSE(manager->LocalPathToSitePath(Local("../outside.htm"), sitePath));
  EXPECT_FALSE(manager->LocalPathToSitePath(u"Z:\\elsewhere\\x.htm", sitePath));

  struct Case {
    const char16_t* document;
    const char16_t* link;
    const char* sitePath;
  };
  // An empty link means the document itself, a leading slash starts at the site root, and doubled
  // slashes collapse: deeper//c.htm in sub/page.htm becomes sub/deeper/c.htm.
  const Case cases[] = {
      {u"sub/page.htm", u"../img/a.gif", "img/a.gif"},
      {u"sub/page.htm", u"./b.htm", "sub/b.htm"},
      {u"sub/page.htm", u"/top.htm", "top.htm"},
      {u"sub/page.htm", u"deeper//c.htm", "sub/deeper/c.htm"},
      {u"sub/page.htm", u"", "sub/page.htm"},
      {u"page.htm", u"mailto:x@y", "mailto:x@y"},
      {u"page.htm", u"http://www.x.com/site/in.htm", "in.htm"},
      {u"page.htm", u"http://other.com/out.htm", "http://other.com/out.htm"},
  };
  // Set before the loop because the row with the site's own host is shortened to in.htm only under
  // this root.
  site_->m_RootURL = u"http://www.x.com/site/";
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(manager->LinkToSitePath(c.document, c.link)), c.sitePath) << Utf8(c.link);
  }
}

TEST_F(SiteLinkPaths, ALinkClimbingOutOfTheRootIsAnOutsideNode) {
  HeldManager manager(Manager());
  // The climbing link comes back with a scheme, which is what makes GetFile treat the node as
  // external and leaves it without a local path.
  const CString target = manager->LinkToSitePath(u"index.htm", u"../../../x");
  EXPECT_TRUE(SiteMgr::HasKnownScheme(target)) << Utf8(target);
  SiteFile* node = manager->GetFile(target, true);
  EXPECT_TRUE(node->IsExternalOrDynamic());
  EXPECT_TRUE(node->GetLocalPath().IsEmpty());
  CString local;
  EXPECT_FALSE(manager->SitePathToLocalPath(u"a/../../x", local));
  // Escaped dots climb like plain ones: a/.. is back at the root and the second pair leaves it.
  EXPECT_FALSE(manager->SitePathToLocalPath(u"a/%2e%2e/%2e%2e/x", local));
}

TEST_F(SiteLinkPaths, RelativeLinksBetweenSitePaths) {
  HeldManager manager(Manager());
  struct Case {
    const char16_t* from;
    const char16_t* to;
    const char* link;
  };
  // Folders are compared with case here, unlike node keys, so from A/page.htm the folder a is
  // another one and the link is ../a/x.gif.
  const Case cases[] = {
      {u"a/b/page.htm", u"a/c/x.gif", "../c/x.gif"}, {u"page.htm", u"a/x.gif", "a/x.gif"},
      {u"a/page.htm", u"x.gif", "../x.gif"},         {u"a/page.htm", u"/a/x.gif", "x.gif"},
      {u"A/page.htm", u"a/x.gif", "../a/x.gif"},
  };
  for (const Case& c : cases) {
    CString link;
    ASSERT_TRUE(manager->MakeRelativeLink(c.from, c.to, link));
    EXPECT_EQ(Utf8(link), c.link) << Utf8(c.from) << " -> " << Utf8(c.to);
  }
  CString link;
  EXPECT_FALSE(manager->MakeRelativeLink(u"page.htm", u"http://x/y", link));
}

TEST_F(SiteLinkPaths, DefaultDocumentsInOrderAndFoldersWithoutOneRemembered) {
  WriteSite("both/Default.htm", "d");
  WriteSite("both/index.htm", "i");
  WriteSite("none/page.htm", "p");
  HeldManager manager(Manager());
  CString document;
  ASSERT_TRUE(manager->ResolveDefaultDocument(u"both", document));
  EXPECT_EQ(Utf8(document), "both/index.htm");
  EXPECT_FALSE(manager->ResolveDefaultDocument(u"none", document));
  // From here on the answers must come from memory: the late index.html goes unnoticed, and NONE
  // and Both find what was remembered for none and both without another probe.
  const int probes = manager->GetDefaultDocumentProbes();
  WriteSite("none/index.html", "late");
  EXPECT_FALSE(manager->ResolveDefaultDocument(u"NONE", document));
  EXPECT_TRUE(manager->ResolveDefaultDocument(u"Both", document));
  EXPECT_EQ(manager->GetDefaultDocumentProbes(), probes);
  // Asking for the folder gives the node of its default document, not a second node for the
  // folder.
  EXPECT_EQ(manager->GetFile(u"both", true), manager->GetFile(u"both/index.htm", false));
}

TEST_F(SiteLinkPaths, NewLinkTextsKeepTheOldForm) {
  HeldManager manager(Manager());
  site_->m_RootURL = u"http://www.x.com/site";
  struct Case {
    const char16_t* oldLink;
    const char16_t* newTarget;
    const char* result;
  };
  const Case cases[] = {
      {u"../img/a.gif", u"pics/a.gif", "../pics/a.gif"},
      {u"/img/a.gif", u"pics/a.gif", "pics/a.gif"},
      {u"ftp://host/a.gif", u"pics/a.gif", "pics/a.gif"},
      {u"http://www.x.com/site/img/a.gif", u"pics/a.gif", "http://www.x.com/site/pics/a.gif"},
      {u"http://other.com/img/a.gif", u"pics/a.gif", "pics/a.gif"},
  };
  for (const Case& c : cases) {
    CString out;
    manager->NewLinkText(u"sub/page.htm", c.oldLink, c.newTarget, out);
    EXPECT_EQ(Utf8(out), c.result) << Utf8(c.oldLink);
  }
  // NewLinkText also completes the site's stored root address with its final slash.
  EXPECT_EQ(Utf8(site_->m_RootURL), "http://www.x.com/site/");
}

}  // namespace
