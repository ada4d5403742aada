#include <algorithm>
#include <cctype>

#include "SiteFTP/transfer/dependent_files.h"
#include "SiteManager/locations/location_base.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/locations/location_live.h"
#include "SiteManager/locations/location_local.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/files/site_file_endings.h"

using QVVerIR::URI;
using namespace location_call;

namespace {

// The dependent link as an address inside the site, or nothing.
bool ResolveCandidate(std::string link, const URI& page, const URI& siteRoot, bool caseSensitive, URI& out) {
  URI parsed(link);
  // Written out again the disguise would be gone: refused while it shows.
  if (parsed.HasDisguisedSegment()) return false;
  // A backslash separates in a link, as browsers read it; written out it
  // would come back as an escape, which no site serves.
  std::string path = parsed.GetPath();
  std::replace(path.begin(), path.end(), '\\', '/');
  parsed.SetPath(path);
  parsed.SetQuery("");
  parsed.SetFragment("");
  link = parsed.ToString();
  if (link.empty() || link.front() == '#' || link.back() == '/' ||
      (link.size() > 1 && link.front() == '@' && link.back() == '@')) {
    return false;
  }
  URI candidate(link);
  if (EndsWithTemplateExtension(Text(link)) && !EndsWithTemplateExtension(Text(page.GetPath()))) {
    URI rooted(link.front() == '/' ? link.substr(1) : link);
    if (rooted.IsRelative() && !rooted.MakeAbsoluteURI(siteRoot)) return false;
    candidate = rooted;
  } else if (candidate.IsRelative() && !candidate.MakeAbsoluteURI(page)) {
    return false;
  }
  if (candidate.IsOfType("file") && !siteRoot.IsOfType("file")) return false;
  if (candidate.GetRelation(siteRoot, !caseSensitive) != 1) return false;
  // Passed on in its clean form, so the visited list and both sides see one
  // spelling of the item.
  candidate.SetPath(URI::SitePath(candidate.GetPath()).value_or(std::string()));
  out = candidate;
  return true;
}

}  // namespace

std::unique_ptr<CZLocationBase> CZLocationBase::MakeLocation(CSiteInfo* site, int kind) {
  if (!site) return nullptr;
  if (kind == kLocationLive) return std::make_unique<CZLocationLive>(site);
  if (kind == kLocationLocal) return std::make_unique<CZLocationLocal>(site);
  return nullptr;
}

int CZLocationBase::FetchWithDependents(const CString& address, CZLocationBase& target, CZFileGroup& group,
                                        bool useBrowserCache, std::vector<CString>& visited) {
  if (std::find(visited.begin(), visited.end(), address) != visited.end()) return 0;
  visited.push_back(address);
  if (Fetch(address, group.main, useBrowserCache) == 0) return 0;

  const URI siteRoot = FolderURI(site_ ? site_->GetRootURL() : CString());
  URI page(Utf8(address));
  page.SetAuthority(siteRoot.GetAuthority());
  DependentFilesMgr collector(group.main.localFile);
  collector.CollectDependents();
  for (const CString& link : collector.Dependents()) {
    URI candidate;
    if (!ResolveCandidate(Utf8(link), page, siteRoot, site_ && site_->m_pRemoteAccess->m_CaseSensitive, candidate))
      continue;
    const CString candidateAddress = Text(candidate.ToString());
    if (!target.NeedsDependent(candidateAddress, *this)) continue;
    CZFileGroup found;
    try {
      if (!FetchWithDependents(candidateAddress, target, found, true, visited)) continue;
    } catch (const CZSiteManagerException&) {
      continue;  // a dependent that cannot be had is left behind
    }
    group.dependents.push_back(found.main);
    group.dependents.insert(group.dependents.end(), found.dependents.begin(), found.dependents.end());
  }
  return 1;
}
