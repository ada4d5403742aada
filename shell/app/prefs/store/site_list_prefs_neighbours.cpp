/*
 * Answers the preferences model from the shared site list, CSites. Spacer pictures and counts are
 * read from it directly, while loading and saving for the migration pass through a replaceable
 * SiteListRegistry. The Office value is held in the object between PrepareOfficePage and
 * ApplyOfficePage, so both must be called on the same object, with the product key switched
 * between them.
 */
#include "shell/app/prefs/store/site_list_prefs_neighbours.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "shell/app/prefs/store/office_page_settings.h"

namespace {

// Not owned: whoever sets a registry must keep it alive until it is reset to null.
SiteListRegistry* currentRegistry = nullptr;

// A local root ends with a backslash, so "C:\site\" does not hold
// "C:\site2\page.htm".
CSiteInfo* SiteHoldingLocalPath(const CString& path) {
  const CSites& sites = CSites::Get();
  for (int index = 0; index < sites.GetCount(); ++index) {
    CSiteInfo* site = sites.GetAt(index);
    const CString& root = site ? site->m_LocalDirectory : CString();
    // An empty root would be a prefix of every path, and a root longer than the path cannot hold
    // it. A null site also arrives here as an empty root.
    if (root.IsEmpty() || root.GetLength() > path.GetLength()) continue;
    // Case is ignored and the first match in list order wins.
    if (path.Left(root.GetLength()).CompareNoCase(root) == 0) return site;
  }
  return nullptr;
}

}  // namespace

void SiteListRegistry::LoadConverted(bool firstVersion) {
  CSites& sites = CSites::Get();
  // Records are converted only when the load reports success.
  if (sites.LoadFromRegistry()) sites.MigrateFromPreviousVersion(firstVersion);
}

// Mode 0 rewrites every record, so nothing read from the older key is lost.
void SiteListRegistry::Save() { CSites::Get().SaveToRegistry(0, false); }

void SetSiteListRegistry(SiteListRegistry* registry) { currentRegistry = registry; }

SiteListRegistry& GetSiteListRegistry() {
  static SiteListRegistry nothingStored;
  return currentRegistry ? *currentRegistry : nothingStored;
}

bool SiteListPrefsNeighbours::HasSiteList() { return CSites::Get().GetCount() > 0; }

int SiteListPrefsNeighbours::SiteCount() { return CSites::Get().GetCount(); }

CString SiteListPrefsNeighbours::GetSiteSpacerImage(const CString& localPath) {
  const CSiteInfo* site = SiteHoldingLocalPath(localPath);
  return site ? site->m_SpacerFilePath : CString();
}

void SiteListPrefsNeighbours::SetSiteSpacerImage(int siteIndex, const CString& path) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  // Setting the same picture again leaves the site unmarked, so it causes no needless write.
  if (!site || site->m_SpacerFilePath == path) return;
  site->m_SpacerFilePath = path;
  site->m_Modified = true;
}

void SiteListPrefsNeighbours::ConvertOlderSiteList(bool unnumberedVersion) {
  GetSiteListRegistry().LoadConverted(unnumberedVersion);
}

void SiteListPrefsNeighbours::SaveSiteList() { GetSiteListRegistry().Save(); }

void SiteListPrefsNeighbours::ReleaseSiteList() { CSites::Get().ReleaseAll(); }

void SiteListPrefsNeighbours::PrepareOfficePage() { dropOfficeAction_ = ReadDropOfficeAction(); }

void SiteListPrefsNeighbours::ApplyOfficePage() {
  // Nothing read, nothing to carry over.
  if (dropOfficeAction_ < 0) return;
  WriteDropOfficeAction(dropOfficeAction_);
  // Back to the "nothing read" value, so a second call does not write again.
  dropOfficeAction_ = -1;
}
