// Cloaking from the file browser: only whole folders on disk, each in a
// site that cloaks or in none; the command turns the site window to the
// folder's site and keeps the rows selected across it.
#include <vector>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/cmd_target.h"
#include "platform/fs/file_ops.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

CString WithTrailingBackslash(CString path) {
  if (path.Right(1) != u"\\") path += u"\\";
  return path;
}

bool IsFolderOnDisk(const CString& path) {
  const DWORD attributes = ::GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder below its site's root with "/" separators, ending in "/".
CString SiteRelativeFolder(const CString& folder, const CSiteInfo& site) {
  CString relative = folder.Mid(WithTrailingBackslash(site.m_LocalDirectory).GetLength());
  relative.Replace(u'\\', u'/');
  return relative;
}

}  // namespace

CFileView::CloakState CFileView::SelectedFoldersCloakState(bool uncloaking) {
  CloakState state;
  std::vector<CString> paths;
  GetSelectedKeys(paths, false);
  if (paths.empty() || static_cast<int>(paths.size()) != Tree()->GetSelectedCount()) return state;
  CSites& sites = CSites::Get();
  for (const CString& path : paths) {
    if (path.Find(u'\\') < 0 || !IsFolderOnDisk(path)) return state;
    const CString folder = WithTrailingBackslash(path);
    const CSiteInfo* site = sites.FindSiteByLocalPath(folder);
    if (site ? !site->m_CloakingEnabled : uncloaking) return state;
    const bool cloaked = site && site->IsCloakedByFolder(SiteRelativeFolder(folder, *site));
    (cloaked ? state.cloaked : state.uncloaked)++;
  }
  state.eligible = true;
  return state;
}

void CFileView::OnUpdateCloak(CCmdUI* command) {
  const CloakState state = SelectedFoldersCloakState(false);
  command->Enable(state.eligible && state.uncloaked > 0);
}

void CFileView::OnUpdateUncloak(CCmdUI* command) {
  const CloakState state = SelectedFoldersCloakState(true);
  command->Enable(state.eligible && state.cloaked > 0);
}

int CFileView::CloakSelection() {
  if (TryDefineOrEditSite(kSiteOpCloaking)) return 0;
  return TurnToSitesOfSelectedFolders();
}

int CFileView::UncloakSelection() { return TurnToSitesOfSelectedFolders(); }

int CFileView::TurnToSitesOfSelectedFolders() {
  WaitCursorScope wait;
  std::vector<CString> folders;
  for (const FileViewSelectedRow& row : CountedSelection())
    if (!row.special && row.folder) folders.push_back(WithTrailingBackslash(row.path));
  SaveSelectedKeys(false);
  SiteWindowLink* link = CurrentSiteWindowLink();
  for (const CString& folder : folders) {
    // Turning to another site asks the site window, which takes its own
    // busy mark.
    const bool busy = link && link->IsOperationInProgress();
    if (busy) link->SetOperationInProgress(false);
    CSites::Get().SelectSiteForLocalPath(folder);
    if (busy) link->SetOperationInProgress(true);
  }
  // Marking the folder itself is the current site's, which there is not.
  RestoreSelectedKeys();
  return 0;
}

void CFileView::SetPathCloaked(const CString& path, int state) {
  auto exactRow = [this](const CString& key) {
    const int row = FindItemByKey(0, key);
    CString found;
    if (row >= 0) GetItemKey(row, found);
    return found == key ? row : -1;
  };
  const int plain = exactRow(path);
  const int prefixed = exactRow(kFileBrowserPrefix + path);
  std::vector<CString> expanded;
  GetExpandedKeys(expanded);
  SetItemCloaked(plain, state);
  SetItemCloaked(prefixed, state);
  SetExpandedKeys(expanded);
}
