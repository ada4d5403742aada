/*
 * Reads and writes the part of a site's stored profile that concerns its connection: the remote
 * access data, the disabled state and its message. If a start-up password exists and has not
 * unlocked the credentials, loading puts the site into a locked state and sets the stored state
 * aside, and saving writes that one back.
 */
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/startup_password.h"
#include "foundation/strings/string_tables.h"

void CSiteInfo::LoadConnectionRecord(int siteIndex, const CString& folder) {
  const CString section = SiteProfileSection(folder, siteIndex);
  // Comes before the test of m_CredentialsUnlocked below, which reads the object filled here.
  m_pRemoteAccess->LoadFromRegistry(siteIndex, folder);
  m_pRemoteAccess->m_SiteName = m_SiteName;
  const int stored = GetSiteProfileInt(section, u"Site Disabled State", kSiteEnabled);
  CString storedMessage;
  GetSiteProfileString(storedMessage, section, u"Site Disabled State Error Msg");
  // Both are required: an accepted password alone does not unlock a record whose credentials
  // stayed locked.
  const bool unlocked = AcceptedStartUpPassword() && m_pRemoteAccess->m_CredentialsUnlocked;
  if (HasStartUpPassword() && !unlocked) {
    m_ConnectionState = kSiteNeedsStartUpPassword;
    GetLocalizedString(m_ConnectionStateMessage, u"czSecurity/siteInfo/incorrectPassword");
    DisconnectChannel();
    CloseLocalChannel();
    // Without these copies a save while locked would replace the site's real state with the lock.
    m_SavedConnectionState = stored;
    m_SavedConnectionStateMessage = storedMessage;
  } else {
    m_ConnectionState = stored;
    m_ConnectionStateMessage = storedMessage;
  }
}

void CSiteInfo::SaveConnectionRecord(int siteIndex, const CString& folder) const {
  const CString section = SiteProfileSection(folder, siteIndex);
  m_pRemoteAccess->SaveToRegistry(siteIndex, folder);
  // The lock is this run's; the record keeps the state it was read with.
  const bool locked = m_ConnectionState == kSiteNeedsStartUpPassword;
  WriteSiteProfileInt(section, u"Site Disabled State", locked ? m_SavedConnectionState : m_ConnectionState);
  WriteSiteProfileString(section, u"Site Disabled State Error Msg",
                         locked ? m_SavedConnectionStateMessage : m_ConnectionStateMessage);
}
