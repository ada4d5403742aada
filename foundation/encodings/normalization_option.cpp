/*
 * Translates a normalisation form between its number, its place in the option's list and the short
 * text kept in the preferences. ReadUnicodePreferences fetches that text and hands it to
 * NormalizationFormFromPreference, so the form it returns is one of 1 to 5.
 */
#include "foundation/encodings/normalization_option.h"

#include "platform/reg/profile.h"

const NormalizationListEntry kNormalizationListEntries[kNormalizationListSize] = {
    {u"UnicodeNormalizationForm/None", kNormalizationNone}, {u"UnicodeNormalizationForm/C", kNormalizationC},
    {u"UnicodeNormalizationForm/D", kNormalizationD},       {u"UnicodeNormalizationForm/KC", kNormalizationKC},
    {u"UnicodeNormalizationForm/KD", kNormalizationKD},
};

int NormalizationListIndex(int form) {
  if (form == 0) form = kNormalizationNone;
  // The position has to be searched for, because the list order differs from the numbering: form 3
  // (C) sits at index 1 and form 2 (D) at index 2.
  for (int i = 0; i < kNormalizationListSize; ++i) {
    if (kNormalizationListEntries[i].form == form) return i;
  }
  return -1;
}

int NormalizationFormFromPreference(const CString& text) {
  if (text.CompareNoCase(u"d") == 0) return kNormalizationD;
  if (text.CompareNoCase(u"c") == 0) return kNormalizationC;
  if (text.CompareNoCase(u"kd") == 0) return kNormalizationKD;
  if (text.CompareNoCase(u"kc") == 0) return kNormalizationKC;
  return kNormalizationNone;
}

UnicodePreferences ReadUnicodePreferences() {
  static constexpr const char16_t* kGroup = u"Unicode Preferences";
  const pl::Profile& profile = pl::AppProfile();
  UnicodePreferences preferences;
  preferences.writeSignature = profile.GetProfileBool(kGroup, u"Write Unicode Signature for UTF-8 Files", false);
  // The default is the empty text, which matches none of the names and so yields
  // kNormalizationNone.
  preferences.normalizationForm =
      NormalizationFormFromPreference(profile.GetProfileString(kGroup, u"Unicode Normalization Form", u""));
  return preferences;
}
