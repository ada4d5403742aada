#include "server/connect/return_online.h"

#include "SiteFTP/definitions/site_list.h"
#include "server/admin/validation/site_validation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/startup/startup_services.h"

bool AcceptSiteLoginPassword() {
  CorvelApp* app = GetCorvelApp();
  if (!app || app->startupPasswordAccepted) return true;
  CString password;
  app->startupPasswordAccepted = app->Startup().AcceptStartupPassword(password);
  return app->startupPasswordAccepted != FALSE;
}

void RetestSites() {
  CSites& sites = CSites::Get();
  // A site switched off stays so; the others log in to their servers.
  for (int index = 0; index < sites.GetCount(); ++index) ValidateSite(index, false, false, true);
}
