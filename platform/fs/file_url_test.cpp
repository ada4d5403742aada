/*
 * Checks the URL conversions against tables of literal paths and URLs, plus one test that uses a
 * real folder. The first table holds pairs that must convert in both directions; spellings that
 * are accepted but never written are tested one way only.
 */
#include "platform/fs/file_url.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace pl {
namespace {

TEST(FileURL, ConvertsBothWays) {
  struct Case {
    std::u16string_view path;
    std::u16string_view url;
  } cases[] = {
      {u"Z:\\a b\\c.htm", u"file:///Z|/a%20b/c.htm"},
      {u"C:\\site\\", u"file:///C|/site/"},
      {u"C:\\", u"file:///C|/"},
      {u"Z:\\r\u00E9sum\u00E9#1%.htm", u"file:///Z|/r%C3%A9sum%C3%A9%231%25.htm"},
      {u"Z:\\x\uF03Ay", u"file:///Z|/x:y"},
      {u"\\\\server\\share\\a b", u"file://server/share/a%20b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathToFileURL(c.path), c.url) << ToUtf8(c.path);
    EXPECT_EQ(FileURLToPath(c.url), c.path) << ToUtf8(c.url);
  }
}

// What another program is handed: the native path, escaped, wherever the
// program's own form puts it.
TEST(FileURL, NativeFileURLsNameThePosixPath) {
  const std::string scratch = ::testing::TempDir() + "native url a b";
  // The folder name has spaces, so the shell needs the quotes. Only the folder is created; the
  // file named below does not exist and must still get a URL.
  ASSERT_EQ(system(("mkdir -p '" + scratch + "'").c_str()), 0);
  const std::u16string folder = FromNative(scratch);
  std::string escaped;
  // Escapes spaces alone, which assumes that the rest of the temporary path needs no escaping.
  for (char c : scratch) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
  EXPECT_EQ(PathToNativeFileURL(folder + u"\\r\u00E9sum\u00E9#1.htm"),
            FromUtf8("file://" + escaped + "/r%C3%A9sum%C3%A9%231.htm"));
  // Drive Z stands for the POSIX root.
  EXPECT_EQ(PathToNativeFileURL(u"Z:\\"), u"file:///");
  EXPECT_EQ(PathToNativeFileURL(u"\\\\nowhere\\share\\a.htm"), u"") << "an unmounted share has no native form";
}

TEST(FileURL, AcceptsTheOtherSpellings) {
  struct Case {
    std::u16string_view url;
    std::u16string_view path;
  } cases[] = {
      {u"FILE:///z:/a/b.htm", u"z:\\a\\b.htm"},
      {u"file://localhost/C|/a/b.htm", u"C:\\a\\b.htm"},
      {u"file:///Z%7C/a%20b/c.htm", u"Z:\\a b\\c.htm"},
      {u"file:///c%7c/", u"c:\\"},
      {u"file:///home/me/a%20b.htm", u"Z:\\home\\me\\a b.htm"},
      {u"file:///C|/page.htm#top", u"C:\\page.htm"},
      {u"file:///C|/page.htm?q=1", u"C:\\page.htm"},
      {u"file:///C|/100%/x", u"C:\\100%\\x"},
      {u"http://host/x.htm", u""},
      {u"file:relative", u""},
  };
  // The drive letter keeps the case it had in the URL. "file:relative" has neither a drive nor a
  // leading slash, so it gives the empty text, like a URL of another scheme.
  for (const Case& c : cases) EXPECT_EQ(FileURLToPath(c.url), c.path) << ToUtf8(c.url);
  EXPECT_EQ(PathToFileURL(u"/usr/share/doc"), u"file:///Z|/usr/share/doc");
}

}  // namespace
}  // namespace pl
