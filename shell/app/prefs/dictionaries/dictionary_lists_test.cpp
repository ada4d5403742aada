// The dictionary folders and the installed dictionary list, over a real
// configuration folder and list file: the shared folder worked out from the
// user's data folder and made, and the list read section by section.
#include "shell/app/prefs/dictionaries/dictionary_lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "shell/app/prefs/dictionaries/dictionary_choices.h"

namespace {

// Works on the base fixture's scratch and configuration folders, with the resource library in use
// because the reader looks up its list file's name as a numbered string.
class DictionaryListsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseResourceLibrary();
  }

  // A scratch path as the folder functions take it; the tests add the backslashed rest themselves.
  CString Windows(const std::string& relative) const { return CString(pl::FromNative(scratch_ / relative)); }
  static std::vector<std::string> Utf8(const std::vector<CString>& texts) {
    std::vector<std::string> out;
    for (const CString& text : texts) out.push_back(pl::ToUtf8(text.View()));
    return out;
  }
};

TEST_F(DictionaryListsTest, TheSharedFolderIsTwoLevelsAboveTheUsersDataFolderAndIsMade) {
  // Four backslashes follow X here. The three cuts remove the end separator, C and B, which leaves
  // X\A to carry Common. "B\C\" has two backslashes, so the third cut finds none and the
  // configuration folder is used, as it is for the empty path.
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
  // Nothing in the test makes these folders, so their presence shows that working out the path
  // also created them.
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "X/A/Common")) << "the shared folder was made";
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "program/Common"));
}

TEST_F(DictionaryListsTest, TheListIsReadSectionBySectionWithEachValueWhole) {
  // Two values of this length put 3000 characters into one section, so a limit on a single value
  // or on the whole section would show.
  const std::string longValue(1500, 'l');
  WriteShared("Content/Dictionaries/Dictionaries.ini",
              "[English]\nmain=en_US.lex\nuser=en_US_user.lex\n[Empty]\n[Long]\nwords=" + longValue +
                  "\nmore=" + longValue + "\n");
  CString installed;
  CString shared;
  GetDictionaryFolders(CString(), installed, shared);
  DictionaryListReader reader(installed);
  EXPECT_EQ(reader.ListFile(), installed + u"Dictionaries.ini");
  // The first section must be loaded before the walk goes on: a new reader counts as done, and
  // NextSection would return false.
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
  // With no sections found the reader is done at once, so asking for the next one is harmless and
  // false.
  EXPECT_FALSE(missing.NextSection());
}

TEST_F(DictionaryListsTest, TheMachinesHunspellDictionariesAreOfferedWithTheirWordLists) {
  // Two complete pairs of files and one lone .dic go into a folder of the test's own, which
  // DICPATH then names as the place to search.
  const std::filesystem::path folder = scratch_ / "hunspell";
  std::filesystem::create_directories(folder);
  for (const char* stem : {"fr", "de_DE"}) {
    std::ofstream(folder / (std::string(stem) + ".aff")) << "SET UTF-8\n";
    std::ofstream(folder / (std::string(stem) + ".dic")) << "1\nmot\n";
  }
  std::ofstream(folder / "xx_QQ.dic") << "1\nword\n";  // without its .aff: not a dictionary
  const char* before = std::getenv("DICPATH");
  // The value is copied because setenv may invalidate the pointer getenv returned. After that the
  // pointer only tells whether the variable was set at all.
  const std::string kept = before ? before : "";
  ::setenv("DICPATH", folder.c_str(), 1);
  // The variable is put back directly after this call and before the checks, since a failed ASSERT
  // leaves the test and would otherwise pass the changed search path on to later tests.
  const std::vector<DictionaryChoice> choices = DictionaryChoicesOf(ReadInstalledDictionaryListing(), false);
  before ? ::setenv("DICPATH", kept.c_str(), 1) : ::unsetenv("DICPATH");

  std::vector<std::string> names;
  for (const DictionaryChoice& choice : choices) names.push_back(pl::ToUtf8(choice.name.View()));
  // Looked up by name because the position among the choices is not part of what is tested; null
  // when the name is not offered.
  const auto offered = [&](const std::string& name) -> const DictionaryChoice* {
    for (const DictionaryChoice& choice : choices)
      if (pl::ToUtf8(choice.name.View()) == name) return &choice;
    return nullptr;
  };
  const DictionaryChoice* french = offered("French");
  const DictionaryChoice* german = offered("German (Germany)");
  // Ends the test on a missing choice, as both pointers are followed below.
  ASSERT_TRUE(french && german) << testing::PrintToString(names);
  // The four entries are the main lexicon, the two word lists and the empty string that ends them.
  EXPECT_EQ(Utf8({french->lexicons, french->lexicons + 4}),
            (std::vector<std::string>{"fr.lex", "fr_user.lex", "fr_names.lex", ""}));
  EXPECT_EQ(pl::ToUtf8(german->lexicons[0].View()), "de_DE.lex");
  for (const std::string& name : names) EXPECT_EQ(name.find("xx_QQ"), std::string::npos) << name;
}

}  // namespace
