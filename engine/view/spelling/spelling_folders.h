// Where the spelling check finds its lexicons: the shipped dictionaries in
// the configuration folder, and the user's own lists in a "Common" folder
// beside the program's per-user folder. Both end with a backslash.
#pragma once

#include "platform/base/strings/cstring.h"

// The personal folder is made when missing.
void GetSpellingDictionaryFolders(CString& dictionaryFolder, CString& personalFolder);

// The personal dictionary's former file, UTF-8 text, and its file now,
// UTF-16 big-endian.
inline constexpr const char16_t* kFormerPersonalDictionary = u"Personal Dictionary.tlx";
inline constexpr const char16_t* kPersonalDictionary = u"Personal Dictionary KZ.tlx";

// The former personal dictionary of the folder copied into the present one,
// once: only while the present one does not exist.
void UpgradePersonalDictionary(const CString& personalFolder);
