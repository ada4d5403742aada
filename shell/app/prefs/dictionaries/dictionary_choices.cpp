/*
 * Turns the installed dictionary sections into the offered choices and finds the choice that fits
 * the stored lexicons.
 */
#include "shell/app/prefs/dictionaries/dictionary_choices.h"

#include "foundation/files/file_names.h"

// Returns a reference so that the reader can be assigned through it; calling it while still empty
// throws std::bad_function_call.
std::function<DictionaryListing()>& DictionaryListingSource() {
  static std::function<DictionaryListing()> source;
  return source;
}

std::vector<DictionaryChoice> DictionaryChoicesOf(const DictionaryListing& listing, bool cjkInterface) {
  std::vector<DictionaryChoice> choices;
  for (const DictionarySection& section : listing.sections) {
    if (section.values.empty()) continue;
    if (!section.installedElsewhere && !FileExists(listing.installedFolder + section.values[0])) continue;
    DictionaryChoice choice;
    choice.name =
        cjkInterface && section.name.Find(u"Norwegian") >= 0 ? CString(u"Norwegian (Bokm\u00e5l)") : section.name;
    // Missing values leave their lexicon empty, and values past the fourth are ignored.
    for (size_t i = 0; i < 4 && i < section.values.size(); ++i) choice.lexicons[i] = section.values[i];
    choices.push_back(choice);
  }
  return choices;
}

int MatchingDictionary(const std::vector<DictionaryChoice>& choices, const CString (&stored)[4]) {
  for (int i = static_cast<int>(choices.size()) - 1; i >= 0; --i) {
    const CString(&lexicons)[4] = choices[i].lexicons;
    bool match = true;
    for (int k = 0; k < 4 && match; ++k) {
      // An empty stored third or fourth lexicon accepts any value; the first two are compared even
      // when empty.
      if (k >= 2 && stored[k].IsEmpty()) continue;
      match = lexicons[k].CompareNoCase(stored[k]) == 0;
    }
    if (match) return i;
  }
  return -1;
}
