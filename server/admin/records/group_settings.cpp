/*
 * Keeps a role's editable folders and home page in two forms, as stored and with placeholders
 * filled in from the site that site_root_url leads to. Expansion happens when SetHomePage or
 * ExpandEditableFolders is called, not on reading, so the address must be set first and later
 * changes to the site need another call. Both calls also renew the role's serial.
 */
#include "server/admin/records/group_settings.h"

#include <atomic>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"

namespace {

std::atomic<unsigned> nextSerial{1};

const std::vector<CString>& WholeSite() {
  static const std::vector<CString> root{CString(u"/")};
  return root;
}

void ReplaceWhenSet(CString& text, const char16_t* placeholder, const CString& value) {
  if (!value.IsEmpty()) text.Replace(placeholder, value);
}

}  // namespace

CZGroupSettings::RoleSerial::RoleSerial() : value(nextSerial++) {}

// Takes a new number instead of the other's, so a role assigned over another is seen as changed.
CZGroupSettings::RoleSerial& CZGroupSettings::RoleSerial::operator=(const RoleSerial&) {
  value = nextSerial++;
  return *this;
}

CZGroupSettings::CZGroupSettings(bool withDefaultRule) {
  if (withDefaultRule)
    dependent_file_rules.push_back(
        std::make_unique<DepFileRule>(u".css", u"/css/", kPlaceInSpecificFolder, false, kDepFileCustom));
}

void CZGroupSettings::SetHomePage(const CString& text) {
  group_home_page = text;
  expanded_home_page = ExpandPlaceholders(text);
  Touch();
}

CString CZGroupSettings::ExpandPlaceholders(const CString& text) const {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(site_root_url);
  if (!site) return text;
  CString mailbox = site->m_EmailAddress;
  const int at = mailbox.Find(u'@');
  if (at >= 0) mailbox = mailbox.Left(at);
  CString expanded = text;
  ReplaceWhenSet(expanded, u"@@username@@", site->m_RemoteAccess.m_User);
  ReplaceWhenSet(expanded, u"@@email@@", mailbox);
  return expanded;
}

void CZGroupSettings::ExpandEditableFolders() {
  expanded_edit_folders.clear();
  for (const CString& folder : group_edit_access_list) expanded_edit_folders.push_back(ExpandPlaceholders(folder));
  Touch();
}

const std::vector<CString>& CZGroupSettings::GetEditableFolders(bool expanded) const {
  if (group_full_edit_access) return WholeSite();
  return expanded ? expanded_edit_folders : group_edit_access_list;
}
