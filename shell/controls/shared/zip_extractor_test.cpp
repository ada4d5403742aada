/*
 * Runs the extractor on small archives built in memory and saved to a scratch folder, then
 * inspects what landed on disk. The cases cover flattening and overwriting, names and links that
 * point outside the target, and archives or folders that cannot be used. Results are checked both
 * by the returned flag and by the files, since a failing run may still have written some entries.
 */
#include "shell/controls/shared/zip_extractor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/files/zip_test_support.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing one fails the comparisons
// with expected text.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CString PathOf(const fs::path& path) { return CString(pl::FromUtf8(path.string())); }

class ZipExtractorTest : public ::testing::Test {
 protected:
  fs::path Archive(const std::string& name, const std::string& bytes) {
    const fs::path path = root_ / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to the extractor.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Must stay declared before root_, whose initialiser reads its path.
  pl::ScratchFolder scratch_{"ql-unzip"};
  fs::path root_{scratch_.path()};
};

TEST_F(ZipExtractorTest, EntriesLandFlatInTheFolderAndALaterNameOverwrites) {
  const fs::path archive = Archive("objects.zip", zip_test::ZipArchive({{"top.htm", "top", true},
                                                                        {"images/", "", false},
                                                                        {"images/pic.png", "first", false},
                                                                        {"more/pic.png", "second", true}}));
  const fs::path target = root_ / "made" / "here";
  const fs::path before = fs::current_path();
  EXPECT_TRUE(ZipExtractor().ExtractZipArchive(PathOf(archive), PathOf(target))) << "a missing target is made";
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(ReadBytes(target / "top.htm"), "top");
  // Both pic.png entries flatten to the same name, and the later write truncates the earlier file.
  EXPECT_EQ(ReadBytes(target / "pic.png"), "second");
  EXPECT_FALSE(fs::exists(target / "images"));
  EXPECT_FALSE(fs::exists(target / "more"));
}

TEST_F(ZipExtractorTest, NoEntryLeavesTheFolderOrWritesThroughALink) {
  const fs::path target = root_ / "target";
  const fs::path outside = root_ / "outside.txt";
  fs::create_directories(target);
  std::ofstream(outside) << "kept";
  fs::create_symlink(outside, target / "planted.txt");
  // The first two names flatten to up.txt and abs.txt and are written inside the target.
  // planted.txt fails on the link already there and the link entry is refused, so the result is
  // false although two files were written.
  const fs::path archive = Archive("escapes.zip", zip_test::ZipArchive({{"../up.txt", "up", false},
                                                                        {"/etc/abs.txt", "abs", true},
                                                                        {"planted.txt", "through", false},
                                                                        {"link", "/etc/passwd", false, true}}));
  EXPECT_FALSE(ZipExtractor().ExtractZipArchive(PathOf(archive), PathOf(target))) << "two entries failed";
  EXPECT_EQ(ReadBytes(target / "up.txt"), "up");
  EXPECT_EQ(ReadBytes(target / "abs.txt"), "abs");
  EXPECT_FALSE(fs::exists(root_ / "up.txt"));
  EXPECT_EQ(ReadBytes(outside), "kept");
  EXPECT_TRUE(fs::is_symlink(target / "planted.txt"));
  // symlink_status looks at the name itself, so even a link whose target is missing would be
  // noticed here.
  EXPECT_FALSE(fs::exists(fs::symlink_status(target / "link")));
}

TEST_F(ZipExtractorTest, MissingOrDamagedArchivesAndUnmakeableFoldersFail) {
  const fs::path target = root_ / "target";
  EXPECT_FALSE(ZipExtractor().ExtractZipArchive(PathOf(root_ / "none.zip"), PathOf(target)));
  EXPECT_FALSE(fs::exists(target)) << "nothing is made for a missing archive";

  std::string damaged = zip_test::ZipArchive({{"Broken.htm", "<html>broken page</html>", true}});
  // XOR with a non-zero value is bound to change the byte, whatever it held before.
  damaged[40] = static_cast<char>(damaged[40] ^ 0x55);
  EXPECT_FALSE(ZipExtractor().ExtractZipArchive(PathOf(Archive("broken.zip", damaged)), PathOf(target)));

  const fs::path good = Archive("good.zip", zip_test::ZipArchive({{"a.htm", "a", false}}));
  // A regular file stands in the middle of the wanted path, so no folder can be made beneath it.
  std::ofstream(root_ / "file") << "not a folder";
  EXPECT_FALSE(ZipExtractor().ExtractZipArchive(PathOf(good), PathOf(root_ / "file" / "sub")));
}

TEST(KeysPassedOn, EscapeAndF6Only) {
  for (UINT key : {27u, 117u}) EXPECT_TRUE(IsEscapeOrF6(key)) << key;
  // 116 and 118 sit on either side of F6's 117, which would expose a test that accepts a range of
  // keys.
  for (UINT key : {116u, 118u, 13u, 0u}) EXPECT_FALSE(IsEscapeOrF6(key)) << key;
}

}  // namespace
