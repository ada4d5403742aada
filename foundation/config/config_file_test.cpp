/*
 * Exercises opening, reading and writing configuration files: which copy an open picks, how a
 * write is led to the user's copy, what deletion does to an open, and how a detected code page is
 * kept in the file cache. Most writing and detecting happens in inner blocks, so that the file is
 * closed before the test looks at the disk or the cache. The tests compare the path asked for, in
 * the program's folder, with the copy really opened or changed.
 */
#include "foundation/config/config_file.h"

#include <gtest/gtest.h>

#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/config/file_cache.h"

namespace {

using ConfigFileTest = ConfigurationTest;

// Opens through the constructor, which throws when the file is not found, so a wrong path ends the
// test instead of giving an empty text.
CString ReadAll(const CString& path) {
  ConfigFile file(path, CFile::modeRead);
  CString text;
  file.ReadText(text, FALSE);
  return text;
}

// The length is taken up to the first zero byte, so the bytes must be zero-terminated and cannot
// contain a zero.
void WriteAt(ConfigFile& file, const char* bytes) { file.WriteRaw(bytes, static_cast<UINT>(strlen(bytes))); }

TEST_F(ConfigFileTest, ReadsTheMostPersonalCopy) {
  WriteShared("Menus/menus.xml", "shared");
  EXPECT_EQ(ReadAll(Shared(u"Menus\\menus.xml")), u"shared");
  WriteAllUsers("Menus/menus.xml", "all users");
  EXPECT_EQ(ReadAll(Shared(u"Menus\\menus.xml")), u"all users");
  WriteUser("Menus/menus.xml", "mine");
  ConfigFile file(Shared(u"Menus\\menus.xml"), CFile::modeRead);
  EXPECT_EQ(file.GetOpenedPath(), User(u"Menus\\menus.xml"));

  // A failed open is reported in two ways: Open returns false and fills the exception object it
  // was given, while the constructor throws.
  ConfigFile missing;
  CFileException error;
  EXPECT_FALSE(missing.Open(Shared(u"Menus\\none.xml"), CFile::modeRead, &error));
  EXPECT_EQ(missing.GetOpenedPath(), u"");
  try {
    ConfigFile thrown(Shared(u"none.xml"), CFile::modeRead);
    ADD_FAILURE() << "opened a missing file";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    // The exception is thrown as a pointer, so the catcher has to release it, and with Delete
    // rather than delete.
    e->Delete();
  }
}

TEST_F(ConfigFileTest, WritesGoToTheUserCopyAndKeepWhatWasThere) {
  const std::string shared = WriteShared("Menus/menus.xml", "0123456789");
  {
    ConfigFile file(Shared(u"Menus\\menus.xml"), CFile::modeWrite);
    EXPECT_EQ(file.GetOpenedPath(), User(u"Menus\\menus.xml"));
    // Writing starts at offset 0 of the copied content: "ab" replaces "01" and the other eight
    // digits stay.
    WriteAt(file, "ab");
  }
  EXPECT_EQ(Read(Native("user/Menus/menus.xml")), "ab23456789") << "a write open without truncation keeps the content";
  EXPECT_EQ(Read(shared), "0123456789");

  WriteShared("Menus/other.xml", "0123456789");
  {
    // modeCreate alone would empty the file. With modeNoTruncate the ten shared bytes are copied
    // first, so the end is at offset 10 and the "!" follows them.
    ConfigFile file(Shared(u"Menus\\other.xml"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    file.SeekToEnd();
    WriteAt(file, "!");
  }
  EXPECT_EQ(Read(Native("user/Menus/other.xml")), "0123456789!");

  WriteAllUsers("Menus/third.xml", "from all users");
  WriteShared("Menus/third.xml", "shared");
  { ConfigFile file(Shared(u"Menus\\third.xml"), CFile::modeReadWrite); }
  EXPECT_EQ(Read(Native("user/Menus/third.xml")), "from all users") << "the copy read until now is the start";

  {
    // The user's copy still holds "ab23456789" from the first block, so leftover bytes would show
    // after the three new ones.
    ConfigFile file(Shared(u"Menus\\menus.xml"), CFile::modeCreate | CFile::modeWrite);
    WriteAt(file, "new");
  }
  EXPECT_EQ(Read(Native("user/Menus/menus.xml")), "new") << "a truncating open starts empty";
  {
    ConfigFile file(Shared(u"Fresh\\deep\\new.xml"), CFile::modeCreate | CFile::modeWrite);
    WriteAt(file, "n");
  }
  EXPECT_EQ(Read(Native("user/Fresh/deep/new.xml")), "n") << "the user copy's folders are made";
}

TEST_F(ConfigFileTest, DeletedFilesAreNotFoundUntilCreatedAgain) {
  WriteShared("Strings/x.xml", "shared");
  ASSERT_TRUE(DeleteConfigurationFile(Shared(u"Strings\\x.xml")));
  EXPECT_FALSE(ConfigurationFileExists(Shared(u"Strings\\x.xml")));
  ConfigFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(Shared(u"Strings\\x.xml"), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_cause, 2);
  // The error names the path the caller asked for, not a place the overlay looked in.
  EXPECT_EQ(error.m_strFileName, Shared(u"Strings\\x.xml"));

  {
    // Creating the file makes its name visible again, and the content goes to the user's copy
    // while the shared file keeps its own.
    ConfigFile created(Shared(u"Strings\\x.xml"), CFile::modeCreate | CFile::modeWrite);
    WriteAt(created, "again");
  }
  EXPECT_EQ(Read(Native("user/Strings/x.xml")), "again");
  EXPECT_TRUE(ConfigurationFileExists(Shared(u"Strings\\x.xml")));
  EXPECT_EQ(Read(Native("program/Strings/x.xml")), "shared");
}

TEST_F(ConfigFileTest, WithoutTheOverlayTheSharedFileIsWritten) {
  SetMultiUser(false);
  const std::string shared = WriteShared("Menus/menus.xml", "shared");
  {
    ConfigFile file(Shared(u"Menus\\menus.xml"), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(file.GetOpenedPath(), Shared(u"Menus\\menus.xml"));
    WriteAt(file, "changed");
  }
  EXPECT_EQ(Read(shared), "changed");
  SetMultiUser(true);
}

TEST_F(ConfigFileTest, RemembersDetectedCodePagesPerModificationTime) {
  // Single bytes above 0x7F followed by plain letters or blanks are not valid UTF-8, so the code
  // page has to be detected. The literal is split because the final e would be read as part of the
  // hex escape.
  WriteShared("Latin.txt",
              "caf\xE9 cr\xE8me br\xFBl\xE9"
              "e");
  WriteShared("SiteCache/Latin.txt", "caf\xE9 cr\xE8me");
  const CString path = Shared(u"Latin.txt");
  int detected = 0;
  {
    ConfigFile file(path, CFile::modeRead);
    detected = file.DetectCodePage(FALSE);
  }
  ULONGLONG modified = 0;
  ASSERT_TRUE(GetFileTimeValues(path, nullptr, nullptr, &modified));
  CString remembered;
  // An entry is found by path, modification time and kind, and holds the code page as decimal
  // text.
  ASSERT_TRUE(ReadFileCacheEntry(path, modified, kFileCacheEncoding, remembered));
  EXPECT_EQ(remembered, pl::Format(u"%d", detected));

  // Puts a different answer, the Cyrillic code page, under the same key. Getting 1251 back then
  // proves that the cache was asked.
  WriteFileCacheEntry(path, modified, kFileCacheEncoding, u"1251");
  {
    ConfigFile file(path, CFile::modeRead);
    EXPECT_EQ(file.DetectCodePage(FALSE), 1251) << "the remembered code page is used";
  }
  {
    ConfigFile file(path, CFile::modeRead);
    CString text;
    file.ReadText(text, FALSE);
    // The same bytes read as 1251: E9 becomes U+0439, E8 becomes U+0438 and FB becomes U+044B.
    EXPECT_EQ(text, u"caf\u0439 cr\u0438me br\u044Bl\u0439e") << "reading text asks the remembered code page too";
  }
  {
    // Detection runs here as well, but for this file in the SiteCache folder no entry may be left
    // behind.
    ConfigFile file(Shared(u"SiteCache\\Latin.txt"), CFile::modeRead);
    file.DetectCodePage(FALSE);
  }
  ASSERT_TRUE(GetFileTimeValues(Shared(u"SiteCache\\Latin.txt"), nullptr, nullptr, &modified));
  EXPECT_FALSE(ReadFileCacheEntry(Shared(u"SiteCache\\Latin.txt"), modified, kFileCacheEncoding, remembered));
}

}  // namespace
