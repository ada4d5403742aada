// What the update-links dialog asks of the manager about moved files.
#include <vector>

#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"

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
