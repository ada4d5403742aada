// Where the spelling dictionaries are: the installed folder of the
// program's configuration, the folder all of the user's product versions
// share, and the list file of the installed folder that names each
// dictionary (a section) and its files (the section's values).
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/app/prefs/dictionaries/dictionary_choices.h"

// installed: the configuration's "Content\Dictionaries\"; shared: the
// user's data folder two levels up + "Common\" (the configuration folder +
// "Common\" when that folder is not that deep), made when missing.
void GetDictionaryFolders(const CString& userDataFolder, CString& installed, CString& shared);
// The same for the application's user data folder.
void GetDictionaryFolders(CString& installed, CString& shared);

// Walks the sections of the folder's list file. A missing file or section
// reads as empty.
class DictionaryListReader {
 public:
  explicit DictionaryListReader(const CString& folder);

  // Loads the first section; false when the list has none.
  bool FirstSection();
  // Loads the next section; false after the last.
  bool NextSection();
  const CString& SectionName() const { return sectionName_; }
  // The values of the section's keys in file order, ended by one empty
  // string (so a section without keys gives just that).
  const std::vector<CString>& SectionValues() const { return values_; }

  const CString& ListFile() const { return listFile_; }

 private:
  void LoadSection();

  CString folder_;
  CString listFile_;
  std::vector<CString> sectionNames_;
  size_t current_ = 0;
  CString sectionName_;
  std::vector<CString> values_;
  bool done_ = true;
};

// The installed folder and its list's sections, for the preference page.
DictionaryListing ReadInstalledDictionaryListing();
