/*
 * Supplies the administration dialog's pages as small factory functions that share one signature,
 * so the dialog can create them without knowing their classes. RegisterAdministrationPages puts
 * them into the dialog's factory list, and the dialog later calls each with its window, the site
 * index and its settings copy. Each factory passes on just the arguments its page's constructor
 * takes.
 */
#include "server/admin/dialog/administration_pages.h"

#include "server/admin/dialog/administration_dialog.h"
#include "server/admin/site_pages/administration_page.h"
#include "server/admin/site_pages/compatibility_page.h"
#include "server/admin/site_pages/draft_defaults_page.h"
#include "server/admin/site_pages/publishing_server_page.h"
#include "server/admin/site_pages/rollback_page.h"
#include "server/admin/site_pages/web_server_page.h"
#include "server/admin/users/users_page.h"

namespace {

AdminListPage* MakeUsersPage(CWnd*, int siteIndex, CZAdminSettings* settings) {
  return new AdminPage_Users_Dynamic(siteIndex, settings);
}

AdminListPage* MakeAdministrationPage(CWnd* parent, int siteIndex, CZAdminSettings* settings) {
  return new AdminPage_Administration(parent, siteIndex, settings);
}

AdminListPage* MakePublishingServerPage(CWnd*, int siteIndex, CZAdminSettings* settings) {
  return new AdminPage_UserModel(siteIndex, settings);
}

AdminListPage* MakeWebServerPage(CWnd*, int siteIndex, CZAdminSettings* settings) {
  return new AdminPage_WebServer(siteIndex, settings);
}

AdminListPage* MakeRollbackPage(CWnd*, int, CZAdminSettings* settings) { return new AdminPage_Rollback(settings); }

AdminListPage* MakeDraftDefaultsPage(CWnd*, int siteIndex, CZAdminSettings* settings) {
  return new AdminPage_DraftDefaults(siteIndex, settings);
}

AdminListPage* MakeCompatibilityPage(CWnd*, int siteIndex, CZAdminSettings* settings) {
  return new AdminPage_Compatibility(siteIndex, settings);
}

}  // namespace

void RegisterAdministrationPages() {
  // A second call would otherwise add every page twice. The test is on the whole list, so a
  // factory registered earlier by other code also keeps these pages out.
  if (!AdminPageFactories().empty()) return;
  // The order here becomes the order of the rows. The administration page must stay second,
  // because the dialog selects row 1 when a password is to be set.
  for (AdminPageFactory factory :
       {&MakeUsersPage, &MakeAdministrationPage, &MakePublishingServerPage, &MakeWebServerPage, &MakeRollbackPage,
        &MakeDraftDefaultsPage, &MakeCompatibilityPage})
    RegisterAdminPageFactory(factory);
}
