/*
 * Works out the two lexicon folders from the program's configuration and per-user folders, and
 * carries an older personal dictionary over into the present file and encoding.
 */
#include "engine/view/spelling/spelling_folders.h"

#include <fstream>
#include <iterator>

#include "engine/view/spelling/spelling_word_list.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

void GetSpellingDictionaryFolders(CString& dictionaryFolder, CString& personalFolder) {
  dictionaryFolder = GetAppConfigurationFolder() + u"Content\\Dictionaries\\";
  CString userFolder;
  NeighbourGetUserDataFolder(userFolder);
  int cuts = 0;
  while (cuts < 3) {
    // A trailing backslash uses up one of the three cuts: "U\Maker\App\Configuration\" becomes
    // "U\Maker", and the lists go to "U\Maker\Common\". A path with fewer than three backslashes
    // falls back to the dictionary folder.
    const int slash = userFolder.ReverseFind(u'\\');
    if (slash < 0) break;
    userFolder = userFolder.Left(slash);
    ++cuts;
  }
  personalFolder = cuts == 3 ? userFolder + u"\\" : dictionaryFolder;
  personalFolder += u"Common\\";
  CreateFolderPath(personalFolder);
}

void UpgradePersonalDictionary(const CString& personalFolder) {
  std::string former;
  std::string present;
  if (pl::ToNative((personalFolder + kFormerPersonalDictionary).View(), pl::PathLookup::kExisting, former) != 0 ||
      pl::ToNative((personalFolder + kPersonalDictionary).View(), pl::PathLookup::kCreate, present) != 0)
    return;
  std::ifstream in(former, std::ios::binary);
  // Tested before the output is opened, since opening it truncates the file and would wipe words
  // the user has added since.
  if (!in || std::ifstream(present, std::ios::binary)) return;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(present, std::ios::binary) << ToUtf16BigEndian(pl::FromUtf8(text));
}
