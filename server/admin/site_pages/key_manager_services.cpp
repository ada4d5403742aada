/*
 * Keeps the one slot for installed key manager services, with a shared base object as the fallback
 * answer.
 */
#include "server/admin/site_pages/key_manager_services.h"

template <>
ClientSlot<AdminKeyManagerServices>& InstalledSlot<AdminKeyManagerServices>() {
  static ClientSlot<AdminKeyManagerServices> slot;
  return slot;
}

AdminKeyManagerServices& GetAdminKeyManagerServices() {
  static AdminKeyManagerServices none;
  return InstalledSlot<AdminKeyManagerServices>().Get(none);
}
