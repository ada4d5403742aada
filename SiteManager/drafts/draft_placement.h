// The local side of new pages and inserted files: a folder scope paths are
// resolved against, the program's starter pages, copies of inserted files
// in the site's "AssetsTemp" folder, the local folders of a window's draft,
// and placing or renaming a new page (its final address, draft, design
// note and lock marker). User-interface thread only.
#pragma once

#include "SiteFTP/definitions/remote_access.h"
#include "platform/base/strings/cstring.h"

class FileStateManager;

// The folder that relative paths of the scope mean. The process's own
// current folder is left alone: network threads resolve paths too.
class CurrentFolderScope {
 public:
  // Throws FSMException code 7 when the folder does not exist; an empty
  // target means no folder.
  explicit CurrentFolderScope(const CString& target);
  CurrentFolderScope(const CurrentFolderScope&) = delete;
  CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

  // A relative path joined to the folder; an absolute one as it is.
  CString Resolve(const CString& path) const;
  const CString& Folder() const { return folder_; }

 private:
  CString folder_;
};

bool IsStarterPage(const CString& address);
// The file address of a copy of the file under the site's "AssetsTemp"
// folder (photo[2].jpg lands as photo.jpg, photo_000.jpg...); with
// reserveOnly the empty reserved file. Empty on failure, nothing left.
CString CopyIntoAssetsTemp(const CString& sourcePath, const CString& pageAddress, bool reserveOnly);
// What to write into the page for an inserted file.
CString MakeFileReference(const CString& sourcePath, const CString& pageAddress, bool reserveOnly);
void GetLocalDraftFolders(FileStateManager& manager, CString& draftFolder, CString& siteRoot);
// ext with its leading dot.
bool IsExtensionUsedByDrafts(const CString& ext);
// The site's server folder as an address; the password is never shown.
CString GetSiteRootForDebugging(const CRemoteAccess& access);
// Gives a new page its address: takes the server lock of the new address
// and moves draft, design note and lock marker. Throws FSMException code
// 4 on a conflict or a refused lock (nothing moved), 7 when a move fails.
CString PlaceNewPage(const CString& oldAddress, const CString& newAddress, bool allowServerFile);

// While a scope lives the shared setting "text only in non-templates"
// reads false to the page's scripts: a page saved under its new name keeps
// all its markup.
class SuppressTextOnlySetting {
 public:
  SuppressTextOnlySetting();
  ~SuppressTextOnlySetting();
  SuppressTextOnlySetting(const SuppressTextOnlySetting&) = delete;
  SuppressTextOnlySetting& operator=(const SuppressTextOnlySetting&) = delete;
};
bool IsTextOnlySettingSuppressed();
