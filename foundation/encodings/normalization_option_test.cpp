/*
 * Checks normalisation against fixed reference results, then the option's list and the preference
 * defaults. The first test runs each source string through the four real forms and through None.
 * The others go through small tables of form numbers and preference texts, and the last one also
 * writes values to the profile and reads them back through ReadUnicodePreferences.
 */
#include "foundation/encodings/normalization_option.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "foundation/encodings/text_conversion.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

// Reference results of the Unicode normalisation forms, from the examples
// and conformance cases of the Unicode Standard.
struct NormalizationCase {
  std::u16string source;
  std::u16string nfc;
  std::u16string nfd;
  std::u16string nfkc;
  std::u16string nfkd;
};

TEST(UnicodeNormalization, EveryFormMatchesTheReferenceResults) {
  const NormalizationCase cases[] = {
      // Long s with dot above and dot below.
      {u"\u1E9B\u0323", u"\u1E9B\u0323", u"\u017F\u0323\u0307", u"\u1E69", u"s\u0323\u0307"},
      // Angstrom sign, a singleton decomposition.
      {u"\u212B", u"\u00C5", u"A\u030A", u"\u00C5", u"A\u030A"},
      {u"A\u030A", u"\u00C5", u"A\u030A", u"\u00C5", u"A\u030A"},
      // Compatibility characters survive the canonical forms.
      {u"\uFB01x", u"\uFB01x", u"\uFB01x", u"fix", u"fix"},
      {u"\u2460\u00BD", u"\u2460\u00BD", u"\u2460\u00BD", u"11\u20442", u"11\u20442"},
      {u"\u00C5\u2126", u"\u00C5\u03A9", u"A\u030A\u03A9", u"\u00C5\u03A9", u"A\u030A\u03A9"},
      // Hangul syllables compose and decompose algorithmically.
      {u"\uAC00\u11A8", u"\uAC01", u"\u1100\u1161\u11A8", u"\uAC01", u"\u1100\u1161\u11A8"},
      // Combining marks are put in canonical order before composing.
      {u"a\u0301\u0327", u"\u00E1\u0327", u"a\u0327\u0301", u"\u00E1\u0327", u"a\u0327\u0301"},
      // A composition exclusion beyond the basic plane stays decomposed.
      {u"\U0001D15E", u"\U0001D157\U0001D165", u"\U0001D157\U0001D165", u"\U0001D157\U0001D165",
       u"\U0001D157\U0001D165"},
      {u"\u0344", u"\u0308\u0301", u"\u0308\u0301", u"\u0308\u0301", u"\u0308\u0301"},
      {u"plain text", u"plain text", u"plain text", u"plain text", u"plain text"},
      {u"", u"", u"", u"", u""},
  };
  for (const NormalizationCase& c : cases) {
    // Pairs each form number with its expected field; the numbers run 3, 2, 5, 4 here because the
    // fields put the composed form first.
    const std::pair<int, const std::u16string*> forms[] = {
        {kNormalizationC, &c.nfc}, {kNormalizationD, &c.nfd}, {kNormalizationKC, &c.nfkc}, {kNormalizationKD, &c.nfkd}};
    for (const auto& [form, expected] : forms) {
      // Every form needs a fresh copy, since NormalizeUnicodeText replaces the text it is given.
      CString text(c.source.c_str());
      // The length counts UTF-16 units, not characters: U+1D15E enters as one surrogate pair and
      // leaves as two, so 4 is expected.
      EXPECT_EQ(NormalizeUnicodeText(form, text), static_cast<int>(expected->size()));
      EXPECT_EQ(text.View(), *expected) << "form " << form << " of " << pl::ToUtf8(c.source);
    }
    // None must not normalise at all, so the result is compared with the source; U+212B, for
    // example, would come back changed from any of the other four forms.
    CString untouched(c.source.c_str());
    NormalizeUnicodeText(kNormalizationNone, untouched);
    EXPECT_EQ(untouched.View(), c.source);
  }
}

TEST(NormalizationOption, TheListShowsNoneCDKCKDAndSelectsByForm) {
  const int order[] = {kNormalizationNone, kNormalizationC, kNormalizationD, kNormalizationKC, kNormalizationKD};
  for (int i = 0; i < kNormalizationListSize; ++i) EXPECT_EQ(kNormalizationListEntries[i].form, order[i]);
  EXPECT_EQ(std::u16string_view(kNormalizationListEntries[3].key), u"UnicodeNormalizationForm/KC");
  // Forms 0 and 1 share the first entry, while 6 and -1 lie just outside the known forms on either
  // side and match nothing.
  const struct {
    int form;
    int index;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 1}, {4, 4}, {5, 3}, {6, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(NormalizationListIndex(c.form), c.index) << c.form;
}

TEST(NormalizationOption, PreferencesGiveTheDefaultsForNewDocuments) {
  // The whole text has to match, apart from case: "KC" gives 5, but "nfc" is no known name and
  // gives 1, as do "none" and the empty text.
  const struct {
    const char16_t* text;
    int form;
  } texts[] = {{u"d", 2}, {u"C", 3}, {u"kD", 4}, {u"KC", 5}, {u"none", 1}, {u"", 1}, {u"nfc", 1}};
  for (const auto& t : texts) EXPECT_EQ(NormalizationFormFromPreference(t.text), t.form) << pl::ToUtf8(t.text);

  pl::ScratchFolder scratch;
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  // Nothing has been written by this test yet, so this read has to produce the defaults passed to
  // the profile.
  UnicodePreferences preferences = ReadUnicodePreferences();
  EXPECT_FALSE(preferences.writeSignature);
  EXPECT_EQ(preferences.normalizationForm, kNormalizationNone);
  pl::AppProfile().WriteProfileBool(u"Unicode Preferences", u"Write Unicode Signature for UTF-8 Files", true);
  pl::AppProfile().WriteProfileString(u"Unicode Preferences", u"Unicode Normalization Form", u"KC");
  // The structure is a plain copy of the settings, so the written values show only after another
  // read.
  preferences = ReadUnicodePreferences();
  EXPECT_TRUE(preferences.writeSignature);
  EXPECT_EQ(preferences.normalizationForm, kNormalizationKC);
  // The checks above are EXPECTs, which do not leave the test when they fail, so a failed check
  // still reaches this line and the variable does not carry over to later tests.
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
