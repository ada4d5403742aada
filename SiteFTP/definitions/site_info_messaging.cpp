/*
 * Gives a site its shared settings, the access object for message traffic and the message manager
 * built from both. GetMessageManager does not load settings itself: it returns null until
 * GetAdminSettings or SetAdminSettings has filled m_pAdminSettings. Settings and manager belong to
 * the site, so a raw pointer handed out here ends when its object is replaced.
 */
#include <exception>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

namespace {

constexpr char16_t kMessagingFolder[] = u"_qv/ql3beta/messaging/";
constexpr char16_t kMetaDataFolder[] = u"_qv/ql3beta/WIPMetaData/";
// Whose mailbox the administration tool uses when neither the user nor the
// settings name one.
constexpr char16_t kAdministrationMailbox[] = u"site-administrator@quillory.invalid";

}  // namespace

// A failed load is not remembered: the loader is asked again on the next call, and once it
// succeeds the cached object is returned.
SiteSharedSettings* CSiteInfo::GetAdminSettings() {
  if (!m_pAdminSettings) {
    AdminSettingsLoader* loader = GetAdminSettingsLoader();
    if (loader) m_pAdminSettings = loader->Load(m_RootURL);
  }
  return m_pAdminSettings.get();
}

// An existing manager is told the new page name instead of being rebuilt. Null leaves the current
// settings in place.
void CSiteInfo::SetAdminSettings(std::unique_ptr<SiteSharedSettings> settings) {
  if (!settings) return;
  m_pAdminSettings = std::move(settings);
  if (m_pMessageManager) m_pMessageManager->SetGuardPageName(m_pAdminSettings->GetGuardPageName());
}

bool CSiteInfo::GetAdminSettingsFlag() {
  const SiteSharedSettings* settings = GetAdminSettings();
  return settings && settings->GetSecondFlag();
}

// Failures, including a std::exception thrown by the store, come back as null, so callers have one
// thing to test.
std::unique_ptr<SiteMessagingAccess> CSiteInfo::CreateMessagingIO(CSiteInfo* site, bool passThrough) {
  if (!site || site->m_ConnectionState != kSiteEnabled || !IsWorkingOnline()) return nullptr;
  MessageStore* store = GetMessageStore();
  if (!store) return nullptr;
  try {
    // The root folder on the server, without the login: the channel holds
    // that, and addresses travel into logs.
    QVVerIR::URI root = site->m_RemoteAccess.RemoteRootURI();
    root.SetUser("");
    root.SetPassword("");
    const CString remoteRoot(pl::FromUtf8(root.ToString()));
    std::string native;
    if (pl::ToNative(site->m_LocalDirectory.View(), pl::PathLookup::kExisting, native) != 0) return nullptr;
    if (!native.ends_with('/')) native += '/';
    const CString localRoot(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(native).ToString()));
    return store->CreateMessagingIO(*site, remoteRoot, CString(), localRoot, passThrough);
  } catch (const std::exception&) {
    return nullptr;
  }
}

SiteMessageManager* CSiteInfo::GetMessageManager(bool recreate) {
  // The old manager goes first, so if a later check fails the site is left without one and the
  // next call tries again.
  if (recreate) m_pMessageManager.reset();
  if (m_pMessageManager) return m_pMessageManager.get();
  if (m_LocalDirectory.IsEmpty() || !m_pAdminSettings) return nullptr;
  CString userId = m_EmailAddress;
  // The user's own address wins. Without one, just an administration launch may go on, first as
  // the settings' administrator and then as the fixed mailbox.
  if (userId.IsEmpty() && IsAdministrationLaunch()) {
    userId = m_pAdminSettings->GetAdministratorEmail();
    if (userId.IsEmpty()) userId = kAdministrationMailbox;
  }
  if (userId.IsEmpty() || m_GroupName.IsEmpty()) return nullptr;
  // Needed for this call only: DetectNamingScheme borrows it, and it is destroyed on return.
  std::unique_ptr<SiteMessagingAccess> io = CreateMessagingIO(this, false);
  MessageStore* store = GetMessageStore();
  if (!io || !store) return nullptr;
  std::unique_ptr<SiteMessageManager> manager =
      store->CreateManager(CString(kMessagingFolder), CString(kMetaDataFolder), m_pAdminSettings->GetGuardPageName(),
                           !m_RemoteAccess.m_UseDefaultPermissions);
  if (!manager) return nullptr;
  manager->DetectNamingScheme(*io);
  manager->AddFolder(manager->GetListFolder());
  manager->AddFolder(manager->GetMailboxFolder(userId));
  // Stored last, so m_pMessageManager does not hold a manager that still lacks its two folders.
  m_pMessageManager = std::move(manager);
  return m_pMessageManager.get();
}
