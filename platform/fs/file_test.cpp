/*
 * Exercises CFile, CStdioFile and CMemFile through their public calls, mostly against real files
 * in a ScratchFolder that each disk test makes for itself. Files are prepared or checked as raw
 * bytes with ScratchFolder, while the classes under test get the same paths in program form from
 * ProgramPath. Thrown turns an expected CFileException into a cause and a name that can be
 * compared. Several tests build on state left by their earlier steps, so the order of statements
 * within them matters.
 */
#include "platform/fs/file.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/objects/archive.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/mem_file.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/stdio_file.h"

namespace pl {
namespace {

CString ProgramPath(const std::string& native) { return CString(FromNative(native)); }

// Runs `open` and returns the CFileException it throws (cause -1 if none).
template <typename F>
std::pair<int, CString> Thrown(F open) {
  try {
    open();
  } catch (CFileException* e) {
    // The cause and name are copied out before Delete, since the exception object must not be
    // touched afterwards.
    std::pair<int, CString> result{e->m_cause, e->m_strFileName};
    e->Delete();
    return result;
  }
  return {-1, CString()};
}

// Covers both ways of failing: the constructor throws, while Open returns FALSE and fills the
// exception passed to it. The name in the thrown exception is the one the caller gave.
TEST(CFile, MissingAndReadOnlyFilesThrowWithCauseAndName) {
  ScratchFolder scratch;
  const CString missing = ProgramPath(scratch / "missing.htm");
  auto [cause, name] = Thrown([&] { CFile file(missing, CFile::modeRead); });
  EXPECT_EQ(cause, CFileException::fileNotFound);
  EXPECT_EQ(name, missing);

  CFile file;
  CFileException error;
  // Here the folder is missing too, not just the file, and that gives badPath instead of
  // fileNotFound.
  EXPECT_FALSE(file.Open(ProgramPath(scratch / "no/such/dir.htm"), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);
  EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  TCHAR message[200];
  ASSERT_TRUE(error.GetErrorMessage(message, 200));
  EXPECT_NE(CString(message).Find(u"dir.htm"), -1);
  // The message names the file by its own path, not the program's drive form.
  const std::string shown = pl::ToUtf8(std::u16string_view(message));
  EXPECT_NE(shown.find(scratch / "no/such/dir.htm"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\\'), std::string::npos) << shown;

  const std::string locked = scratch.Write("locked.txt", "keep");
  chmod(locked.c_str(), 0444);
  // The last combination would truncate the file if it were opened, so the check for "keep" below
  // proves that a refused open leaves the content alone.
  for (UINT flags :
       std::initializer_list<UINT>{CFile::modeWrite, CFile::modeReadWrite, CFile::modeCreate | CFile::modeWrite}) {
    auto [c, n] = Thrown([&] { CFile f(ProgramPath(locked), flags); });
    EXPECT_EQ(c, CFileException::accessDenied) << flags;
  }
  EXPECT_EQ(ScratchFolder::Read(locked), "keep");
  EXPECT_TRUE(file.Open(ProgramPath(locked), CFile::modeRead));
  // Opening a folder as a file reports accessDenied, not a missing file.
  EXPECT_EQ(Thrown([&] { CFile f(ProgramPath(scratch.path()), CFile::modeRead); }).first, CFileException::accessDenied);
}

TEST(CFile, OpensIgnoringCaseButTheExactNameWins) {
  ScratchFolder scratch;
  scratch.Write("x/a.txt", "lower");
  CFile file(ProgramPath(scratch / "X/A.TXT"), CFile::modeRead);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "lower");
  // The path stays as the caller spelt it, even though the file found on disk is x/a.txt.
  EXPECT_EQ(file.GetFilePath(), ProgramPath(scratch / "X/A.TXT"));
  file.Close();

  // Now two files differ only in case, so this part needs a scratch folder on a file system that
  // keeps cases apart. An exact match must be preferred to the other candidate.
  scratch.Write("x/A.TXT", "upper");
  CFile exact(ProgramPath(scratch / "x/A.TXT"), CFile::modeRead);
  EXPECT_EQ(exact.Read(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "upper");
}

TEST(CFile, ReadsWritesSeeksAndReportsItsName) {
  ScratchFolder scratch;
  const CString path = ProgramPath(scratch / "data.bin");
  {
    CFile file(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetLength(), 10u);
    file.SeekToBegin();
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_STREQ(buffer, "012");
    // Two back from the end of 10 bytes is position 8. The next read asks for 3 bytes and gets the
    // 2 that are left, which is a short count and not an error.
    EXPECT_EQ(file.Seek(-2, CFile::end), 8u);
    EXPECT_EQ(file.Read(buffer, 3), 2u);
    file.SetLength(4);
    EXPECT_EQ(file.SeekToEnd(), 4u);
    // From position 4, moving by -5 would land at -1, which is refused.
    EXPECT_EQ(Thrown([&] { file.Seek(-5, CFile::current); }).first, CFileException::badSeek);
    EXPECT_EQ(file.GetFileName(), CString(u"data.bin"));
    EXPECT_EQ(file.GetFileTitle(), CString(u"data"));
    // The caller owns the duplicate, hence the unique_ptr.
    std::unique_ptr<CFile> copy(file.Duplicate());
    EXPECT_EQ(copy->GetFilePath(), path);
    EXPECT_EQ(copy->GetLength(), 4u);
    file.Flush();
  }
  {
    // modeNoTruncate keeps the four bytes left by the first block despite modeCreate. Without it
    // the length would be 0 and the final content just "X".
    CFile file(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(file.GetLength(), 4u);
    file.SeekToEnd();
    file.Write("X", 1);
  }
  EXPECT_EQ(ScratchFolder::Read(scratch / "data.bin"), "0123X");
  CFile closed;
  EXPECT_EQ(Thrown([&] { closed.GetLength(); }).first, CFileException::invalidFile);
}

// Checks status by name and by handle, then uses the read-only file it has made to test the
// refusals at the end.
TEST(CFile, StatusReadsAndSetsTimesAndReadOnly) {
  ScratchFolder scratch;
  scratch.Write("site/page.htm", "12345");
  const CString path = ProgramPath(scratch / "site/page.htm");
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(ProgramPath(scratch / "SITE/PAGE.HTM"), status));
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_EQ(status.m_attribute, CFile::archive);
  // The reported name keeps the case that was asked for, not the case on disk.
  EXPECT_EQ(CString(status.m_szFullName), ProgramPath(scratch / "SITE/PAGE.HTM"));
  EXPECT_GT(status.m_mtime.GetTime(), 0);

  // The two times differ by one second so that a mix-up of access and modification time would
  // show.
  status.m_mtime = CTime(1000000000);
  status.m_atime = CTime(1000000001);
  status.m_attribute = CFile::readOnly;
  CFile::SetStatus(path, status);
  CFileStatus after;
  ASSERT_TRUE(CFile::GetStatus(path, after));
  EXPECT_EQ(after.m_mtime.GetTime(), 1000000000);
  EXPECT_EQ(after.m_atime.GetTime(), 1000000001);
  // Only readOnly was set, yet archive is read back as well, because it is reported for a plain
  // file whatever was stored.
  EXPECT_EQ(after.m_attribute, CFile::readOnly | CFile::archive);
  EXPECT_EQ(Thrown([&] { CFile f(path, CFile::modeWrite); }).first, CFileException::accessDenied);

  CFile file(path, CFile::modeRead);
  ASSERT_TRUE(file.GetStatus(after));
  EXPECT_EQ(after.m_size, 5u);
  EXPECT_EQ(after.m_mtime.GetTime(), 1000000000);
  EXPECT_EQ(CString(after.m_szFullName), path);

  // A trailing backslash on a folder is accepted, and the folder carries the directory bit without
  // archive.
  ASSERT_TRUE(CFile::GetStatus(ProgramPath(scratch / "site") + u"\\", after));
  EXPECT_EQ(after.m_attribute, CFile::directory);
  EXPECT_FALSE(CFile::GetStatus(ProgramPath(scratch / "none"), after));
  // POSIX lets a read-only file be unlinked if its folder is writable; the Windows rule expected
  // here refuses it.
  EXPECT_EQ(Thrown([&] { CFile::Remove(path); }).first, CFileException::accessDenied);
  EXPECT_EQ(Thrown([&] { CFile::Rename(ProgramPath(scratch / "none"), path); }).first, CFileException::fileNotFound);
}

// Stores a text with non-ASCII letters and a negative number, then loads them in the same order,
// since the reads must mirror the writes.
TEST(CFile, CarriesAnArchive) {
  ScratchFolder scratch;
  const CString path = ProgramPath(scratch / "doc.bin");
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(ar.GetFile(), &file);
    ar << CString(u"r\u00E9sum\u00E9") << static_cast<LONG>(-42);
    // The archive is closed while its file is still open, so that anything it has buffered can
    // reach the file.
    ar.Close();
  }
  CFile file(path, CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  CString text;
  LONG number = 0;
  ar >> text >> number;
  EXPECT_EQ(text, CString(u"r\u00E9sum\u00E9"));
  EXPECT_EQ(number, -42);
}

TEST(CStdioFile, TextModeTranslatesLineBreaks) {
  ScratchFolder scratch;
  const CString path = ProgramPath(scratch / "lines.txt");
  {
    CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    file.WriteString(u"first\nsecond \u00E9\n");
    file.WriteString(u"third");
  }
  // Each "\n" becomes CR LF on disk and U+00E9 becomes the two UTF-8 bytes C3 A9; the last line
  // gets no break of its own.
  EXPECT_EQ(ScratchFolder::Read(scratch / "lines.txt"), "first\r\nsecond \xC3\xA9\r\nthird");
  scratch.Write("mixed.txt", "a\r\nb\nc\r\n\r\nlast");
  CStdioFile file(ProgramPath(scratch / "mixed.txt"), CFile::modeRead);
  CString line;
  std::vector<CString> lines;
  while (file.ReadString(line)) lines.push_back(line);
  // CR LF and a bare LF both end a line, an empty line is kept, and the unterminated last line is
  // still returned.
  EXPECT_EQ(lines, (std::vector<CString>{u"a", u"b", u"c", u"", u"last"}));

  file.SeekToBegin();
  // Room for two units and the terminator: "a" and a line break that took two bytes on disk, hence
  // position 3.
  TCHAR buffer[3];
  EXPECT_EQ(file.ReadString(buffer, 3), buffer);
  EXPECT_EQ(CString(buffer), CString(u"a\n"));
  EXPECT_EQ(file.GetPosition(), 3u);  // past the CR LF on disk
  char raw[8] = {};
  // The count is in translated characters: seven of them, "b\nc\n\nla", use up nine bytes on disk.
  // The eighth element of raw stays zero and ends the string.
  EXPECT_EQ(file.Read(raw, 7), 7u);
  EXPECT_STREQ(raw, "b\nc\n\nla");
}

TEST(CStdioFile, BinaryModeReadsUtf16Units) {
  ScratchFolder scratch;
  const CString path = ProgramPath(scratch / "wide.txt");
  {
    CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    file.WriteString(u"\u4e2d\n\U0001F600\r\n");
  }
  // Six UTF-16 units of two bytes each: one for U+4E2D, one for the first LF, two for the
  // surrogate pair, then CR and LF.
  EXPECT_EQ(ScratchFolder::Read(scratch / "wide.txt").size(), 12u);
  CStdioFile file(path, CFile::modeRead | CFile::typeBinary);
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, CString(u"\u4e2d"));
  ASSERT_TRUE(file.ReadString(line));
  // Binary mode takes off only the LF, so the CR stays in the line. After the final LF there is no
  // further empty line to read.
  EXPECT_EQ(line, CString(u"\U0001F600\r"));
  EXPECT_FALSE(file.ReadString(line));
}

TEST(CMemFile, GrowsAttachesAndDetaches) {
  // With steps of 4, writing 6 bytes makes the buffer 8 long; the write at position 10 needs 11
  // bytes and makes it 12. The length is still 11, the end of the data.
  CMemFile grown(4);
  grown.Write("abcdef", 6);
  grown.Seek(10, CFile::begin);
  grown.Write("z", 1);
  EXPECT_EQ(grown.GetLength(), 11u);
  grown.SeekToBegin();
  char buffer[16] = {};
  EXPECT_EQ(grown.Read(buffer, 16), 11u);
  // The length is given explicitly because the four gap bytes are zeros and would otherwise end
  // the string early.
  EXPECT_EQ(std::string(buffer, 11), std::string("abcdef\0\0\0\0z", 11));
  BYTE* detached = grown.Detach();
  EXPECT_EQ(grown.GetLength(), 0u);
  free(detached);

  BYTE fixed[4] = {'w', 'x', 'y', 'z'};
  // No grow step is given, so the array is the whole file and writes land directly in it.
  CMemFile attached(fixed, sizeof fixed);
  EXPECT_EQ(attached.GetLength(), 4u);
  attached.Write("AB", 2);
  EXPECT_EQ(fixed[1], 'B');
  bool threw = false;
  try {
    // From position 2, three more bytes would end at 5, beyond the fixed 4, so the write must
    // throw.
    attached.Write("CDE", 3);
  } catch (CMemoryException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(attached.Detach(), fixed);
}

}  // namespace
}  // namespace pl
