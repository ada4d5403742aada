// The dictionaries the general preference page offers and the one it
// selects for the stored lexicons.
#include "shell/app/prefs/dictionaries/dictionary_choices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

DictionaryChoice Choice(const char16_t* name, const char16_t* a, const char16_t* b, const char16_t* c,
                        const char16_t* d) {
  return DictionaryChoice{name, {a, b, c, d}};
}

TEST(DictionaryChoices, TheLastMatchingEntryIsSelected) {
  const std::vector<DictionaryChoice> choices = {
      Choice(u"English", u"en.lex", u"en_user.lex", u"", u""),
      Choice(u"German", u"de.lex", u"de_user.lex", u"", u""),
      Choice(u"English (names)", u"EN.lex", u"en_user.lex", u"en_names.lex", u""),
  };
  // The first case gives 2, not 0: the search starts at the end, EN.lex equals en.lex without
  // regard to case, and the empty stored third value lets en_names.lex pass. The second gives -1
  // because a set third value has to match and other.lex fits no entry.
  const struct {
    CString stored[4];
    int selected;
  } cases[] = {
      {{u"en.lex", u"en_user.lex", u"", u""}, 2},
      {{u"en.lex", u"en_user.lex", u"other.lex", u""}, -1},
      {{u"de.lex", u"DE_USER.lex", u"", u""}, 1},
      {{u"fr.lex", u"", u"", u""}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchingDictionary(choices, c.stored), c.selected);
}

TEST(DictionaryChoices, OnlyInstalledDictionariesAreOfferedWithLongNamesWhole) {
  pl::ScratchFolder folder("ql-dictionaries");
  std::ofstream(std::filesystem::path(folder.path()) / "nb.lex") << "x";
  // Eighty characters, compared whole below, so a shortened value would fail the test.
  const CString longValue(std::u16string(80, u'x'));
  DictionaryListing listing;
  // The trailing separator is needed because folder and file name are joined by plain
  // concatenation.
  listing.installedFolder = CString(pl::FromNative(folder.path())) + u"\\";
  // Only nb.lex was created, so the first section drops out and one choice remains. Its two values
  // leave the last two lexicons empty.
  listing.sections = {{u"Missing", {u"gone.lex"}}, {u"Norwegian", {u"nb.lex", longValue}}};
  const std::vector<DictionaryChoice> plain = DictionaryChoicesOf(listing, false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].name, u"Norwegian");
  EXPECT_EQ(plain[0].lexicons[1], longValue);
  EXPECT_TRUE(plain[0].lexicons[3].IsEmpty());
  EXPECT_EQ(DictionaryChoicesOf(listing, true)[0].name, u"Norwegian (Bokm\u00e5l)");
}

}  // namespace
