/*
 * Hands out the installed key manager services, or one shared default object while none is
 * installed; the installed object is not owned and must outlive its use.
 */
#include "server/admin/key_manager_services.h"

namespace {

AdminKeyManagerServices* installedKeyManagerServices = nullptr;

}  // namespace

AdminKeyManagerServices& GetAdminKeyManagerServices() {
  static AdminKeyManagerServices none;
  return installedKeyManagerServices ? *installedKeyManagerServices : none;
}

void SetAdminKeyManagerServices(AdminKeyManagerServices* services) { installedKeyManagerServices = services; }
