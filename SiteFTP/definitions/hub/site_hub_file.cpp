/*
 * Decides the name of a site's shared-settings file and builds its local path and URL.
 * FindHubFileName asks the server, then the local copy if the server is unavailable, then looks
 * for the older name. The getters run it when no real name is held yet and afterwards reuse the
 * stored one.
 */
#include "SiteFTP/definitions/addresses/plain_name.h"
#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_info.h"

namespace {

constexpr char16_t kHubPrefix[] = u"qlhub";
constexpr char16_t kHubSuffix[] = u".qsi";
constexpr char16_t kOlderHubName[] = u"quillory.xml";
// Stands for "nothing found". The getters treat it like an empty name, so the search is repeated
// on each use until a file turns up.
constexpr char16_t kNoHubName[] = u"no_hub.qsi";

// The first plain settings-file name in the folder, in location, else
// empty.
CString FindHubIn(SiteManagerAccess& access, const CString& folder, int location) {
  CString name;
  if (!access.FindFileByPrefix(folder, CString(kHubPrefix), CString(kHubSuffix), name, location)) return CString();
  // The name is later joined to a local folder and a URL, so one such as "../qlhub.qsi" counts as
  // not found.
  return IsPlainFileName(name) ? name : CString();
}

bool OlderHubExists(SiteManagerAccess& access, const CString& folder) {
  try {
    return access.ItemExists(folder + kOlderHubName, kSiteLocationLive);
  } catch (const SiteManagerFailure& failure) {
    if (failure.code == kSiteManagerNotFound) return false;
    throw;
  }
}

}  // namespace

void CSiteInfo::FindHubFileName() {
  SiteManagerAccess* access = GetSiteManagerAccess();
  if (!access) return;
  // Held in a variable so that the scope spans all the lookups and closes on a throw as well.
  const auto scope = access->OpenLocationCacheScope();
  const CString folder = m_RootURL + u"_qv/";
  CString found;
  try {
    try {
      found = FindHubIn(*access, folder, kSiteLocationLive);
    } catch (const SiteManagerFailure& failure) {
      // An unreachable server: the local copy answers, without a further
      // fallback.
      if (failure.code != kSiteManagerSiteNotAvailable) throw;
      // A failure thrown here leaves the inner handler and meets the outer catch, so a missing
      // local folder also ends as "not found".
      found = FindHubIn(*access, folder, kSiteLocationLocal);
    }
  } catch (const SiteManagerFailure& failure) {
    if (failure.code != kSiteManagerNotFound) throw;
  }
  if (found.IsEmpty()) found = OlderHubExists(*access, folder) ? kOlderHubName : kNoHubName;
  // Assigned last: a failure that passes on leaves the earlier name in place.
  m_HubFileName = found;
}

void CSiteInfo::GetHubFileLocalPath(CString& path) {
  if (m_HubFileName.IsEmpty() || m_HubFileName == kNoHubName) FindHubFileName();
  path = m_LocalDirectory + u"_qv\\" + m_HubFileName;
}

void CSiteInfo::GetHubFileURL(CString& url) {
  if (m_HubFileName.IsEmpty() || m_HubFileName == kNoHubName) FindHubFileName();
  url = m_RootURL + u"_qv/" + m_HubFileName;
}
