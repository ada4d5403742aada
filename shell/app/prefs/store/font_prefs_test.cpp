// The per-encoding font records over a real registry file and the program's
// encoding table: defaults by interface language, stored records over them,
// the lookup by code page and what is written back.
#include "shell/app/prefs/store/font_prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

// Each test gets its own scratch folder as its registry, so stored values can't pass from one test
// to the next. The encoding table, the profile's key and the character set override belong to the
// process, which is why they are set up and reset around every test.
class FontPrefsTest : public ::testing::Test {
 protected:
  // The folder variable is set before the registry key is chosen, so whatever the profile opens
  // from that call on already lies in the scratch folder.
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
    GetEncodingTable().Fill();
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  }
  // The language test ends with the Hangul override in place. Putting ANSI back here rather than
  // in the test also covers an ASSERT that leaves the test early.
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    OverrideUICharSet(ANSI_CHARSET);
  }

  // The entry is used without a null check, so pass only code pages the table holds.
  static const CString& NameOf(int codePage) { return GetEncodingTable().GetEncoding(codePage)->name; }
  // Records are kept by encoding name; code pages may share one.
  static int EncodingCount() {
    // The set counts two code pages with one name once, just as the records map, keyed by name,
    // keeps one record for them.
    std::set<CString> names;
    EncodingTable& table = GetEncodingTable();
    // GetNextEncoding moves the position on itself; the loop ends when it becomes null.
    for (POSITION position = table.GetStartPosition(); position;) names.insert(table.GetNextEncoding(position)->name);
    return static_cast<int>(names.size());
  }
  // The two East Asian faces are invented names, so a record that shows one must have taken it
  // from this environment.
  static FontDefaultsEnvironment English() {
    FontDefaultsEnvironment env;
    env.uiCharSet = ANSI_CHARSET;
    env.languageCode = u"enu";
    env.uiFontFace = u"MS Shell Dlg";
    env.uiCharSetFaces = {u"DejaVu Sans"};
    env.eastAsianFixedFace = u"East Fixed";
    env.eastAsianProportionalFace = u"East Proportional";
    return env;
  }

  pl::ScratchFolder scratch_{"font-prefs"};
};

// Nothing is stored in the scratch registry here, so every value checked is a default.
TEST_F(FontPrefsTest, DefaultsFollowTheInterfaceLanguage) {
  FontPrefsGroup english;
  english.LoadWith(English());
  const FontPrefs* western = english.Find(NameOf(1252));
  ASSERT_NE(western, nullptr);
  EXPECT_EQ(western->proportionalName, u"Times New Roman");
  EXPECT_EQ(western->proportionalSize, 12);
  EXPECT_EQ(western->fixedName, u"Courier New");
  EXPECT_EQ(western->fixedSize, 10);
  EXPECT_EQ(western->inspectorName, u"Courier New");
  EXPECT_EQ(western->inspectorSize, 9);
  EXPECT_EQ(western->macFontScript, 0);
  // On an English interface the Japanese fonts go by their Latin names; the Japanese interface
  // further down expects the native spelling for the same encoding.
  const FontPrefs* japaneseOnEnglish = english.Find(NameOf(932));
  ASSERT_NE(japaneseOnEnglish, nullptr);
  EXPECT_EQ(japaneseOnEnglish->proportionalName, u"MS PGothic");
  EXPECT_EQ(japaneseOnEnglish->fixedName, u"MS Gothic");
  EXPECT_EQ(japaneseOnEnglish->proportionalSize, 14);
  EXPECT_EQ(english.RecordCount(), EncodingCount());
  EXPECT_EQ(english.numberEncodings, EncodingCount());
  // A new group starts with changed at 1, so 0 shows that loading resets it and that defaults
  // alone don't count as something to save.
  EXPECT_EQ(english.changed, 0u);

  // The process-wide character set and the environment's own are switched together, so code that
  // asks either one gets the same answer.
  OverrideUICharSet(SHIFTJIS_CHARSET);
  FontDefaultsEnvironment japaneseEnv = English();
  japaneseEnv.uiCharSet = SHIFTJIS_CHARSET;
  // Upper case, unlike the other environments; the results expected are still those of a Japanese
  // interface.
  japaneseEnv.languageCode = u"JPN";
  FontPrefsGroup japanese;
  japanese.LoadWith(japaneseEnv);
  const FontPrefs* shiftJis = japanese.Find(NameOf(932));
  ASSERT_NE(shiftJis, nullptr);
  EXPECT_EQ(shiftJis->fixedName, u"ＭＳ ゴシック");
  EXPECT_EQ(shiftJis->inspectorName, u"ＭＳ ゴシック") << "an East Asian interface keeps its fixed faces";
  EXPECT_EQ(shiftJis->proportionalName, u"East Proportional") << "the interface's own encoding takes the candidate";
  EXPECT_EQ(japanese.defaultEncoding, 932);

  OverrideUICharSet(HANGUL_CHARSET);
  FontDefaultsEnvironment koreanEnv = English();
  koreanEnv.uiCharSet = HANGUL_CHARSET;
  koreanEnv.languageCode = u"kor";
  FontPrefsGroup korean;
  korean.LoadWith(koreanEnv);
  EXPECT_EQ(korean.Find(NameOf(949))->proportionalName, u"돋움") << "a Hangul interface keeps its own face";
  EXPECT_EQ(korean.Find(NameOf(949))->fixedName, u"돋움체");
}

// The registry is filled before LoadWith, which builds the defaults and then lays the stored
// records over them.
TEST_F(FontPrefsTest, StoredRecordsGoOverTheDefaults) {
  const pl::Profile& profile = pl::AppProfile();
  // The two records are CharEncoding_0, which has a font but no encoding name, and CharEncoding_1,
  // which replaces the Western defaults.
  profile.WriteProfileInt(u"Font Preferences", u"Number Encodings", 2);
  profile.WriteProfileString(u"Font Preferences\\CharEncoding_0", u"Fixed Name", u"Nameless");
  profile.WriteProfileString(u"Font Preferences\\CharEncoding_1", u"Encoding Name", NameOf(1252));
  profile.WriteProfileString(u"Font Preferences\\CharEncoding_1", u"Proportional Name", u"Georgia");
  profile.WriteProfileInt(u"Font Preferences\\CharEncoding_1", u"Proportional Size", 15);
  profile.WriteProfileInt(u"Font Preferences", u"Default Encoding", 65001);

  FontPrefsGroup fonts;
  fonts.LoadWith(English());
  EXPECT_EQ(fonts.RecordCount(), EncodingCount()) << "fewer stored records leave the others' defaults";
  EXPECT_EQ(fonts.Find(u""), nullptr) << "a subgroup without an encoding name is ignored";
  const FontPrefs* western = fonts.Find(NameOf(1252));
  EXPECT_EQ(western->proportionalName, u"Georgia");
  EXPECT_EQ(western->proportionalSize, 15);
  EXPECT_EQ(western->fixedName, u"") << "a stored record replaces the whole default";
  // -1 is the initial value in FontPrefs, so the stored record began blank and was not merged into
  // the default one.
  EXPECT_EQ(western->fixedCharSet, -1);
  EXPECT_EQ(fonts.defaultEncoding, 65001);

  // Pointers are compared, so the fallback must return the group's own 1252 record and not an
  // equal copy.
  EXPECT_EQ(fonts.ForCodePage(4242), fonts.Find(NameOf(1252))) << "a code page missing from the table";
  EXPECT_EQ(fonts.ForCodePage(932), fonts.Find(NameOf(932)));
}

TEST_F(FontPrefsTest, SavedRecordsLoadBackAndAssignmentMarksTheGroup) {
  FontPrefsGroup fonts;
  fonts.LoadWith(English());
  EXPECT_TRUE(fonts.Save(false)) << "unchanged: nothing to write";
  // -5 is the fallback passed in, so getting it back shows that the unforced save wrote no count.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Font Preferences", u"Number Encodings", -5), static_cast<UINT>(-5));

  // The edits go to a copy, so the model can start from the unedited group and AssignFonts has a
  // difference to find.
  FontPrefsGroup edited = fonts;
  edited.Insert(NameOf(1251)).fixedName = u"Liberation Mono";
  edited.Insert(u"").fixedName = u"dropped";
  edited.useDefaultEncoding = true;
  // The free getters read the program's model and not a local group, so the edited fonts have to
  // go through it.
  PrefsModel& model = GetPrefsModel();
  model.fonts = fonts;
  model.AssignFonts(edited, true);
  EXPECT_EQ(model.fonts.Find(u""), nullptr) << "records without an encoding name are not taken";
  EXPECT_EQ(GetEncodingFixedFontName(1251), u"Liberation Mono");
  EXPECT_EQ(GetEncodingFontSize(1252), 12);
  EXPECT_EQ(GetEncodingInspectorFontSize(1252), 9);

  FontPrefsGroup reread;
  reread.LoadWith(English());
  // A new group starts with this false, so true can only have come from the registry, which shows
  // that AssignFonts also wrote the group.
  EXPECT_TRUE(reread.useDefaultEncoding);
  ASSERT_EQ(reread.RecordCount(), model.fonts.RecordCount());
  // Each group owns its records, so these are compared by value.
  EXPECT_EQ(*reread.Find(NameOf(1251)), *model.fonts.Find(NameOf(1251)));
  EXPECT_EQ(*reread.Find(NameOf(932)), *model.fonts.Find(NameOf(932)));
  // The model outlives the test, so its records are dropped here.
  model.fonts.Clear();
}

}  // namespace
