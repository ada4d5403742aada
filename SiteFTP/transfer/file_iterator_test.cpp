#include "SiteFTP/transfer/file_iterator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

std::vector<std::string> Walk(const CString& folder) {
  FileIterator iterator;
  iterator.Start(folder);
  std::vector<std::string> paths;
  CString path;
  while (iterator.Next(path)) paths.push_back(pl::ToUtf8(path.Mid(folder.GetLength())));
  return paths;
}

TEST(FileIterator, FilesComeBeforeSubfoldersEachSortedWithoutCase) {
  pl::ScratchFolder scratch("ql-iterator");
  scratch.Write("b.htm", "");
  scratch.Write("A.htm", "");
  scratch.Write("img/x.gif", "");
  scratch.Write("C/d/deep.css", "");
  scratch.Write("C/c.js", "");
  std::filesystem::create_directories(scratch / "tmp");
  const CString root = CString(pl::FromNative(scratch.path())) + u"\\";
  EXPECT_EQ(Walk(root), (std::vector<std::string>{"A.htm", "b.htm", "C\\c.js", "C\\d\\deep.css", "img\\x.gif"}));
}

TEST(FileIterator, EmptyAndMissingFoldersGiveNothing) {
  pl::ScratchFolder scratch("ql-iterator");
  std::filesystem::create_directories(scratch / "empty/inner");
  FileIterator iterator;
  CString path;
  iterator.Start(CString());
  EXPECT_FALSE(iterator.Next(path));
  iterator.Start(CString(pl::FromNative(scratch / "empty")));
  EXPECT_FALSE(iterator.Next(path));
  iterator.Start(CString(pl::FromNative(scratch / "missing")));
  EXPECT_FALSE(iterator.Next(path));
}

}  // namespace
