/*
 * Classifies site definitions into row kinds and derives from a kind, plus a few facts about the
 * selection, which buttons apply. BuildSiteListSignature joins names, roles, managed marks and
 * server addresses into one text, so two results can be compared to detect a change. The functions
 * keep no state of their own.
 */
#include "server/connect/sites/site_list_rows.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "server/connect/sites/site_list_servers.h"

SiteRowKind SiteKind(const CSiteInfo& site) {
  // The order decides: a temporary site is a direct-edit site even if it also uses a publishing
  // server.
  if (site.m_IsTemporary) return SiteRowKind::DirectEditSite;
  if (site.UsesPublishingServer()) return SiteRowKind::ManagedSite;
  if (site.m_Controlled != 0) return SiteRowKind::ControlledSite;
  return SiteRowKind::OrdinarySite;
}

// Relies on the enum order: the site kinds 0 to 3 come before ServerRow and NoRow.
bool IsSiteKind(SiteRowKind kind) { return kind <= SiteRowKind::DirectEditSite; }

bool IsListedSite(const CSiteInfo& site) { return !site.m_IsTemporary && site.m_RootURL != u"http://"; }

CString StripServiceSuffix(const CString& address) {
  const CString suffix(u"/ckm");
  if (address.GetLength() >= suffix.GetLength() && address.Right(suffix.GetLength()) == suffix)
    return address.Left(address.GetLength() - suffix.GetLength());
  return address;
}

CString BuildSiteListSignature(CSites& sites, const SiteListServers* servers) {
  CString signature;
  for (int i = 0; i < sites.GetCount(); ++i) {
    const CSiteInfo* site = sites.GetAt(i);
    // Unlike IsListedSite, this keeps temporary sites, so their coming and going changes the
    // signature.
    if (!site || site->m_RootURL == u"http://") continue;
    signature += site->m_SiteName;
    if (const CZGroupSettings* role = GetSiteGroupSettings(i)) signature += role->GetName();
    if (site->UsesPublishingServer()) signature += u"-admined-";
  }
  if (servers)
    for (int i = 0; i < servers->GetCount(); ++i) signature += servers->GetAt(i)->GetAddress();
  return signature;
}

SiteListButtons ButtonsFor(const SiteRowSelection& selection) {
  SiteListButtons buttons;
  const SiteRowKind kind = selection.kind;
  const bool site = IsSiteKind(kind);
  if (site) buttons.offersEnable = selection.connectionState != 0;
  if (kind == SiteRowKind::ServerRow) buttons.offersEnable = !selection.serverEnabled;
  const bool ownSite = kind == SiteRowKind::OrdinarySite || kind == SiteRowKind::ControlledSite;
  buttons.enableDisable = kind != SiteRowKind::NoRow;
  buttons.rename = ownSite;
  buttons.edit = ownSite;
  // A managed site can be removed only once its server is gone from the list.
  buttons.remove = ownSite || (kind == SiteRowKind::ManagedSite && !selection.serverListed);
  buttons.administer = site && selection.canAdminister;
  buttons.exportKey = ownSite;
  // Must come last, as it overrides values set above. Remove and administer keep what was computed
  // for them.
  if (site && selection.connectionState == kSiteLockedByStartUpPassword) {
    buttons.exportKey = false;
    buttons.enableDisable = false;
    buttons.newSite = false;
    buttons.rename = false;
    buttons.edit = false;
    buttons.import = false;
  }
  return buttons;
}
