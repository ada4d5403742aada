/*
 * Runs the folder functions (CreateFolderPath, CopyFileCreatingFolders, CopyFolderTree,
 * DeleteFolderTree, DeleteFileOrFolder) against a real folder on disk. The fixture maps drive C:
 * to a scratch folder, so a test hands Windows paths to the functions and checks the outcome
 * through native ones. Within a test the steps build on one another: what one call leaves behind
 * is the starting state of the next, so their order matters.
 */
#include "foundation/files/folder_trees.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class FolderTrees : public ::testing::Test {
 protected:
  // Members are built before this body runs, so scratch already has its path although it is
  // declared further down.
  FolderTrees() { pl::MapDrive(u'C', scratch.path()); }
  // Runs before scratch is destroyed, so the mapping changes while the folder still exists.
  ~FolderTrees() override { pl::MapDrive(u'C', ""); }

  std::string Native(const std::string& relative) const { return scratch / relative; }
  // symlink_status looks at the link itself. A plain exists would follow it and report a left-over
  // link with a missing target as gone.
  bool Exists(const std::string& relative) const { return fs::exists(fs::symlink_status(Native(relative))); }

  pl::ScratchFolder scratch;
};

TEST_F(FolderTrees, CreatesFoldersUpToTheLastBackslash) {
  EXPECT_TRUE(CreateFolderPath(u"C:\\a\\b\\file.txt"));
  EXPECT_TRUE(fs::is_directory(Native("a/b")));
  EXPECT_FALSE(Exists("a/b/file.txt"));
  EXPECT_TRUE(CreateFolderPath(u"C:\\a\\b\\c\\"));
  EXPECT_TRUE(fs::is_directory(Native("a/b/c")));
  EXPECT_FALSE(CreateFolderPath(u"nobackslash"));
  // No folder name stands before the only backslash, and that counts as success, unlike a path
  // without any backslash.
  EXPECT_TRUE(CreateFolderPath(u"\\file"));
  scratch.Write("blocker", "x");
  EXPECT_FALSE(CreateFolderPath(u"C:\\blocker\\x\\y.txt")) << "a file stands where a folder is needed";
}

TEST_F(FolderTrees, CopiesAFileIntoNewFolders) {
  scratch.Write("src.txt", std::string(250000, 'q'));
  EXPECT_TRUE(CopyFileCreatingFolders(u"C:\\src.txt", u"C:\\new\\deep\\dst.txt"));
  EXPECT_EQ(pl::ScratchFolder::Read(Native("new/deep/dst.txt")), std::string(250000, 'q'));
  EXPECT_FALSE(CopyFileCreatingFolders(u"C:\\missing.txt", u"C:\\new\\x.txt"));
}

TEST_F(FolderTrees, CopiesTreesWithoutFollowingLinks) {
  scratch.Write("src/a.txt", "a");
  scratch.Write("src/sub/b.txt", "b");
  scratch.Write("outside/secret.txt", "s");
  fs::create_directory_symlink(Native("outside"), Native("src/link"));
  fs::create_symlink(Native("outside/secret.txt"), Native("src/file.lnk"));

  // The source has a trailing backslash here and none in the calls below; both forms must work.
  EXPECT_TRUE(CopyFolderTree(u"C:\\src\\", u"C:\\dst", false, false));
  EXPECT_EQ(pl::ScratchFolder::Read(Native("dst/sub/b.txt")), "b");
  EXPECT_FALSE(Exists("dst/link"));
  EXPECT_FALSE(Exists("dst/file.lnk"));

  EXPECT_FALSE(CopyFolderTree(u"C:\\src", u"C:\\dst", false, false)) << "the target exists";
  EXPECT_FALSE(CopyFolderTree(u"C:\\src", u"C:\\dst", true, false)) << "an existing subfolder stops the copy";

  // With sub gone, dst/a.txt is the clash that has to stop the next copy.
  fs::remove_all(Native("dst/sub"));
  scratch.Write("dst/a.txt", "old");
  EXPECT_FALSE(CopyFolderTree(u"C:\\src", u"C:\\dst", true, false)) << "an existing file stops the copy";
  EXPECT_TRUE(CopyFolderTree(u"C:\\src", u"C:\\dst", true, true)) << "updating leaves newer files alone";
  EXPECT_EQ(pl::ScratchFolder::Read(Native("dst/a.txt")), "old");
  // A whole hour's difference makes the target clearly older, whatever the resolution of the file
  // times.
  fs::last_write_time(Native("dst/a.txt"), fs::last_write_time(Native("src/a.txt")) - std::chrono::hours(1));
  fs::remove_all(Native("dst/sub"));
  EXPECT_TRUE(CopyFolderTree(u"C:\\src", u"C:\\dst", true, true));
  EXPECT_EQ(pl::ScratchFolder::Read(Native("dst/a.txt")), "a") << "an older file is replaced";
}

TEST_F(FolderTrees, DeletesTreesAndRemovesLinksNotTheirTargets) {
  scratch.Write("tree/readonly.txt", "r");
  chmod(Native("tree/readonly.txt").c_str(), 0444);
  scratch.Write("tree/sub/x.txt", "x");
  scratch.Write("outside/keep.txt", "k");
  // If deleting cleared the read-only state through the link, this file's mode would change, and
  // the check of st_mode below would show it.
  chmod(Native("outside/keep.txt").c_str(), 0444);
  fs::create_directory_symlink(Native("outside"), Native("tree/link"));
  fs::create_symlink(Native("outside/keep.txt"), Native("tree/file.lnk"));

  EXPECT_TRUE(DeleteFolderTree(u"C:\\tree"));
  EXPECT_FALSE(Exists("tree"));
  EXPECT_EQ(pl::ScratchFolder::Read(Native("outside/keep.txt")), "k");
  struct stat st;
  ASSERT_EQ(stat(Native("outside/keep.txt").c_str(), &st), 0);
  // 0222 covers the write bits of owner, group and others; 0444 & 0222 is 0.
  EXPECT_EQ(st.st_mode & 0222, 0u) << "the link's target keeps its read-only state";
  EXPECT_FALSE(DeleteFolderTree(u"C:\\tree")) << "a missing folder";
}

TEST_F(FolderTrees, DeletesFilesOrFoldersGoingOnPastFailures) {
  scratch.Write("one.txt", "1");
  chmod(Native("one.txt").c_str(), 0444);
  EXPECT_TRUE(DeleteFileOrFolder(u"C:\\one.txt"));
  EXPECT_FALSE(Exists("one.txt"));
  EXPECT_FALSE(DeleteFileOrFolder(u"C:\\one.txt"));

  scratch.Write("outside/keep.txt", "k");
  fs::create_directory_symlink(Native("outside"), Native("folderlink"));
  EXPECT_TRUE(DeleteFileOrFolder(u"C:\\folderlink"));
  EXPECT_FALSE(Exists("folderlink"));
  EXPECT_TRUE(Exists("outside/keep.txt"));

  // Permissions stop nobody with root's rights.
  if (geteuid() == 0) return;
  scratch.Write("tree/a.txt", "a");
  scratch.Write("tree/locked/b.txt", "b");
  scratch.Write("tree/z.txt", "z");
  // Without write permission on the folder b.txt cannot be removed from it, though the folder can
  // still be listed.
  chmod(Native("tree/locked").c_str(), 0555);
  EXPECT_FALSE(DeleteFileOrFolder(u"C:\\tree"));
  EXPECT_FALSE(Exists("tree/a.txt"));
  EXPECT_FALSE(Exists("tree/z.txt")) << "later entries are still deleted";
  EXPECT_TRUE(Exists("tree/locked/b.txt"));
  // Gives the permission back, so that the same call can now finish what it left behind.
  chmod(Native("tree/locked").c_str(), 0755);
  EXPECT_TRUE(DeleteFileOrFolder(u"C:\\tree"));
  EXPECT_FALSE(Exists("tree"));
}

}  // namespace
