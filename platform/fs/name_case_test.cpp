#include "platform/fs/name_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

// The test folders lie on a file system that keeps cases apart, as Linux
// file systems do.
TEST(NameCase, AFileIsNamedOnlyAsItsFileSystemSpellsIt) {
  pl::ScratchFolder scratch("name-case");
  std::filesystem::create_directory(scratch / "images");
  std::ofstream(scratch / "images/logo.gif") << "a";
  std::ofstream(scratch / "images/Logo.GIF") << "b";
  const std::u16string logo = pl::FromUtf8(scratch / "images/logo.gif");
  EXPECT_FALSE(pl::FileSystemFoldsCase(logo));
  EXPECT_FALSE(pl::FileSystemFoldsCase(pl::FromUtf8(scratch / "missing")));
  const struct {
    const char* written;
    bool named;
  } cases[] = {
      {"images/logo.gif", true},
      {"images/Logo.GIF", false},
      {"IMAGES/logo.gif", false},
      {"images/LOGO.gif", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(pl::NamesStoredFile(pl::FromUtf8(scratch / c.written), logo), c.named);
  }
  // A file gone keeps its name as it was spelt.
  const std::u16string gone = pl::FromUtf8(scratch / "images/Gone.gif");
  EXPECT_TRUE(pl::NamesStoredFile(gone, gone));
  EXPECT_FALSE(pl::NamesStoredFile(pl::FromUtf8(scratch / "images/gone.gif"), gone));
}

}  // namespace
