// The Unicode normalisation option of a document: the forms as the document
// and the preferences store them, the order in which the option's list
// offers them, and the editor's defaults for documents not yet made. The
// normalisation itself is NormalizeUnicodeText (text_conversion.h).
#pragma once

#include "platform/base/strings/cstring.h"

enum UnicodeNormalizationForm : int {
  kNormalizationNone = 1,
  kNormalizationD = 2,
  kNormalizationC = 3,
  kNormalizationKD = 4,
  kNormalizationKC = 5,
};

// One entry of the list: the string-table key of its text and its form.
struct NormalizationListEntry {
  const char16_t* key;
  int form;
};
constexpr int kNormalizationListSize = 5;
// None, C, D, KC, KD.
extern const NormalizationListEntry kNormalizationListEntries[kNormalizationListSize];

// The entry that shows a form; 0 and 1 show "None". -1 for a form outside
// 0 to 5, which leaves the list's selection as it is.
int NormalizationListIndex(int form);

// The preference's text: "d" 2, "c" 3, "kd" 4, "kc" 5, ignoring case;
// anything else 1.
int NormalizationFormFromPreference(const CString& text);

// The group "Unicode Preferences": "Write Unicode Signature for UTF-8 Files"
// and "Unicode Normalization Form".
struct UnicodePreferences {
  bool writeSignature = false;
  int normalizationForm = kNormalizationNone;
};
UnicodePreferences ReadUnicodePreferences();
