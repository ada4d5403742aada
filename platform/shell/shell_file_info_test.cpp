#include "platform/shell/shell_file_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShellFileInfo, TypeNamesComeFromTheNameAloneAndUnknownTypesFail) {
  SHFILEINFOW info{};
  ASSERT_NE(
      SHGetFileInfoW(u".html", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES),
      0u);
  const std::u16string html = info.szTypeName;
  EXPECT_NE(html.find(u"HTML"), std::u16string::npos);
  ASSERT_NE(
      SHGetFileInfoW(u".PNG", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES), 0u);
  EXPECT_NE(std::u16string(info.szTypeName), html);
  EXPECT_EQ(
      SHGetFileInfoW(u".qqqzzz", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES),
      0u);
  EXPECT_EQ(SHGetFileInfoW(u".html", 0, &info, sizeof info, SHGFI_TYPENAME), 0u);  // would read the disk
}

}  // namespace
