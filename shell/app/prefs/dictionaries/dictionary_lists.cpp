/*
 * Works out the two dictionary folders from the configuration folder and the user's data folder,
 * then reads the installed folder's list file into a listing. The reader takes the section names
 * once and loads one section at a time, so a caller asks for the first section before the next.
 * The listing starts with the file's own sections and adds the hunspell dictionaries they do not
 * name.
 */
#include "shell/app/prefs/dictionaries/dictionary_lists.h"

#include "engine/view/spelling/hunspell_dictionaries.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/private_profile.h"

namespace {

constexpr int kDictionaryListFileText = 11555;

// The folder cut at its last backslash three times: the end separator and
// two folder names go; empty when it has fewer backslashes.
CString DictionaryFolderTwoUp(CString folder) {
  // "D:\U\A\B\" becomes "D:\U\A\B", then "D:\U\A", then "D:\U". The folder has to come with its
  // end separator: without it the three cuts would take three names.
  for (int cut = 0; cut < 3; ++cut) {
    const int slash = folder.ReverseFind(u'\\');
    if (slash < 0) return CString();
    folder = folder.Left(slash);
  }
  return folder;
}

}  // namespace

void GetDictionaryFolders(const CString& userDataFolder, CString& installed, CString& shared) {
  const CString configuration = GetAppConfigurationFolder();
  installed = configuration + u"Content\\Dictionaries\\";
  const CString twoUp = DictionaryFolderTwoUp(userDataFolder);
  // The fallback also serves when nothing is left in front of the last cut, as for "\A\B\".
  shared = twoUp.IsEmpty() ? configuration + u"Common\\" : twoUp + u"\\Common\\";
  if (::GetFileAttributes(shared) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(shared);
}

void GetDictionaryFolders(CString& installed, CString& shared) {
  CString userData;
  if (CorvelApp* app = GetCorvelApp()) app->GetUserDataFolder(userData);
  GetDictionaryFolders(userData, installed, shared);
}

DictionaryListReader::DictionaryListReader(const CString& folder)
    : folder_(folder), listFile_(folder + LookupNumberedString(kDictionaryListFileText)) {}

bool DictionaryListReader::FirstSection() {
  sectionNames_ = PrivateProfile(listFile_).SectionNames();
  current_ = 0;
  done_ = sectionNames_.empty();
  if (!done_) LoadSection();
  return !done_;
}

bool DictionaryListReader::NextSection() {
  // The index moves on only while sections remain, so further calls after the end leave it alone
  // and go on returning false.
  if (done_ || ++current_ >= sectionNames_.size()) {
    done_ = true;
    return false;
  }
  LoadSection();
  return true;
}

void DictionaryListReader::LoadSection() {
  const PrivateProfile list(listFile_);
  sectionName_ = sectionNames_[current_];
  values_.clear();
  for (const CString& key : list.KeyNames(sectionName_)) values_.push_back(list.GetString(sectionName_, key, u""));
  // The end mark keeps the list from being empty once a section is loaded, even when it has no
  // keys.
  values_.emplace_back();
}

DictionaryListing ReadInstalledDictionaryListing() {
  DictionaryListing listing;
  CString shared;
  GetDictionaryFolders(listing.installedFolder, shared);
  DictionaryListReader reader(listing.installedFolder);
  for (bool more = reader.FirstSection(); more; more = reader.NextSection()) {
    DictionarySection section{reader.SectionName(), {}};
    for (const CString& value : reader.SectionValues()) {
      // An empty value ends the list as the list's own end mark does.
      if (value.IsEmpty()) break;
      section.values.push_back(value);
    }
    listing.sections.push_back(std::move(section));
  }
  // The machine's hunspell dictionaries, each with the user's word lists of
  // its language, as the default English one has.
  for (const HunspellDictionary& dictionary : InstalledHunspellDictionaries()) {
    const CString name(pl::FromUtf8(dictionary.name));
    const CString lexicon = name + u".lex";
    // A section counts as the dictionary's own when its first value is the main lexicon, whatever
    // the case: "EN_US.LEX" keeps en_US from being added. Sections added earlier in this loop are
    // searched too, so a name found twice gives one section.
    const bool listed = std::any_of(listing.sections.begin(), listing.sections.end(), [&](const DictionarySection& s) {
      return !s.values.empty() && s.values[0].CompareNoCase(lexicon) == 0;
    });
    if (listed) continue;
    listing.sections.push_back(
        {CString(pl::FromUtf8(dictionary.label)), {lexicon, name + u"_user.lex", name + u"_names.lex"}, true});
  }
  return listing;
}
