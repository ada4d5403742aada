/*
 * Checks that a TempFolder makes its own new folder under the user data folder's Temp and removes
 * it when it is destroyed. The application's data-folder callback is pointed at a scratch folder,
 * so the tests work on real files without touching the user's.
 */
#include "SiteManager/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    // Static because the callback captures nothing and so can reach only static data; it is set
    // again for each test's scratch folder.
    static std::string user;
    user = scratch_.path();
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      // The trailing separator is needed: TempFolder appends "Temp" directly to this path.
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
    // Kept outside the scope so that the path can be tested after the folder's destructor has run.
    first = Native(one.Path());
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(scratch_.path()) / "Temp");
    EXPECT_EQ(one.PathWithSeparator(), one.Path() + u"\\");
    const std::string name = fs::path(first).filename().string();
    EXPECT_EQ(name.size(), 8u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    fs::create_directories(first + "/sub");
    std::ofstream(first + "/sub/f.htm") << "x";
  }
  EXPECT_FALSE(fs::exists(first));
  // Only the folder itself goes; the shared Temp parent stays for others.
  EXPECT_TRUE(fs::is_directory(fs::path(scratch_.path()) / "Temp"));
}

TEST_F(TempFolders, ANameThatIsTakenIsDrawnAgain) {
  // The generator is the C library's, seeded once on first use; after that
  // the same seed draws the same names.
  TempFolder::RandomHexName();
  std::srand(7);
  const CString taken = TempFolder::RandomHexName();
  fs::create_directories(fs::path(scratch_.path()) / "Temp" / pl::ToUtf8(taken));
  // Seeding again makes the constructor draw the taken name first, find that folder and go round
  // its loop once more.
  std::srand(7);
  TempFolder folder;
  EXPECT_NE(fs::path(Native(folder.Path())).filename().string(), pl::ToUtf8(taken));
  EXPECT_TRUE(fs::is_directory(Native(folder.Path())));
}

}  // namespace
