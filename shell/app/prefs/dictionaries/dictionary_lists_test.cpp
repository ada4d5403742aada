// The dictionary folders and the installed dictionary list, over a real
// configuration folder and list file: the shared folder worked out from the
// user's data folder and made, and the list read section by section.
#include "shell/app/prefs/dictionaries/dictionary_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

class DictionaryListsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseResourceLibrary();
  }

  CString Windows(const std::string& relative) const { return CString(pl::FromNative(scratch_ / relative)); }
  static std::vector<std::string> Utf8(const std::vector<CString>& texts) {
    std::vector<std::string> out;
    for (const CString& text : texts) out.push_back(pl::ToUtf8(text.View()));
    return out;
  }
};

TEST_F(DictionaryListsTest, TheSharedFolderIsTwoLevelsAboveTheUsersDataFolderAndIsMade) {
  const CString deep = Windows("X") + u"\\A\\B\\C\\";
  const struct {
    CString userData;
    CString shared;
  } cases[] = {
      {deep, Windows("X") + u"\\A\\Common\\"},
      {CString(), configFolder_ + u"Common\\"},
      {CString(u"B\\C\\"), configFolder_ + u"Common\\"},
  };
  for (const auto& c : cases) {
    CString installed;
    CString shared;
    GetDictionaryFolders(c.userData, installed, shared);
    EXPECT_EQ(installed, configFolder_ + u"Content\\Dictionaries\\");
    EXPECT_EQ(shared, c.shared) << pl::ToUtf8(c.userData.View());
  }
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "X/A/Common")) << "the shared folder was made";
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "program/Common"));
}

TEST_F(DictionaryListsTest, TheListIsReadSectionBySectionWithEachValueWhole) {
  const std::string longValue(1500, 'l');
  WriteShared("Content/Dictionaries/Dictionaries.ini",
              "[English]\nmain=en_US.lex\nuser=en_US_user.lex\n[Empty]\n[Long]\nwords=" + longValue +
                  "\nmore=" + longValue + "\n");
  CString installed;
  CString shared;
  GetDictionaryFolders(CString(), installed, shared);
  DictionaryListReader reader(installed);
  EXPECT_EQ(reader.ListFile(), installed + u"Dictionaries.ini");
  ASSERT_TRUE(reader.FirstSection());
  EXPECT_EQ(reader.SectionName(), u"English");
  EXPECT_EQ(Utf8(reader.SectionValues()), (std::vector<std::string>{"en_US.lex", "en_US_user.lex", ""}));
  ASSERT_TRUE(reader.NextSection());
  EXPECT_EQ(reader.SectionName(), u"Empty");
  EXPECT_EQ(Utf8(reader.SectionValues()), std::vector<std::string>{""}) << "a section without keys: one empty string";
  ASSERT_TRUE(reader.NextSection());
  EXPECT_EQ(Utf8(reader.SectionValues()), (std::vector<std::string>{longValue, longValue, ""}))
      << "values are not cut at a buffer's size";
  EXPECT_FALSE(reader.NextSection());
  EXPECT_FALSE(reader.NextSection()) << "stays past the end";

  DictionaryListReader missing(installed + u"Nowhere\\");
  EXPECT_FALSE(missing.FirstSection()) << "a missing list is an empty one";
  EXPECT_FALSE(missing.NextSection());
}

}  // namespace
