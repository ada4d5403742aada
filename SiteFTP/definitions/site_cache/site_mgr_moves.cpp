// What the update-links dialog asks of the manager about moved files.
#include <vector>

#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/steps/local_replace.h"

void SiteMgr::ResolveMoves(const CStringArray& oldPaths, const CStringArray& newPaths, CStringArray& movedOld,
                           CStringArray& movedNew) {
  CStringArray expandedOld;
  CStringArray expandedNew;
  ExpandMovedFolders(oldPaths, newPaths, expandedOld, expandedNew);
  for (INT_PTR i = 0; i < expandedOld.GetSize() && i < expandedNew.GetSize(); ++i) {
    CString oldSitePath;
    if (!LocalPathToSitePath(expandedOld[i], oldSitePath)) continue;
    if (m_Complete && !FindFile(oldSitePath)) continue;
    CString newSitePath;
    if (HasKnownScheme(expandedNew[i])) {
      newSitePath = expandedNew[i];
    } else if (!LocalPathToSitePath(expandedNew[i], newSitePath)) {
      continue;
    }
    movedOld.Add(oldSitePath);
    movedNew.Add(newSitePath);
  }
}

void SiteMgr::RefreshIncomingLinks(const std::vector<SiteFile*>& nodes) {
  std::vector<SiteFile*> sources;
  for (const SiteFile* node : nodes) {
    if (!node) continue;
    for (const SiteLink* link : node->Incoming()) {
      SiteFile* source = link->GetSource();
      if (!source) continue;
      bool listed = false;
      for (const SiteFile* seen : sources) listed = listed || seen == source;
      if (!listed) sources.push_back(source);
    }
  }
  UpdateFiles(sources);
}

void SiteMgr::PrepareForWriting(const std::vector<SiteFile*>& nodes) {
  CSiteInfo* site = GetSite();
  if (!site || !site->m_RemoteAccess.m_EnableCheckInOut || !site->IsRemoteDefined()) return;
  for (const SiteFile* node : nodes) {
    const CString local = node->GetLocalPath();
    // A writable file may hold the user's own changes: it is ready as it is.
    if (local.IsEmpty() || !IsLocalFileReadOnly(local)) continue;
    // The documents open in the editor keep what they show: the links are
    // changed in them as they stand.
    site->CheckOutFile(local, false, false);
  }
}
