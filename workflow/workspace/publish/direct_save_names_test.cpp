/*
 * Checks the naming rules of a direct save in two ways. The read-only rule needs real files, so
 * its fixture makes a fresh temporary folder for each test and removes it afterwards. The
 * extension rule is pure text and runs from a table without touching the disk.
 */
#include "workflow/workspace/publish/direct_save_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"

namespace direct_save_names_test {

namespace fs = std::filesystem;

class DirectSaveNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X letters, so it needs a modifiable string, which
    // then holds the folder's path.
    std::string pattern = (fs::temp_directory_path() / "direct-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // A test may leave the page read-only, so the owner's rights are given back before the
    // removal. Errors are ignored, as the page need not exist.
    fs::permissions(folder_ / "page.htm", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  CString Page() const { return CString(pl::FromNative((folder_ / "page.htm").string()).c_str()); }

  fs::path folder_;
};

TEST_F(DirectSaveNames, OnlyAReadOnlyPageFileOrTheUsersAskingGivesANewName) {
  std::ofstream(folder_ / "page.htm") << "<html></html>";
  EXPECT_FALSE(DirectSaveNeedsNewName(false, Page()));
  EXPECT_TRUE(DirectSaveNeedsNewName(true, Page()));
  ASSERT_TRUE(::SetFileAttributes(Page().GetString(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(DirectSaveNeedsNewName(false, Page())) << "a read-only file cannot take the save";
  EXPECT_FALSE(DirectSaveNeedsNewName(false, Page() + u".gone")) << "a missing file is saved in place";
}

TEST(DirectSaveNaming, ANameWithoutExtensionKeepsThePages) {
  struct Case {
    const char16_t* chosen;
    const char16_t* page;
    const char16_t* expected;
  };
  // A trailing dot counts as an extension, so "new." stays. In "/site.d/old" the last dot is at 5
  // and the last separator at 7, so the page has no extension to lend.
  const Case cases[] = {
      {u"/site/new", u"/site/old.htm", u"/site/new.htm"},
      {u"/site/new.html", u"/site/old.htm", u"/site/new.html"},
      {u"/site/new.", u"/site/old.htm", u"/site/new."},
      {u"C:\\site\\new", u"C:\\site\\old.php", u"C:\\site\\new.php"},
      {u"/site.d/new", u"/site/old", u"/site.d/new"},
      {u"/site/new", u"/site.d/old", u"/site/new"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithPageExtension(c.chosen, c.page), CString(c.expected)) << pl::ToUtf8(c.chosen);
}

}  // namespace direct_save_names_test
