/*
 * Checks listings against a real scratch folder that holds files, a hidden file, a subfolder and a
 * link to that subfolder. Most tests go through small helpers that run a whole search and collect
 * its entries, so order, attributes and end-of-list errors are checked together. A recursive
 * delete built on the same calls shows that links are not followed, and the last test covers the
 * one-step lag of CFileFind.
 */
#include "platform/fs/file_find.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace pl {
namespace {

struct Entry {
  std::u16string name;
  DWORD attributes;
  bool operator==(const Entry&) const = default;
};

// Fills *error only when the search cannot start; an empty result alone does not tell the caller
// why.
std::vector<Entry> List(const std::u16string& pattern, DWORD* error = nullptr) {
  std::vector<Entry> entries;
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return entries;
  }
  do {
    entries.push_back({data.cFileName, data.dwFileAttributes});
  } while (FindNextFile(find, &data));
  // Read before FindClose, which could replace the error that ended the loop.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  return entries;
}

std::vector<std::u16string> Names(const std::u16string& pattern) {
  std::vector<std::u16string> names;
  for (const Entry& e : List(pattern)) names.push_back(e.name);
  return names;
}

class FileFind : public ::testing::Test {
 protected:
  // The contents matter: "bb" gives b.htm the length of 2 that the CFileFind test expects.
  void SetUp() override {
    scratch_.Write("dir/b.htm", "bb");
    scratch_.Write("dir/A.HTML", "a");
    scratch_.Write("dir/c.txt", "c");
    scratch_.Write("dir/.hidden", "h");
    std::filesystem::create_directories(scratch_ / "dir/Sub");
    ASSERT_EQ(symlink((scratch_ / "dir/Sub").c_str(), (scratch_ / "dir/link").c_str()), 0);
    dir_ = FromNative(scratch_ / "dir");
  }
  ScratchFolder scratch_;
  std::u16string dir_;
};

TEST_F(FileFind, ListsLikeWindowsWithDotsFirst) {
  constexpr DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;
  // "link" comes before "Sub" only because case is ignored; by character code the capital S would
  // sort first.
  const std::vector<Entry> expected = {
      {u".", FILE_ATTRIBUTE_DIRECTORY},
      {u"..", FILE_ATTRIBUTE_DIRECTORY},
      {u".hidden", kFile | FILE_ATTRIBUTE_HIDDEN},
      {u"A.HTML", kFile},
      {u"b.htm", kFile},
      {u"c.txt", kFile},
      {u"link", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE},  // never walked into
      {u"Sub", FILE_ATTRIBUTE_DIRECTORY},
  };
  EXPECT_EQ(List(dir_ + u"\\*"), expected);
  EXPECT_EQ(List(dir_ + u"\\*.*"), expected);
}

TEST_F(FileFind, MasksMatchIgnoringCase) {
  struct Case {
    std::u16string mask;
    std::vector<std::u16string> names;
  } cases[] = {
      {u"*.htm*", {u"A.HTML", u"b.htm"}},
      {u"?.HTM", {u"b.htm"}},
      {u"*.", {u".", u"..", u"link", u"Sub"}},
      {u"s*", {u"Sub"}},
      {u"B.HTM", {u"b.htm"}},
      {u"*.gif", {}},
  };
  // In the "*." row, "." and ".." match through their own final dot, and "link" and "Sub" because
  // they have none. "?.HTM" leaves out A.HTML, whose extension is one letter longer.
  for (const Case& c : cases) EXPECT_EQ(Names(dir_ + u"\\" + c.mask), c.names) << ToUtf8(c.mask);
  // The scratch path is passed in native form, with forward slashes, and has to work as well.
  EXPECT_EQ(Names(FromUtf8(scratch_ / "dir/*.txt")), std::vector<std::u16string>{u"c.txt"});

  DWORD error = 0;
  List(dir_ + u"\\*.gif", &error);
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  List(dir_ + u"\\missing\\*", &error);
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  List(dir_ + u"\\", &error);
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  WIN32_FIND_DATA data;
  EXPECT_FALSE(FindNextFile(INVALID_HANDLE_VALUE, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileFind, DriveRootsHaveNoDots) {
  MapDrive(u'Q', scratch_ / "dir");
  // The folder that listed "." first through its long path starts with ".hidden" once it is a
  // drive root.
  EXPECT_EQ(Names(u"Q:\\*")[0], u".hidden");
  MapDrive(u'Q', "");
}

// A recursive delete written the Windows way, on listings and attributes.
bool DeleteTree(const std::u16string& folder) {
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile((folder + u"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    const std::u16string name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    const std::u16string path = folder + u"\\" + name;
    // A link to a folder is listed without the directory bit, so it goes to DeleteFile below and
    // its target is never entered.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // The recursive call stands before ok, so an earlier failure does not stop the remaining
      // entries from being deleted.
      ok = DeleteTree(path) && ok;
    } else {
      // Attributes are reset first because Windows refuses to delete a read-only file.
      ok = SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFile(path.c_str()) && ok;
    }
  } while (FindNextFile(find, &data));
  // Closed before the folder is removed, since on Windows an open search keeps its folder in use.
  FindClose(find);
  return RemoveDirectory(folder.c_str()) && ok;
}

TEST_F(FileFind, RecursiveWalksNeverFollowLinks) {
  scratch_.Write("outside/keep.txt", "precious");
  // The link sits one level down, so the walk meets it only after entering a real subfolder.
  ASSERT_EQ(symlink((scratch_ / "outside").c_str(), (scratch_ / "dir/Sub/escape").c_str()), 0);
  EXPECT_TRUE(DeleteTree(dir_));
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "dir"));
  EXPECT_EQ(ScratchFolder::Read(scratch_ / "outside/keep.txt"), "precious");
}

TEST_F(FileFind, CFileFindMovesOneStepBehind) {
  CFileFind finder;
  std::vector<std::u16string> seen;
  BOOL more = finder.FindFile(CString(dir_ + u"\\*.htm*"));
  ASSERT_TRUE(more);
  EXPECT_EQ(finder.GetRoot(), CString(dir_));
  while (more) {
    more = finder.FindNextFile();
    seen.push_back(std::u16string(finder.GetFileName().View()));
    EXPECT_FALSE(finder.IsDots());
    EXPECT_FALSE(finder.IsDirectory());
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"A.HTML", u"b.htm"}));
  // The last FindNextFile returned FALSE, yet its entry must still be readable.
  EXPECT_EQ(finder.GetFilePath(), CString(dir_ + u"\\b.htm"));
  EXPECT_EQ(finder.GetFileTitle(), CString(u"b"));
  EXPECT_EQ(finder.GetLength(), 2u);
  EXPECT_EQ(finder.GetFileURL().Left(8), CString(u"file:///"));

  ASSERT_TRUE(finder.FindFile(CString(dir_ + u"\\*")));
  finder.FindNextFile();
  EXPECT_TRUE(finder.IsDots());
  EXPECT_FALSE(finder.FindFile(CString(dir_ + u"\\none.*")));
}

}  // namespace
}  // namespace pl
