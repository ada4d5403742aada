/*
 * Checks that TempFolder makes separate private folders below Temp, removes them with their
 * contents, and copes with a Temp that is open to others or is a link. The fixture makes
 * getUserDataFolder answer with a scratch folder, so the real user data folder stays out of it,
 * and a fresh AppNeighbours is put in place after each test.
 */
#include "foundation/files/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class TempFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static so that the lambda can use it without a capture; it is set again for each test, whose
    // scratch folder is its own.
    static std::string user;
    user = scratch_.path();
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = CString(pl::FromNative(user)) + u"\\";
      return true;
    };
  }
  void TearDown() override { GetAppNeighbours() = AppNeighbours(); }

  static std::string Native(const CString& path) {
    std::string native;
    pl::ToNative(path.View(), pl::PathLookup::kExisting, native);
    return native;
  }

  pl::ScratchFolder scratch_{"ql-user-data"};
};

TEST_F(TempFolders, EachIsNewUnderTempAndGoesWithItsContents) {
  std::string first;
  {
    TempFolder one;
    TempFolder two;
    EXPECT_NE(one.Path(), two.Path());
    first = Native(one.Path());
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(scratch_.path()) / "Temp");
    EXPECT_EQ(one.PathWithSeparator(), one.Path() + u"\\");
    // One character for each X in the pattern given to mkdtemp.
    EXPECT_EQ(fs::path(first).filename().string().size(), 8u);
    for (const std::string& folder : {first, fs::path(first).parent_path().string()})
      EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    fs::create_directories(first + "/sub");
    std::ofstream(first + "/sub/f.htm") << "x";
  }
  EXPECT_FALSE(fs::exists(first));
  // Only the job's own folder goes; Temp stays for other jobs.
  EXPECT_TRUE(fs::is_directory(fs::path(scratch_.path()) / "Temp"));
}

TEST_F(TempFolders, ASharedOrLinkedTempIsClosedOrRefused) {
  const fs::path temp = fs::path(scratch_.path()) / "Temp";
  fs::create_directories(temp);
  // Temp belongs to the same user, so the constructor is to close it to 0700 and not to refuse it.
  fs::permissions(temp, fs::perms::all);
  {
    TempFolder opened;
    EXPECT_TRUE(fs::is_directory(Native(opened.Path())));
    EXPECT_EQ(fs::status(temp).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  // A link where Temp should be is not followed.
  pl::ScratchFolder elsewhere("ql-elsewhere");
  fs::remove_all(temp);
  fs::create_directory_symlink(elsewhere.path(), temp);
  // mkdir reports EEXIST for the link, which is tolerated, but lstat then sees a link and no
  // folder, so the paths stay empty.
  TempFolder refused;
  EXPECT_TRUE(refused.Path().IsEmpty());
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

}  // namespace
