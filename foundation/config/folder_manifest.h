// Folder manifests: a "_manifest_quillorist.txt" in a folder of the shared
// configuration lists the files this program does not see there (first line
// "<excluded-files>") or the only files it sees ("<included-files>"). Each
// folder's manifest is read once per run.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/fs/file_find.h"

constexpr const char16_t* kFolderManifestName = u"_manifest_quillorist.txt";

struct FolderManifest {
  static constexpr int kIncludedOnly = 0;
  static constexpr int kExcluded = 1;

  int mode = kIncludedOnly;
  std::vector<CString> names;  // lower case, in file order

  bool IsVisible(const CString& name) const;
  void AddName(const CString& name);

 private:
  std::unordered_set<std::u16string> index_;
};

// The manifest of a folder (path with its trailing backslash, as written);
// a folder without one excludes nothing. Never null.
const FolderManifest* GetFolderManifest(const CString& folder);
// Advances a listing to the next entry the manifest shows; false at the end.
bool FindNextVisibleEntry(HANDLE listing, WIN32_FIND_DATAW& entry, const FolderManifest& manifest);
// The file exists and its folder's manifest shows it.
bool FileExistsAndVisible(const CString& path);

// The folder's manifest text; false when it has none or it cannot be read.
bool ReadFolderManifestText(const CString& folder, CString& text);
// Fills the manifest from its text. A malformed manifest is reported to the
// user in a message box; what was read before the fault stays.
void ParseFolderManifest(const CString& folder, const CString& text, FolderManifest& manifest);
