#include "server/admin/site_pages/key_manager_services.h"

namespace {

AdminKeyManagerServices* installedKeyManagerServices = nullptr;

}  // namespace

AdminKeyManagerServices& GetAdminKeyManagerServices() {
  static AdminKeyManagerServices none;
  return installedKeyManagerServices ? *installedKeyManagerServices : none;
}

void SetAdminKeyManagerServices(AdminKeyManagerServices* services) { installedKeyManagerServices = services; }
