// The spelling dictionaries the general preference page offers: each a
// shown name and the four lexicon values it stands for, and the choice that
// matches the stored spelling preferences.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/strings/cstring.h"

struct DictionaryChoice {
  CString name;
  CString lexicons[4];
};

// One section of the installed dictionary list: its name and values in
// file order.
struct DictionarySection {
  CString name;
  std::vector<CString> values;
  // An installed hunspell dictionary, found where the spelling check finds
  // it rather than in the installed folder.
  bool installedElsewhere = false;
};

// The installed dictionary folder and the sections of its list, in file
// order (the spelling's dictionary list reader).
struct DictionaryListing {
  CString installedFolder;
  std::vector<DictionarySection> sections;
};
std::function<DictionaryListing()>& DictionaryListingSource();

// The sections whose first value names an existing file of the folder, and
// those installed elsewhere; a
// CJK interface shows a Norwegian dictionary under its written standard.
std::vector<DictionaryChoice> DictionaryChoicesOf(const DictionaryListing& listing, bool cjkInterface);
// The last choice whose first two lexicons equal the stored ones and whose
// last two do where those are set (without regard to case); -1 for none.
int MatchingDictionary(const std::vector<DictionaryChoice>& choices, const CString (&stored)[4]);
