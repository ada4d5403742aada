/*
 * Covers the path helpers together with file times, file stamps, sizes by address and random hex
 * strings. Tests that need real files make them in a scratch folder. The time tests first move the
 * target's time away from the source's and then copy it over, so both answers of the comparison
 * are seen.
 */
#include "foundation/files/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/crypto/random_hex.h"
#include "foundation/files/file_times.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/scratch_folder.h"

namespace {

using text_testing::Wide;

TEST(FileNames, Extensions) {
  struct Case {
    const char16_t* name;
    bool keepDot;
    const char16_t* extension;
  };
  // The limit of 10 includes the dot: nine letters after it are kept, eleven are refused. A name
  // ending in a dot has an extension of just that dot, which becomes empty when the dot is not
  // kept.
  const Case shortCases[] = {
      {u"page.html", false, u"html"},
      {u"page.html", true, u".html"},
      {u"a.abcdefghijk", false, u""},
      {u"a.abcdefghi", true, u".abcdefghi"},
      {u".htaccess", false, u""},
      {u"a/b.c/d", false, u""},
      {u"name.", false, u""},
      {u"name.", true, u"."},
      {u"", true, u""},
      {u"noext", true, u""},
  };
  for (const Case& c : shortCases) {
    EXPECT_EQ(GetExtensionIfShort(c.name, c.keepDot), c.extension) << std::u16string(c.name).size();
  }
  EXPECT_EQ(GetFileExtensionOf(u"C:\\dir.x\\file"), u"");
  EXPECT_EQ(GetFileExtensionOf(u"C:\\dir\\file.txt"), u"txt");
  // The last dot is in the folder name, and this helper returns everything from there on, unlike
  // GetFileExtensionOf above.
  EXPECT_EQ(GetPathExtension(u"C:\\dir.x\\file", false), u".x\\file") << "folders are not considered";
  EXPECT_EQ(GetPathExtension(u"a.tar.gz", true), u"gz");
  EXPECT_EQ(GetPathExtension(u"readme", true), u"");

  CString path = u".profile";
  RemoveExtension(path);
  EXPECT_EQ(path, u".profile");
  path = u"a.b.c";
  RemoveExtension(path);
  EXPECT_EQ(path, u"a.b");

  path = u"a\\b/c";
  // The result is the length of the path, five characters, although only one was replaced.
  EXPECT_EQ(BackslashesToSlashes(path), 5);
  EXPECT_EQ(path, u"a/b/c");
  SlashesToBackslashes(path);
  EXPECT_EQ(path, u"a\\b\\c");
  // U+00E9 lies within Latin-1, and U+0100 is the first character beyond it.
  EXPECT_FALSE(StringHasNonLatin1Chars(u"caf\u00E9"));
  EXPECT_TRUE(StringHasNonLatin1Chars(u"\u0100"));
}

TEST(FileNames, ExistenceOfFilesAndFolders) {
  pl::ScratchFolder scratch;
  const CString file = Wide(scratch.Write("f.txt", "x"));
  const CString folder = Wide(scratch.path());
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(folder));
  EXPECT_FALSE(FileExists(Wide(scratch / "missing")));
  EXPECT_FALSE(FileExists(u""));
  EXPECT_TRUE(FolderExists(folder));
  EXPECT_TRUE(FolderExists(folder + u"/"));
  EXPECT_TRUE(FolderExists(file)) << "any entry counts";
  EXPECT_TRUE(FolderExists(u"Z:"));
  EXPECT_TRUE(FolderExists(u"Z:\\"));
  EXPECT_FALSE(FolderExists(Wide(scratch / "missing")));
  // Long paths are refused before the system is asked.
  CString longPath = folder;
  while (longPath.GetLength() < 260) longPath += u"/.";
  // Each "/." names the same folder again, so the path still leads to something that exists and
  // only its length can make the answer false. It is cut to 260, one over the limit.
  longPath = longPath.Left(260);
  EXPECT_FALSE(FolderExists(longPath));
}

TEST(FileTimes, ReadSetCompareAndStamp) {
  pl::ScratchFolder scratch;
  const CString source = Wide(scratch.Write("source.txt", "12345"));
  const CString target = Wide(scratch / "target.txt");
  EXPECT_TRUE(TargetIsStale(source, target)) << "a missing target";
  scratch.Write("target.txt", "1");
  FILETIME written;
  DWORD size = 0;
  ASSERT_TRUE(GetFileTimesAndSize(source, nullptr, nullptr, &written, &size));
  EXPECT_EQ(size, 5u);
  FILETIME earlier = written;
  // One step of the high half is 2^32 units of 100 nanoseconds, about seven minutes, so the two
  // times clearly differ.
  earlier.dwHighDateTime -= 1;
  ASSERT_TRUE(SetFileTimesOfPath(target, nullptr, nullptr, &earlier));
  EXPECT_TRUE(TargetIsStale(source, target));
  ASSERT_TRUE(SetFileTimesOfPath(target, nullptr, nullptr, &written));
  FILETIME copied;
  ASSERT_TRUE(GetFileTimesAndSize(target, nullptr, nullptr, &copied, nullptr));
  EXPECT_EQ(copied.dwLowDateTime, written.dwLowDateTime);
  // Equal write times are what makes a target current; the sizes, 5 and 1, differ and play no
  // part.
  EXPECT_FALSE(TargetIsStale(source, target));
  EXPECT_FALSE(SetFileTimesOfPath(Wide(scratch / "missing"), nullptr, nullptr, &written));
  EXPECT_FALSE(GetFileTimesAndSize(Wide(scratch / "missing"), nullptr, nullptr, nullptr, nullptr));

  FileStamp stamp, same, folder;
  ASSERT_TRUE(stamp.Read(source));
  EXPECT_EQ(stamp.size, 5u);
  ASSERT_TRUE(same.Read(source));
  EXPECT_EQ(stamp, same);
  // The file grows from five bytes to six, so the stamps differ even if both writes fall within
  // one tick of the file clock.
  scratch.Write("source.txt", "123456");
  ASSERT_TRUE(same.Read(source));
  EXPECT_NE(stamp, same);
  ASSERT_TRUE(folder.Read(Wide(scratch.path())));
  EXPECT_EQ(folder.size, 0u);
  EXPECT_FALSE(stamp.Read(Wide(scratch / "missing")));
  // A failed read must not leave the earlier values behind: the stamp goes back to its default
  // state.
  EXPECT_EQ(stamp, FileStamp());
}

TEST(FileTimes, SizeOfAFileNamedByAnAddress) {
  pl::ScratchFolder scratch;
  const CString path = Wide(scratch.Write("page.htm", "<html></html>"));
  EXPECT_EQ(GetFileSizeOfURL(path), 13);
  // The same file is named by a "file" URL, which has to be turned back into a path before its
  // size of 13 is read.
  EXPECT_EQ(GetFileSizeOfURL(CString(pl::PathToFileURL(path.View()))), 13);
  EXPECT_EQ(GetFileSizeOfURL(u"http://example.com/page.htm"), -1);
  EXPECT_EQ(GetFileSizeOfURL(u"page.htm"), -1) << "a bare name is an http address";
  EXPECT_EQ(GetFileSizeOfURL(Wide(scratch / "missing.htm")), -1);
  EXPECT_EQ(GetFileSizeOfURL(u""), -1);
}

TEST(RandomHex, DigitsAreLowerCaseAndVary) {
  const CString first = RandomHexString(16);
  ASSERT_EQ(first.GetLength(), 16);
  for (int i = 0; i < 16; ++i)
    EXPECT_TRUE((first[i] >= u'0' && first[i] <= u'9') || (first[i] >= u'a' && first[i] <= u'f'));
  // Sixteen hex digits carry 64 bits, so two random draws that agree by chance are not a practical
  // concern.
  EXPECT_NE(first, RandomHexString(16));
  EXPECT_TRUE(RandomHexString(0).IsEmpty());
  EXPECT_EQ(RandomHexString(15).GetLength(), 15) << "an odd count takes half a byte";
  // Both halves of every byte are used: all sixteen digits turn up.
  const CString many = RandomHexString(4096);
  // Each digit is expected about 256 times in 4096, so one that is absent points to a half byte
  // that is not being used fully.
  for (char16_t digit : std::u16string_view(u"0123456789abcdef")) EXPECT_GE(many.Find(digit), 0) << char(digit);
}

}  // namespace
