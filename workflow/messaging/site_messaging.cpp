/*
 * Gives the workflow code typed access to a site's message manager, its access object and its
 * lookup by address, with null where the site offers none.
 */
#include "workflow/messaging/site_messaging.h"

#include "SiteManager/site_manager.h"
#include "workflow/messaging/message_reader.h"

QVMessageManager* SiteMessageManagerOf(CSiteInfo& site) {
  return dynamic_cast<QVMessageManager*>(site.GetMessageManager(false));
}

std::unique_ptr<QVMessagingIO> OpenSiteMessaging(CSiteInfo& site, bool administratorMode) {
  std::unique_ptr<SiteMessagingAccess> access = CSiteInfo::CreateMessagingIO(&site, administratorMode);
  auto* io = dynamic_cast<QVMessagingIO*>(access.get());
  if (!io) return nullptr;
  // Ownership passes on only after the cast succeeded; on failure access still frees the object.
  access.release();
  return std::unique_ptr<QVMessagingIO>(io);
}

CSiteInfo* SiteServing(const CString& address, int* index) {
  if (address.IsEmpty()) return nullptr;
  return CZSiteManager::GetInstance().GetSiteForURL(address, index);
}

bool IsDraftMetadataKey(const QVMessageManager& manager, const CString& key) {
  const CString root = manager.GetWIPRoot();
  // A key equal to the folder itself fails on length; one with a name after it, such as w.qsi,
  // goes on to the name check.
  if (root.IsEmpty() || key.GetLength() <= root.GetLength() || key.Left(root.GetLength()) != root) return false;
  return IsMessageFileName(key.Mid(root.GetLength()));
}
