/*
 * Checks type names and icons against whatever MIME database and icon theme the machine has, so it
 * compares loosely: a name contains HTML, two names differ, a picture has the right size. The
 * first two tests pass bare names with SHGFI_USEFILEATTRIBUTES; the last writes a real file.
 */
#include "platform/shell/shell_file_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/gdi/icons.h"

namespace {

TEST(ShellFileInfo, TypeNamesComeFromTheNameAloneAndUnknownTypesFail) {
  SHFILEINFOW info{};
  ASSERT_NE(
      SHGetFileInfoW(u".html", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES),
      0u);
  // Copied out because the next call overwrites the same info.
  const std::u16string html = info.szTypeName;
  EXPECT_NE(html.find(u"HTML"), std::u16string::npos);
  // The upper case extension has to be recognised too, and as another type than HTML.
  ASSERT_NE(
      SHGetFileInfoW(u".PNG", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES), 0u);
  EXPECT_NE(std::u16string(info.szTypeName), html);
  EXPECT_EQ(
      SHGetFileInfoW(u".qqqzzz", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES),
      0u);
  EXPECT_EQ(SHGetFileInfoW(u".html", 0, &info, sizeof info, SHGFI_TYPENAME), 0u);  // no such file on disk
  EXPECT_EQ(SHGetFileInfoW(u".html", 0, &info, sizeof info, SHGFI_ICON | SHGFI_PIDL), 0u);
}

// Every type gets a picture at the size asked, unknown ones the plain file
// icon, which a known type's differs from where the theme has it.
TEST(ShellFileInfo, IconsComeAtTheAskedSizeForKnownUnknownAndFolderTypes) {
  struct Case {
    const char16_t* name;
    DWORD attributes;
    UINT size;
    int side;
  };
  // SHGFI_LARGEICON is zero, so the 32 pixel case is simply the one without SHGFI_SMALLICON.
  // "images" is a folder only by its attribute; nothing of that name has to exist.
  for (const Case& c : {Case{u".html", FILE_ATTRIBUTE_NORMAL, SHGFI_SMALLICON, 16},
                        Case{u".qqqzzz", FILE_ATTRIBUTE_NORMAL, SHGFI_LARGEICON, 32},
                        Case{u"images", FILE_ATTRIBUTE_DIRECTORY, SHGFI_SMALLICON, 16}}) {
    SHFILEINFOW info{};
    ASSERT_NE(SHGetFileInfoW(c.name, c.attributes, &info, sizeof info, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | c.size),
              0u);
    // The picture is taken from the icon before DestroyIcon frees it at the end of each pass.
    const QImage picture = gdi::IconImage(info.hIcon);
    EXPECT_EQ(picture.width(), c.side);
    EXPECT_EQ(picture.height(), c.side);
    EXPECT_TRUE(DestroyIcon(info.hIcon));
  }
}

TEST(ShellFileInfo, AFileOnDiskIsKnownByItsContent) {
  pl::ScratchFolder scratch("shell-file-info");
  // The extension says nothing of HTML, so the answer has to come from the doctype inside.
  const std::filesystem::path page = scratch / "page.data";
  {
    std::FILE* out = std::fopen(page.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("<!DOCTYPE html><html><head><title>t</title></head></html>\n", out);
    // Closing flushes the buffered text to disk; queried earlier, the file could still look empty.
    std::fclose(out);
  }
  SHFILEINFOW info{};
  ASSERT_NE(SHGetFileInfoW(page.u16string().c_str(), 0, &info, sizeof info, SHGFI_TYPENAME), 0u);
  EXPECT_NE(std::u16string(info.szTypeName).find(u"HTML"), std::u16string::npos);
}

}  // namespace
