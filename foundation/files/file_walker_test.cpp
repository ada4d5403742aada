/*
 * Runs the walker over a scratch folder with known names and over a configuration folder that has
 * shared and user copies. Results are gathered in sets, so the order in which entries are listed
 * does not matter. Counter covers the other way of use, where a subclass does its work in Accept
 * and the walk never stops.
 */
#include "foundation/files/file_walker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "foundation/config/config_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

std::set<std::u16string> Walked(FileWalker& walker, const CString& spec) {
  std::set<std::u16string> names;
  for (int found = walker.Walk(spec, 0x2A2A2A2A, 0x2A2A2A2A, 0); found; found = walker.WalkNext()) {
    // The name is copied because the next step overwrites the entry.
    names.insert(std::u16string(walker.Entry().cFileName));
  }
  return names;
}

class FileWalkerTest : public ::testing::Test {
 protected:
  // Seven files lie directly in the folder, one of them hidden by its leading dot. "sub/inner.xml"
  // would show up if the walker went into subfolders.
  FileWalkerTest() {
    scratch.Write("a.xml", "a");
    scratch.Write("b.XML", "b");
    scratch.Write("c.txt", "c");
    scratch.Write(".d.xml", "hidden");
    scratch.Write("page.htm", "p");
    scratch.Write("page.html", "p");
    scratch.Write("noextension", "n");
    scratch.Write("sub/inner.xml", "i");
    std::filesystem::create_directory(scratch / "other");
    folder = CString(pl::FromNative(scratch.path())) + u"\\";
  }

  pl::ScratchFolder scratch;
  CString folder;
};

TEST_F(FileWalkerTest, FilesByExtensionWithoutHiddenOnes) {
  FileWalker walker(false, u".xml", 129);
  EXPECT_EQ(Walked(walker, folder + u"*"), (std::set<std::u16string>{u"a.xml", u"b.XML"}));
  FileWalker pages(false, u".htm.html", 129);
  EXPECT_EQ(Walked(pages, folder + u"*"), (std::set<std::u16string>{u"page.htm", u"page.html"}));
  FileWalker all(false, nullptr, 129 | 2);
  EXPECT_EQ(Walked(all, folder + u"*").size(), 7u) << "hidden allowed, folders not";
}

TEST_F(FileWalkerTest, FoldersOnlyWithoutDots) {
  FileWalker walker(false, nullptr, 17);
  EXPECT_EQ(Walked(walker, folder + u"*"), (std::set<std::u16string>{u"other", u"sub"}));
}

TEST_F(FileWalkerTest, EmptyAndMissingFoldersGiveNothing) {
  // One walker serves both calls, so the failed listing of the missing folder also follows an
  // earlier walk.
  FileWalker walker(false, u".xml", 129);
  EXPECT_EQ(walker.Walk(folder + u"other\\*", 0, 0, 0), 0);
  EXPECT_EQ(walker.Walk(folder + u"missing\\*", 0, 0, 0), 0);
}

// A subclass visits every entry and never stops the walk.
class Counter : public FileWalker {
 public:
  Counter() : FileWalker(false, u".xml", 129) {}
  // The base answer serves as the filter; returning 0 makes a single Walk call run through the
  // whole folder.
  int Accept() override {
    if (FileWalker::Accept()) paths.insert(std::u16string(GetPath().View()));
    return 0;
  }
  std::set<std::u16string> paths;
};

TEST_F(FileWalkerTest, SubclassesVisitEntries) {
  Counter counter;
  EXPECT_EQ(counter.Walk(folder + u"*.*", 0, 0, 0), 0);
  EXPECT_EQ(counter.paths, (std::set<std::u16string>{std::u16string((folder + u"a.xml").View()),
                                                     std::u16string((folder + u"b.XML").View())}));
}

using OverlayWalker = ConfigurationTest;

// "a.xml" exists in both copies and must appear once, with the user's path. "b.XML" is found only
// in the shared folder, so its path shows where it was listed from.
TEST_F(OverlayWalker, WalksTheConfigurationFolderAsTheUserSeesIt) {
  WriteShared("Walked/a.xml", "a");
  WriteShared("Walked/b.XML", "b");
  WriteUser("Walked/u.xml", "u");
  WriteUser("Walked/a.xml", "a");
  FileWalker walker(true, u".xml", 129);
  std::set<std::u16string> paths;
  for (int found = walker.Walk(Shared(u"Walked\\*"), 0, 0, 0); found; found = walker.WalkNext()) {
    paths.insert(std::u16string(walker.GetPath().View()));
  }
  EXPECT_EQ(paths, (std::set<std::u16string>{std::u16string(User(u"Walked\\a.xml").View()),
                                             std::u16string(User(u"Walked\\u.xml").View()),
                                             std::u16string(Shared(u"Walked\\b.XML").View())}));
}

}  // namespace
