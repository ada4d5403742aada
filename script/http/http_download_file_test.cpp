/*
 * Checks the URL-to-path rules as plain text, and exclusive creation against a real scratch
 * folder. The path cases need no files on disk, while the creation test relies on the files its
 * earlier calls left behind.
 */
#include "script/http/http_download_file.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

TEST(HttpDownloadFile, AUrlNamesAFileWhenItsLastSegmentHasADot) {
  EXPECT_TRUE(HttpURLNamesFile(u"server/folder/page.htm"));
  EXPECT_FALSE(HttpURLNamesFile(u"server/folder/"));
  EXPECT_FALSE(HttpURLNamesFile(u"server/v1.2/latest"));
  EXPECT_FALSE(HttpURLNamesFile(u"server"));
  EXPECT_TRUE(HttpURLNamesFile(u"server\\page.htm"));
}

TEST(HttpDownloadFile, PathsStayBelowTheTemporaryFolderWithSafeNames) {
  pl::ScratchFolder scratch;
  // Ends in a backslash, so each expected path can simply be appended to it.
  const CString temp = CString(pl::FromNative(scratch.path()).c_str()) + u"\\Temp\\";
  struct Case {
    const char16_t* url;
    const char16_t* path;  // below the temporary folder
  };
  // The rows with ".." show segments being dropped, not resolved:
  // "host/a/../../../../etc/passwd.txt" keeps "host" and "a". "%2f" is not decoded, so it never
  // acts as a separator. "name. " gets no index.htm, because its dot is looked for before the name
  // is cleaned.
  const Case cases[] = {
      {u"http://www.example.com/docs/", u"www.example.com\\docs\\index.htm"},
      {u"www.example.com/docs/page.htm", u"www.example.com\\docs\\page.htm"},
      {u"HTTP://host:8080/v1.2/latest", u"host_8080\\v1.2\\latest\\index.htm"},
      {u"host", u"host\\index.htm"},
      {u"host/a/../../../../etc/passwd.txt", u"host\\a\\etc\\passwd.txt"},
      {u"host/./a//b\\c.htm", u"host\\a\\b\\c.htm"},
      {u"../../x.htm", u"x.htm"},
      {u"host/x%2f..%2fy/a\x01<b>|c?.htm", u"host\\x%2f..%2fy\\a__b__c_.htm"},
      {u"host/dir./name. ", u"host\\dir_\\name__"},
      {u"host/C:/Windows/win.ini", u"host\\C_\\Windows\\win.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpDownloadPath(temp, c.url).View(), (temp + c.path).View()) << pl::ToUtf8(c.url);
  }
}

TEST(HttpDownloadFile, FilesAreMadeExclusivelyUnderFreeNames) {
  pl::ScratchFolder scratch;
  const CString folder(pl::FromNative(scratch.path()).c_str());
  CString first = folder + u"\\page.htm";
  int cause = -1;
  ASSERT_TRUE(CreateUniqueFile(first, cause));
  EXPECT_EQ(first.View(), (folder + u"\\page.htm").View());
  // The same name is asked for again while the first file exists, so attempt 0 fails and attempt 1
  // gives "-1" before the extension.
  CString second = folder + u"\\page.htm";
  ASSERT_TRUE(CreateUniqueFile(second, cause));
  EXPECT_EQ(second.View(), (folder + u"\\page-1.htm").View());
  CString bare = folder + u"\\noext";
  ASSERT_TRUE(CreateUniqueFile(bare, cause));
  // The assignment inside the call resets the path and passes the same variable on, so the name
  // made lands in bare.
  ASSERT_TRUE(CreateUniqueFile(bare = folder + u"\\noext", cause));
  EXPECT_EQ(bare.View(), (folder + u"\\noext-1").View());

  // A missing folder is not a name clash, so the first failed attempt ends the search.
  CString missing = folder + u"\\no such folder\\x.htm";
  EXPECT_FALSE(CreateUniqueFile(missing, cause));
  EXPECT_NE(cause, 0);
}

}  // namespace
