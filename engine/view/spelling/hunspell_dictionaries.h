// The hunspell dictionaries on this machine: an .aff and .dic pair named by
// its language ("en_US", "fr", "de_DE_frami"), in the folders of the
// DICPATH variable (as hunspell's own tools read it) before the system's
// standard folders.
#pragma once

#include <string>
#include <vector>

struct HunspellDictionary {
  std::string name;   // the files' stem
  std::string label;  // the language as users read it ("French (Canada)")
  std::string aff;
  std::string dic;
};

std::vector<std::string> HunspellDictionaryFolders();
// Every pair, the first found of each name, ordered by name.
std::vector<HunspellDictionary> InstalledHunspellDictionaries();
// The pair of that name; false when none is installed.
bool FindHunspellDictionary(const std::string& name, HunspellDictionary& found);
// The name of the dictionary for a page's language tag ("fr", "fr-CA",
// "de-DE"): its language and region, else its language alone, else any of
// its language; empty when none is installed.
std::string HunspellDictionaryForLanguage(const std::u16string& tag);
// The language part of a dictionary name or tag, lower case ("fr" of
// "fr_CA" and of "FR-ca").
std::string LanguageOf(const std::string& nameOrTag);
