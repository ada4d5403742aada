/*
 * Moves real files into a trash inside a scratch folder and checks where they land. The fixture
 * redirects XDG_DATA_HOME before each test and restores it afterwards, since the environment is
 * shared by the whole process.
 */
#include "platform/shell/recycle_bin.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace pl {
namespace {

// The trash of a scratch data home, so that nothing lands in the user's.
class RecycleBinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. The flag tells an
    // unset variable from an empty one, so that TearDown can unset it again.
    if (saved) savedDataHome_ = saved;
    hadDataHome_ = saved != nullptr;
    std::filesystem::create_directories(scratch_ / "data");
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
  }
  void TearDown() override {
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  ScratchFolder scratch_{"recycle-bin"};
  std::string savedDataHome_;
  bool hadDataHome_ = false;
};

TEST_F(RecycleBinTest, MovesAFolderWithItsFilesIntoTheTrash) {
  scratch_.Write("site/drafts/page.html", "<p>draft</p>");
  ASSERT_TRUE(SendToRecycleBin(FromNative(scratch_ / "site")));
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "site"));
  // The trash keeps the item itself under files and a record of its origin under info.
  EXPECT_EQ(ScratchFolder::Read(scratch_ / "data/Trash/files/site/drafts/page.html"), "<p>draft</p>");
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "data/Trash/info/site.trashinfo"));
}

TEST_F(RecycleBinTest, RefusesAMissingItem) { EXPECT_FALSE(SendToRecycleBin(FromNative(scratch_ / "absent"))); }

}  // namespace
}  // namespace pl
