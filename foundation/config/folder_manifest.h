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
// Starts a listing of pattern (a full path ending in a name pattern) on its
// first entry the folder's manifest shows; type, creator and flags are the
// caller's and select nothing. manifest gets the folder's manifest (null when
// nothing matched at all). INVALID_HANDLE_VALUE, with no listing left open,
// when no entry is shown.
HANDLE FindFirstAcceptedFile(const CString& pattern, DWORD type, DWORD creator, WORD flags, WIN32_FIND_DATAW& entry,
                             const FolderManifest*& manifest);
// Advances a listing to the next entry the manifest shows; false at the end.
bool FindNextVisibleEntry(HANDLE listing, WIN32_FIND_DATAW& entry, const FolderManifest& manifest);
// The file exists and its folder's manifest shows it.
bool FileExistsAndVisible(const CString& path);

// The folder's manifest text; false when it has none or it cannot be read.
bool ReadFolderManifestText(const CString& folder, CString& text);
// Fills the manifest from its text. A malformed manifest is reported to the
// user in a message box; what was read before the fault stays.
void ParseFolderManifest(const CString& folder, const CString& text, FolderManifest& manifest);
