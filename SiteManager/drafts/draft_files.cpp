/*
 * Removes one draft file by the route its state calls for, and lists the files under a folder as
 * addresses. New and draft files go through workflow events; others are deleted directly, and when
 * a base folder is given and the address has a local path, only inside that folder. LiesInside
 * makes that check on normalized paths.
 */
#include "SiteManager/drafts/draft_files.h"

#include <filesystem>
#include <string>

#include "SiteFTP/transfer/file_iterator.h"
#include "SiteManager/handlers/page_workflow_services.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"

namespace {

namespace fs = std::filesystem;

// Works on the text alone, so ".." is resolved even when the file does not exist.
fs::path NormalNative(const CString& path) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kLexical, native) != 0) return fs::path();
  return fs::path(native).lexically_normal();
}

// Folder names compared whole: "AssetsTempX" is not inside "AssetsTemp",
// nor is "AssetsTemp/../page.htm".
bool LiesInside(const CString& path, const CString& folder) {
  const fs::path file = NormalNative(path);
  const fs::path base = NormalNative(folder);
  if (file.empty() || base.empty()) return false;
  auto filePart = file.begin();
  for (const fs::path& part : base) {
    // A folder written with a trailing slash ends in an empty part, which must not be matched
    // against a file name.
    if (part.empty()) continue;
    while (filePart != file.end() && filePart->empty()) ++filePart;
    if (filePart == file.end()) return false;
    if (CString(pl::FromUtf8(part.string())).CompareNoCase(CString(pl::FromUtf8(filePart->string()))) != 0)
      return false;
    ++filePart;
  }
  // Something must remain after the folder's parts, so the folder does not lie inside itself.
  return filePart != file.end();
}

void DeleteFromLocal(const CString& address) {
  try {
    CZSiteManager::GetInstance().DeleteItem(address, kLocationLocal, true);
  } catch (const CZSiteManagerException&) {
    // A file already gone needs no discarding.
  }
}

}  // namespace

void DiscardDraftFile(const CString& baseFolder, const CString& address) {
  const int state = GetFileState(address, false);
  CString path;
  if (state == kStateNew) {
    FileStateManager::ProcessEventForURL(kEventDelete, address, nullptr);
  } else if (state == kStateDraft) {
    FileStateManager::ProcessEventForURL(kEventRevert, address, nullptr);
  } else if (baseFolder.IsEmpty()) {
    DeleteFromLocal(address);
  } else if (FileURLToLocalPath(address, path)) {
    // A path outside the base folder is left on disk without any error.
    if (LiesInside(path, baseFolder)) DeleteFileW(path);
  } else {
    DeleteFromLocal(address);
  }
  // Reached on every branch, even when nothing was deleted.
  GetPageWorkflowServices().ForgetPageImages(address);
}

// Appends to files without clearing it; an address with no local path adds nothing.
void ListFilesUnderFolder(const CString& folderAddress, CStringArray& files) {
  CString folder;
  if (!FileURLToLocalPath(folderAddress, folder)) return;
  FileIterator walk;
  walk.Start(folder);
  CString path;
  while (walk.Next(path)) {
    CString address;
    if (LocalPathToFileAddress(path, address)) files.Add(address);
  }
}
