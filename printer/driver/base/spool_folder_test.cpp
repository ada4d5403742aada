/*
 * Tests the spool folder functions against a real folder tree in a scratch directory. The fixture
 * points XDG_DATA_HOME at a folder that it does not create, so the code under test has to make it,
 * and Spool() spells out the expected path independently. Tests that write instruction files call
 * GetSpoolFolder first, because writing a file does not create its folders.
 */
#include "printer/driver/base/spool_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace GrendakBase {
namespace {

class SpoolFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1); }
  // The variable belongs to the whole process, so it must not stay set for other tests.
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }
  std::filesystem::path Spool() const {
    return std::filesystem::path(scratch_ / "data") / "Orvanel" / "Orvanel Skellion" / "Spool";
  }
  // Replaces the whole file. If the folder is missing, the stream fails silently and nothing is
  // written.
  void Write(const char* name, const std::string& text) const { std::ofstream(Spool() / name) << text; }

  pl::ScratchFolder scratch_{"spool-folder"};
};

TEST_F(SpoolFolderTest, MadePrivateAndNormalised) {
  SharedString path;
  ASSERT_TRUE(GetSpoolFolder(path));
  EXPECT_EQ(pl::ToUtf8(path.View()), Spool().string() + "/");
  struct stat st;
  ASSERT_EQ(stat(Spool().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(AppendSpoolFolder(path, u"s1"));
  EXPECT_EQ(pl::ToUtf8(path.View()), Spool().string() + "/s1/");
  EXPECT_TRUE(std::filesystem::is_directory(Spool() / "s1"));
}

TEST_F(SpoolFolderTest, NoDataFolderMeansNoSpoolFolder) {
  std::ofstream(scratch_ / "file") << "x";
  // The base exists but is a regular file, so stat succeeds and the first mkdir below it fails
  // with an error other than EEXIST.
  setenv("XDG_DATA_HOME", (scratch_ / "file").c_str(), 1);
  SharedString path(u"old");
  EXPECT_FALSE(GetSpoolFolder(path));
  EXPECT_EQ(path.Length(), 0u);
  std::uint32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_FALSE(ReadNextPaperFile(a, b, c, d));
  EXPECT_FALSE(DeleteNextPaperFile());
  EXPECT_FALSE(DeleteNextLocationFile());
}

TEST_F(SpoolFolderTest, ReadsTheNextLocation) {
  SharedString path;
  ASSERT_TRUE(GetSpoolFolder(path));
  SharedString location, address;
  EXPECT_FALSE(ReadNextLocationFile(location, address));
  Write("_nextlocation", "/home/me/out.pdf\r\nme@example.org\n");
  ASSERT_TRUE(ReadNextLocationFile(location, address));
  EXPECT_EQ(location.View(), u"/home/me/out.pdf");
  EXPECT_EQ(address.View(), u"me@example.org");
  // With one line only, the address from the previous read must be emptied, not kept.
  Write("_nextlocation", "only\n");
  ASSERT_TRUE(ReadNextLocationFile(location, address));
  EXPECT_EQ(address.Length(), 0u);
  EXPECT_TRUE(DeleteNextLocationFile());
  EXPECT_FALSE(std::filesystem::exists(Spool() / "_nextlocation"));
  // A file that is already gone still counts as deleted.
  EXPECT_TRUE(DeleteNextLocationFile());
}

TEST_F(SpoolFolderTest, ReadsTheNextPaper) {
  SharedString path;
  ASSERT_TRUE(GetSpoolFolder(path));
  // A fifth line is ignored because at most four are read; a leading space, a missing line or a
  // minus sign makes the whole read fail.
  const struct {
    const char* text;
    bool read;
  } cases[] = {{"2\n9\n297000\n210000\n", true},
               {"2\n9\n297000\n210000\n5\n", true},
               {"2\n 9\n297000\n210000\n", false},
               {"2\n9\n297000\n", false},
               {"2\n-9\n297000\n210000\n", false}};
  for (const auto& c : cases) {
    Write("_nextpaper", c.text);
    std::uint32_t orientation = 0, id = 0, width = 0, height = 0;
    EXPECT_EQ(ReadNextPaperFile(orientation, id, width, height), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(orientation, 2u);
      EXPECT_EQ(id, 9u);
      EXPECT_EQ(width, 297000u);
      EXPECT_EQ(height, 210000u);
    }
  }
  EXPECT_TRUE(DeleteNextPaperFile());
  EXPECT_FALSE(std::filesystem::exists(Spool() / "_nextpaper"));
}

}  // namespace
}  // namespace GrendakBase
