#include "foundation/urls/url_links.h"

#include <gtest/gtest.h>

#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/relative_uri.h"

namespace {

// A colon counts from the second character on: "/a:b" is absolute in spite of its slash, while
// ":a" is an ordinary relative name.
TEST(URLLinks, Classifies) {
  EXPECT_EQ(ClassifyURL(u""), kLinkEmpty);
  EXPECT_EQ(ClassifyURL(u"http://x"), kLinkAbsolute);
  EXPECT_EQ(ClassifyURL(u"/a:b"), kLinkAbsolute);
  EXPECT_EQ(ClassifyURL(u"/a/b"), kLinkRootRelative);
  EXPECT_EQ(ClassifyURL(u":a"), kLinkDocumentRelative);
  EXPECT_EQ(ClassifyURL(u"a/b.htm"), kLinkDocumentRelative);
}

TEST(URLLinks, ResolvesAgainstTheDocumentFolderAndTheSiteRoot) {
  struct Case {
    const char16_t* base;
    const char16_t* root;
    const char16_t* link;
    int result;
    const char16_t* url;
  };
  const Case cases[] = {
      {u"file:///C|/site/dir", nullptr, u"../img/a.gif", kResolved, u"file:///C|/site/img/a.gif"},
      {u"file:///C|/site/dir/", nullptr, u"./a//b/./c.htm", kResolved, u"file:///C|/site/dir/a/b/c.htm"},
      {nullptr, u"file:///C|/site/", u"/x.htm", kResolved, u"file:///C|/site/x.htm"},
      {u"file:///C|/site/dir", nullptr, u"/x.htm", kLinkKept, u"/x.htm"},
      {u"file:///C|/site/dir", u"ftp:///", u"/x.htm", kLinkKept, u"/x.htm"},
      {u"", nullptr, u"a.htm", kLinkKept, u"a.htm"},
      {u"file:///C|/site/dir", nullptr, u"#top", kFragmentLink, u"#top"},
      {u"file:///C|/site/dir", nullptr, u"http://host/x/", kAbsoluteOtherScheme, u"http://host/x"},
      {u"file:///C|/site/dir", nullptr, u"FILE:///D|/y/", kResolved, u"FILE:///D|/y"},
      {u"file:///C|/site/dir/", nullptr, u"", kLinkKept, u"file:///C|/site/dir"},
      {u"file:///C|", nullptr, u"../../a.htm", kResolved, u"file:///C|/a.htm"},
      {u"file:///C|/site", nullptr, u"sub/.x", kResolved, u"file:///C|/site/sub/.x"},
      {u"file:///C|/site", nullptr, u"sub/", kResolved, u"file:///C|/site/sub"},
      {u"file:///C|/site", nullptr, u"a:b", kAbsoluteOtherScheme, u"a:b"},
  };
  for (const Case& c : cases) {
    CString url;
    // The link's length is printed on failure as a hint to which row it was.
    EXPECT_EQ(MakeAbsoluteURL(c.base, c.root, c.link, url), c.result) << CString(c.link).GetLength();
    EXPECT_EQ(url, c.url);
  }
}

// File addresses are compared without regard to case, so "/Site/Dir" and "/site/dir" are one
// folder; http paths are case-sensitive, so "/A" and "/a" differ. Another drive or host leaves the
// target whole. From "/a/c/d" the folder is "/a/c", so "/a/b" is one step up: "../b".
TEST(URLLinks, RelativeURIsBetweenTwoAddresses) {
  struct Case {
    const char16_t* target;
    const char16_t* base;
    const char16_t* relative;
  };
  const Case cases[] = {
      {u"file:///C|/site/img/a.gif", u"file:///C|/site/dir/page.htm", u"../img/a.gif"},
      {u"file:///C|/site/dir/b.htm#x", u"file:///C|/Site/Dir/page.htm", u"b.htm#x"},
      {u"file:///C|/site/dir/", u"file:///C|/site/dir/page.htm", u"./"},
      {u"file:///D|/a.htm", u"file:///C|/site/page.htm", u"file:///D|/a.htm"},
      {u"http://h/a/b", u"http://h/a/c/d", u"../b"},
      {u"http://h/A/b", u"http://h/a/d", u"../A/b"},
      {u"http://other/a", u"http://h/a", u"http://other/a"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeRelativeURI(c.target, c.base), c.relative);
}

TEST(URLLinks, WritesLinksRelativeThroughTheLinkRoutine) {
  const CString document = u"file:///C|/site/dir/page.htm";
  CString out;
  EXPECT_EQ(
      MakeRelativeURL(u"file:///C|/site/dir", u"file:///C|/site", document, u"file:///C|/site/", u"http://x/", out),
      kLinkAbsolute);
  EXPECT_EQ(out, u"http://x/");
  EXPECT_EQ(MakeRelativeURL(u"file:///C|/site/dir", u"file:///C|/site", document, u"file:///C|/site/", u"../img/", out),
            kLinkDocumentRelative);
  EXPECT_EQ(out, u"../img/") << "without the link routine the link stays";

  GetAppNeighbours().makeRelativeLinkPath = [](const CString&, const CString& root, const CString& link, CString& out,
                                               int mode, int) {
    if (mode == 0) out = CString(u"/") + link.Mid(root.GetLength());
    return 2;
  };
  EXPECT_EQ(MakeRelativeURL(u"file:///C|/site/dir", u"file:///C|/site", document, u"file:///C|/site/", u"../img/", out),
            kLinkDocumentRelative);
  EXPECT_EQ(out, u"../img/") << "the trailing slash is kept";
  // The link goes down into sub, up twice to the site and down into dir again, which is the
  // document's own folder, so the name alone remains.
  EXPECT_EQ(MakeRelativeURL(u"file:///C|/site/dir", u"file:///C|/site", document, u"file:///C|/site/",
                            u"sub/../../dir/x.htm", out),
            kLinkDocumentRelative);
  EXPECT_EQ(out, u"x.htm");
  EXPECT_EQ(
      MakeRelativeURL(u"file:///C|/site/dir", u"file:///C|/site", document, u"file:///C|/site/", u"/a/b.htm", out),
      kLinkRootRelative);
  EXPECT_EQ(out, u"/a/b.htm");
  // The expectations above do not end the test when they fail, so the default table is put back in
  // that case too.
  GetAppNeighbours() = AppNeighbours();
}

}  // namespace
