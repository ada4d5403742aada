/*
 * Makes the administration pages through small factory functions and registers these once, in the
 * order listed. The factories share one signature so that they fit one list, and each passes on
 * just the arguments its page takes. A page is made with new and no pointer to it is kept here.
 */
#include "server/admin/administration_pages.h"

#include "server/admin/administration_dialog.h"
#include "server/admin/administration_page.h"
#include "server/admin/compatibility_page.h"
#include "server/admin/draft_defaults_page.h"
#include "server/admin/publishing_server_page.h"
#include "server/admin/rollback_page.h"
#include "server/admin/users_page.h"
#include "server/admin/web_server_page.h"

namespace {

AdminListPage* MakeUsersPage(CWnd*, int siteIndex, CZAdminSettings* settings) {
  return new AdminPage_Users_Dynamic(siteIndex, settings);
}

// The one factory here whose page takes the parent window.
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

// A single factory already in the list stops the whole registration. That keeps a repeated call
// from adding the pages twice, and means this must run before anything else registers a page.
void RegisterAdministrationPages() {
  if (!AdminPageFactories().empty()) return;
  for (AdminPageFactory factory :
       {&MakeUsersPage, &MakeAdministrationPage, &MakePublishingServerPage, &MakeWebServerPage, &MakeRollbackPage,
        &MakeDraftDefaultsPage, &MakeCompatibilityPage})
    RegisterAdminPageFactory(factory);
}
