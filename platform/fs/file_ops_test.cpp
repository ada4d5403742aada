/*
 * Checks the Win32 file calls, and the wide C-runtime calls beside them, against real files. Most
 * tests build entries in a scratch folder by native means, call with the Windows form of the path,
 * and then look at the outcome natively. The steps inside a test build on each other, since later
 * ones use files that earlier ones made, moved or locked. The last error or errno is read straight
 * after the call that should have set it.
 */
#include "platform/fs/file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/library.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/crt_io.h"
#include "platform/fs/file.h"
#include "platform/fs/file_handle.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace pl {
namespace {

std::u16string Win(const std::string& native) { return FromNative(native); }
// symlink_status does not follow links, so a link counts as existing even when its target is gone.
bool Exists(const std::string& native) { return std::filesystem::exists(std::filesystem::symlink_status(native)); }

TEST(FileOps, AttributesFollowTheNativeModeAndName) {
  ScratchFolder scratch;
  const std::string plain = scratch.Write("page.htm", "x");
  const std::string dotted = scratch.Write(".hidden", "x");
  std::filesystem::create_directories(scratch / "dir");
  ASSERT_EQ(symlink((scratch / "dir").c_str(), (scratch / "dirlink").c_str()), 0);

  EXPECT_EQ(GetFileAttributes(Win(plain).c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes(Win(dotted).c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
  // The folder was made as "dir", so this also shows that lookup ignores case.
  EXPECT_EQ(GetFileAttributes(Win(scratch / "DIR").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // A direct query reports both bits for a link to a folder; only a listing leaves the directory
  // bit out.
  EXPECT_EQ(GetFileAttributes(Win(scratch / "dirlink").c_str()),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(GetFileAttributes(u"Z:\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes((Win(plain) + u"\\").c_str()), INVALID_FILE_ATTRIBUTES);
  // A missing last name and a missing folder above it are both ENOENT to the kernel, yet they must
  // give different Win32 errors, as the next lines show.
  EXPECT_EQ(GetFileAttributes(Win(scratch / "nope").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributes(Win(scratch / "nope/x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  ASSERT_TRUE(SetFileAttributes(Win(plain).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes(Win(plain).c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFile(Win(plain).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // FILE_ATTRIBUTE_NORMAL lacks the read-only bit, so the owner's write permission returns and the
  // delete refused above now succeeds.
  ASSERT_TRUE(SetFileAttributes(Win(plain).c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFile(Win(plain).c_str()));
  EXPECT_FALSE(Exists(plain));
}

TEST(FileOps, CopiesMovesAndDeletesWithWindowsRules) {
  ScratchFolder scratch;
  const std::string a = scratch.Write("a.txt", "alpha");
  const std::string b = scratch.Write("b.txt", "beta");
  EXPECT_FALSE(CopyFile(Win(a).c_str(), Win(b).c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFile(Win(a).c_str(), Win(b).c_str(), FALSE));
  EXPECT_EQ(ScratchFolder::Read(b), "alpha");
  // "A.TXT" resolves to a.txt itself. The call must fail before anything is truncated, or the
  // contents used further down would be lost.
  EXPECT_FALSE(CopyFile(Win(a).c_str(), Win(scratch / "A.TXT").c_str(), FALSE));  // the same file
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

  // A link at the destination is replaced, its target left alone.
  const std::string target = scratch.Write("target.txt", "untouched");
  ASSERT_EQ(symlink(target.c_str(), (scratch / "link.txt").c_str()), 0);
  EXPECT_TRUE(CopyFile(Win(a).c_str(), Win(scratch / "link.txt").c_str(), FALSE));
  EXPECT_EQ(ScratchFolder::Read(target), "untouched");
  EXPECT_FALSE(std::filesystem::is_symlink(scratch / "link.txt"));

  // Both names exist here, so a plain move is refused and only the replacing flag lets it through.
  EXPECT_FALSE(MoveFile(Win(a).c_str(), Win(b).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileEx(Win(a).c_str(), Win(b).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists(a));
  // The target lookup finds the source itself, which must count as a rename and not as a clash
  // with an existing file.
  EXPECT_TRUE(MoveFile(Win(b).c_str(), Win(scratch / "B.TXT").c_str()));  // a change of case
  EXPECT_TRUE(Exists(scratch / "B.TXT"));
  EXPECT_FALSE(Exists(b));
  EXPECT_FALSE(MoveFile(Win(scratch / "gone").c_str(), Win(scratch / "x").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_TRUE(CreateDirectory(Win(scratch / "Folder").c_str(), nullptr));
  // Differs from the existing folder only in case, and has to be refused as the same name.
  EXPECT_FALSE(CreateDirectory(Win(scratch / "FOLDER").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectory(Win(scratch / "no/such").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  scratch.Write("Folder/inner.txt", "i");
  EXPECT_FALSE(RemoveDirectory(Win(scratch / "folder").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // DeleteFile refuses a real folder, but further down it accepts a link to one, because the link
  // is the entry being removed.
  EXPECT_FALSE(DeleteFile(Win(scratch / "Folder").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // Removing a link to a folder removes the link only.
  ASSERT_EQ(symlink((scratch / "Folder").c_str(), (scratch / "flink").c_str()), 0);
  EXPECT_TRUE(RemoveDirectory(Win(scratch / "flink").c_str()));
  EXPECT_TRUE(Exists(scratch / "Folder/inner.txt"));
  // The link is made again because RemoveDirectory has just taken it away; this time DeleteFile
  // removes it.
  ASSERT_EQ(symlink((scratch / "Folder").c_str(), (scratch / "flink").c_str()), 0);
  EXPECT_TRUE(DeleteFile(Win(scratch / "flink").c_str()));
  EXPECT_TRUE(Exists(scratch / "Folder/inner.txt"));
}

TEST(FileOps, ALinkIsCopiedAsTheLinkNeverOverAnEntry) {
  ScratchFolder scratch;
  scratch.Write("folder/inner.txt", "i");
  // The link text is relative, so a copy that stored the resolved path instead of the text would
  // show up in the comparison below.
  ASSERT_EQ(symlink("folder", (scratch / "relative").c_str()), 0);
  EXPECT_TRUE(CopyLinkW(Win(scratch / "relative").c_str(), Win(scratch / "copy").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(scratch / "copy"));
  EXPECT_EQ(std::filesystem::read_symlink(scratch / "copy"), "folder") << "the link's own text, not what it reaches";
  // The new name is an existing folder, which must be neither replaced nor entered.
  EXPECT_FALSE(CopyLinkW(Win(scratch / "relative").c_str(), Win(scratch / "folder").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The source is a regular file, so the call is refused, and the last check makes sure that
  // nothing was created on the way.
  EXPECT_FALSE(CopyLinkW(Win(scratch / "folder/inner.txt").c_str(), Win(scratch / "other").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(Exists(scratch / "other"));
}

TEST(FileOps, TempNamesAreNewAndCreatedExclusively) {
  ScratchFolder scratch;
  std::set<std::u16string> names;
  TCHAR name[MAX_PATH];
  // The created files stay in place, so each further call has to avoid every name handed out
  // before it. The count after the loop confirms that 200 files really exist.
  for (int i = 0; i < 200; ++i) {
    const UINT unique = GetTempFileName(Win(scratch.path()).c_str(), u"SWFX", 0, name);
    ASSERT_NE(unique, 0u);
    EXPECT_TRUE(names.insert(name).second) << ToUtf8(name);
    const std::u16string text(name);
    // The cut ends four units after the start of the last separator: the separator itself and
    // three prefix letters. The fourth letter of "SWFX" must be gone.
    EXPECT_EQ(text.substr(0, text.rfind(u'\\') + 4), Win(scratch.path()) + u"\\SWF");  // three-letter prefix
    EXPECT_EQ(text.substr(text.size() - 4), u".TMP");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 200);

  // A number given by the caller only forms the name, so no file may appear.
  EXPECT_EQ(GetTempFileName(Win(scratch.path()).c_str(), u"ab", 0x1F, name), 0x1Fu);
  EXPECT_EQ(std::u16string(name), Win(scratch.path()) + u"\\ab1F.TMP");
  EXPECT_FALSE(Exists(scratch / "ab1F.TMP"));
  // Creating a file in a missing folder fails for a reason other than a taken name, so the search
  // ends at once with 0.
  EXPECT_EQ(GetTempFileName(Win(scratch / "missing").c_str(), u"x", 0, name), 0u);

  DWORD length = GetTempPath(MAX_PATH, name);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(name[length - 1], u'\\');
}

TEST(FileOps, BufferCallsFollowTheWin32Convention) {
  TCHAR buffer[MAX_PATH];
  LPTSTR filePart = nullptr;
  EXPECT_EQ(GetFullPathName(u"C:\\a\\..\\b\\c.htm", MAX_PATH, buffer, &filePart), 10u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\b\\c.htm");
  ASSERT_NE(filePart, nullptr);
  EXPECT_EQ(std::u16string(filePart), u"c.htm");
  // The full path has 10 units. A buffer of 5 is too small, so the answer is 11, the size needed
  // with the terminator.
  EXPECT_EQ(GetFullPathName(u"C:\\a\\..\\b\\c.htm", 5, buffer, &filePart), 11u);
  // A path ending in a separator names no file, so the file part is null although the 7 units were
  // copied.
  EXPECT_EQ(GetFullPathName(u"C:\\dir\\", MAX_PATH, buffer, &filePart), 7u);
  EXPECT_EQ(filePart, nullptr);

  // The size query counts the terminator, so a buffer of exactly that size is enough and the copy
  // answers one less.
  const DWORD needed = GetCurrentDirectory(0, nullptr);
  ASSERT_GT(needed, 3u);
  EXPECT_EQ(GetCurrentDirectory(needed, buffer), needed - 1);
  EXPECT_EQ(std::u16string(buffer), GetCurrentFolder().ToString());

  const DWORD length = GetModuleFileName(nullptr, buffer, MAX_PATH);
  ASSERT_GT(length, 0u);
  // "platform_tests", the test program's name, has 14 characters.
  EXPECT_EQ(std::u16string(buffer).substr(length - 14), u"platform_tests");
  EXPECT_EQ(GetModuleFileName(GetModuleHandle(nullptr), buffer, MAX_PATH), length);
  HMODULE library = LoadLibrary(u"libm.so.6");
  ASSERT_NE(library, nullptr);
  const DWORD libraryLength = GetModuleFileName(library, buffer, MAX_PATH);
  ASSERT_GT(libraryLength, 0u);
  EXPECT_NE(std::u16string(buffer).find(u"libm"), std::u16string::npos);
  EXPECT_EQ(buffer[0], u'Z');
  FreeLibrary(library);
  // The buffer's address belongs to no loaded library. The handle is only compared with the
  // loader's records, so a wrong one is refused without being read through.
  EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(buffer), buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  TCHAR small[4];
  EXPECT_EQ(GetModuleFileName(nullptr, small, 4), 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The refused call left the buffer alone, so it still holds the library's path. Three units can
  // be compared because both paths begin with the same drive and separator.
  EXPECT_EQ(std::u16string(small), std::u16string(buffer, 3));
}

TEST(FileOps, FileTimesReadAndSet) {
  ScratchFolder scratch;
  CFile file(Win(scratch / "t.htm").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  FILETIME when = FileTimeFromTimespec(timespec{1000000000, 0});  // 2001-09-09
  // 1601 to 1970 is 11644473600 seconds. Adding 1000000000 gives 12644473600, and times 10000000
  // ticks a second gives this value.
  EXPECT_EQ(FileTimeValue(when), 126444736000000000ULL);
  ASSERT_TRUE(SetFileTime(file.m_hFile, nullptr, nullptr, &when));
  FILETIME written = {};
  FILETIME created = {};
  ASSERT_TRUE(GetFileTime(file.m_hFile, &created, nullptr, &written));
  EXPECT_EQ(FileTimeValue(written), FileTimeValue(when));
  // Holds on a file system without creation times too, since the last-write time is then used in
  // its place.
  EXPECT_NE(FileTimeValue(created), 0u);
  struct stat st;
  stat((scratch / "t.htm").c_str(), &st);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_FALSE(GetFileTime(INVALID_HANDLE_VALUE, nullptr, nullptr, &written));
}

TEST(CrtIo, WideCallsUseRuntimeFlagsAndErrno) {
  ScratchFolder scratch;
  const std::u16string path = Win(scratch / "Crt.bin");
  int fd = _wopen(path.c_str(), _O_CREAT | _O_WRONLY | _O_BINARY | _O_EXCL, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "abc", 3), 3);
  EXPECT_EQ(_close(fd), 0);
  // The file now exists, so exclusive creation must fail, with errno and not the last error
  // carrying the reason.
  EXPECT_EQ(_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY), -1);
  EXPECT_EQ(errno, EEXIST);

  struct _stat st;
  ASSERT_EQ(_wstat(Win(scratch / "CRT.BIN").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 3);
  EXPECT_EQ(st.st_mode & _S_IFMT, _S_IFREG);
  EXPECT_TRUE(st.st_mode & _S_IWRITE);
  EXPECT_GT(st.st_mtime, 0);

  // Append mode must keep the three bytes already there, which gives "abcd" below.
  FILE* stream = _wfopen(path.c_str(), u"ab");
  ASSERT_NE(stream, nullptr);
  fputs("d", stream);
  fclose(stream);
  EXPECT_EQ(ScratchFolder::Read(scratch / "Crt.bin"), "abcd");

  // With the write bits gone, the file still exists for mode 0, but asking to write, opening for
  // update and deleting must all fail.
  chmod((scratch / "Crt.bin").c_str(), 0444);
  EXPECT_EQ(_waccess(path.c_str(), 0), 0);
  EXPECT_EQ(_waccess(path.c_str(), 2), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(_wopen(path.c_str(), _O_RDWR), -1);
  EXPECT_EQ(_wfopen(path.c_str(), u"r+b"), nullptr);
  EXPECT_EQ(_wunlink(path.c_str()), -1);
  EXPECT_EQ(errno, EACCES);
  chmod((scratch / "Crt.bin").c_str(), 0644);

  scratch.Write("other.bin", "o");
  // Renaming onto an existing file is refused, not carried out as a replacement as the POSIX call
  // would do.
  EXPECT_EQ(_wrename(path.c_str(), Win(scratch / "other.bin").c_str()), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(_wrename(path.c_str(), Win(scratch / "renamed.bin").c_str()), 0);
  EXPECT_EQ(_wmkdir(Win(scratch / "d").c_str()), 0);
  EXPECT_EQ(_wmkdir(Win(scratch / "d").c_str()), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(_wrmdir(Win(scratch / "d").c_str()), 0);
  EXPECT_EQ(_wrmdir(Win(scratch / "d").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_wunlink(Win(scratch / "renamed.bin").c_str()), 0);
  // The narrow call takes a native path as it stands, not a Windows one.
  EXPECT_EQ(_open("/definitely/not/here", _O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace pl
