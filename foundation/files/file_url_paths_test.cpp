/*
 * Pins the exact texts that the path and URL conversions produce, since callers compare and store
 * them. Tables of input and expected text drive most of the checks, with output strings reused
 * from case to case so that a result left over from the previous one would show. The component
 * operations on which FileURLToPath rests are tested here too. The site list is replaced by a
 * small function for one test and put back at its end.
 */
#include "foundation/files/file_url_paths.h"

#include <gtest/gtest.h>

#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/url_components.h"
#include "platform/fs/native_path.h"

namespace {

TEST(FileURLPaths, PathsAndFileURLsConvertBothWays) {
  CString url;
  PathToFileURL(u"C:\\a\\b.htm", url);
  EXPECT_EQ(url, u"file:///C|/a/b.htm");
  PathToFileURL(u"C:\\a b\\x.htm", url);
  EXPECT_EQ(url, u"file:///C|/a b/x.htm") << "nothing is escaped";
  PathToFileURL(u"FILE://host/x", url);
  EXPECT_EQ(url, u"FILE://host/x");
  PathToFileURL(nullptr, url);
  EXPECT_EQ(url, u"");

  struct Case {
    const char16_t* url;
    const char16_t* path;
  };
  const Case toPath[] = {
      {u"file:///C|/a/b.htm", u"C:\\a\\b.htm"},
      {u"FILE:///C|/a/b.htm", u"C:\\a\\b.htm"},
      {u"file://localhost/C|/a", u"C:\\a"},
      {u"file:C|/a", u"C:\\a"},
      {u"file://server/share", u"file:\\\\server\\share"},
      {u"http://host/a/b.htm", u"host\\a\\b.htm"},
      {u"file:///C|/a%20b", u"C:\\a%20b"},
  };
  CString path;
  for (const Case& c : toPath) {
    URLToPath(c.url, path);
    EXPECT_EQ(path, c.path);
  }

  // The last two rows expect an empty text although path still holds the previous row's result, so
  // they also show that the output is cleared.
  const Case components[] = {
      {u"file:///C|/a/b.htm", u"C:\\a\\b.htm"},
      {u"file://localhost/C|/a/b.htm", u"C:\\a\\b.htm"},
      {u"File:///C|/folder/", u"C:\\folder\\"},
      {u"http://host/a", u""},
      {u"", u""},
  };
  for (const Case& c : components) {
    FileURLToPath(c.url, path);
    EXPECT_EQ(path, c.path);
  }
  // Without the "file:" test the host of a web address simply becomes the first folder.
  EXPECT_EQ(URLComponentsToPath(u"http://host/a/b"), u"host\\a\\b");
}

TEST(FileURLPaths, ComponentOperations) {
  int position = 0;
  int start = 0;
  int schemeLength = 0;
  // position ends just past the scheme and its slashes: 4 letters, the colon and two slashes make
  // 7. A text without a colon leaves it at 0.
  SplitScheme(u"file:///C|/a", position, start, schemeLength);
  EXPECT_EQ(schemeLength, 4);
  EXPECT_EQ(position, 7);
  SplitScheme(u":x/y", position, start, schemeLength);
  EXPECT_EQ(schemeLength, 0);
  EXPECT_EQ(position, 1);
  SplitScheme(u"a/b", position, start, schemeLength);
  EXPECT_EQ(position, 0);

  // The doubled slash yields a component of length 0 between "a" and "b". position carries the
  // progress from call to call and turns to -1 with the last component, after which the next call
  // answers false.
  const CString url = u"a//b";
  int length = 0;
  position = 0;
  ASSERT_TRUE(NextComponent(url, position, start, length));
  EXPECT_EQ(url.Mid(start, length), u"a");
  ASSERT_TRUE(NextComponent(url, position, start, length));
  EXPECT_EQ(length, 0);
  ASSERT_TRUE(NextComponent(url, position, start, length));
  EXPECT_EQ(url.Mid(start, length), u"b");
  EXPECT_EQ(position, -1);
  EXPECT_FALSE(NextComponent(url, position, start, length));

  CString built = u"file://";
  // Only the drive's colon becomes "|"; the second colon of "C:x:y" stays.
  AppendComponent(built, u"C:x:y", 5);
  EXPECT_EQ(built, u"file:///C|x:y");
  struct Case {
    const char16_t* url;
    const char16_t* shorter;
  };
  // A trailing slash goes together with the component before it, while a drive or a bare scheme is
  // never removed.
  const Case removals[] = {
      {u"file:///C|/site/dir", u"file:///C|/site"},
      {u"file:///C|/site/", u"file:///C|"},
      {u"file:///C|", u"file:///C|"},
      {u"http:", u"http:"},
      {u"plain", u"plain"},
  };
  for (const Case& c : removals) {
    CString text = c.url;
    RemoveLastComponent(text);
    EXPECT_EQ(text, c.shorter);
  }
  CString slash = u"a//";
  StripTrailingSlash(slash);
  EXPECT_EQ(slash, u"a/");
  EXPECT_TRUE(IsFileURL(u"FiLe:x"));
  EXPECT_FALSE(IsFileURL(u"fil"));
}

TEST(FileURLPaths, PathTexts) {
  CString path = u"a/b\\c";
  EXPECT_TRUE(BackslashPath(path, true));
  EXPECT_EQ(path, u"a\\b\\c\\");
  // The second call finds no "/" and a final backslash already there, so it reports no change.
  EXPECT_FALSE(BackslashPath(path, true));
  CString empty;
  EXPECT_FALSE(BackslashPath(empty, true));
  EXPECT_EQ(empty, u"");

  struct Case {
    const char16_t* path;
    bool changed;
    const char16_t* result;
  };
  // The last row holds ".." only inside a name: the answer is false, yet the text gains a final
  // backslash.
  const Case dots[] = {
      {u"C:\\a\\b\\..\\c", true, u"C:\\a\\c\\"},
      {u"C:\\..\\x", true, u"C:\\x\\"},
      {u"C:\\a\\.\\b\\..\\..\\c\\", true, u"C:\\c\\"},
      {u"C:\\a\\b", false, u"C:\\a\\b"},
      {u"..\\a", true, u"..\\a\\"},
      {u"C:\\a..b\\c", false, u"C:\\a..b\\c\\"},
  };
  for (const Case& c : dots) {
    CString text = c.path;
    EXPECT_EQ(NormalizePathDots(text), c.changed) << text.GetLength();
    EXPECT_EQ(text, c.result);
  }

  EXPECT_TRUE(PathHasExtension(u"C:\\a\\page.HTM", u"htm"));
  EXPECT_FALSE(PathHasExtension(u"C:\\a\\page", u"htm"));
  CStringArray extensions;
  extensions.Add(u"gif");
  extensions.Add(u"png");
  EXPECT_TRUE(PathHasExtensionIn(u"x.PNG", extensions));
  EXPECT_FALSE(PathHasExtensionIn(u"x.jpg", extensions));

  CString part;
  EXPECT_TRUE(TextBeforeLastColon(u"a:b:c", part));
  EXPECT_EQ(part, u"a:b");
  EXPECT_FALSE(TextBeforeLastColon(u"abc", part));
  EXPECT_EQ(part, u"abc");
  TextAfterLastColon(u"a:b:c", part);
  EXPECT_EQ(part, u"c");
  TextAfterLastColon(u"abc", part);
  EXPECT_EQ(part, u"abc");
}

TEST(FileURLPaths, FolderURLsAskTheSiteList) {
  // Matches on "/site/" with forward slashes, so it answers only if it is asked with the URL and
  // not the path. It returns a Windows path, which the function under test must turn into a URL.
  GetAppNeighbours().findSiteRootForURL = [](const CString& url) {
    return url.Find(u"/site/") >= 0 ? CString(u"C:\\site\\") : CString();
  };
  CString folder;
  CString root;
  MakeFolderFileURLs(u"C:\\site\\dir\\page.htm", folder, root);
  EXPECT_EQ(folder, u"file:///C|/site/dir/");
  EXPECT_EQ(root, u"file:///C|/site/");
  // root still holds the first site's URL here, so the empty result proves that it is cleared.
  MakeFolderFileURLs(u"D:\\other\\page.htm", folder, root);
  EXPECT_EQ(folder, u"file:///D|/other/");
  EXPECT_EQ(root, u"");
  // The neighbours outlive this test; resetting them keeps the replacement out of later ones.
  GetAppNeighbours() = AppNeighbours();
}

TEST(FileURLPaths, APosixPathTakesTheWindowsFormOfTheSiteList) {
  const std::u16string native = pl::FromNative("/tmp/site/about.html");
  EXPECT_EQ(WindowsFormOfPath(u"/tmp/site/about.html").View(), native);
  // Each text fails one condition: no leading slash, a double slash, or fewer than two characters.
  for (const char16_t* kept : {u"C:\\site\\about.html", u"//server/share/a.html", u"about.html", u"/", u""})
    EXPECT_EQ(WindowsFormOfPath(kept).View(), std::u16string_view(kept));
}

}  // namespace
