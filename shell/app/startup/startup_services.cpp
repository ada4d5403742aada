/*
 * Answers start-up's questions with working defaults. The site check and the work-offline offer
 * first consult a process-wide table of function slots, which is read afresh on each call, so an
 * owner may install its function at any time before the question is asked. The other answers come
 * from a message box, the working-online switch and the security preferences.
 */
#include "shell/app/startup/startup_services.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/startup/startup_site_neighbours.h"
#include "shell/dialogs/password/login_password.h"

StartupSiteNeighbours& GetStartupSiteNeighbours() {
  static StartupSiteNeighbours neighbours;
  return neighbours;
}

bool StartupServices::ValidateSite(int index) {
  if (auto validate = GetStartupSiteNeighbours().validateSite) return validate(index);
  const CSiteInfo* site = CSites::Get().GetAt(index);
  return site != nullptr && site->GetConnectionState() != kSiteSwitchedOff;
}

void StartupServices::CheckWorkOnline() {
  if (auto check = GetStartupSiteNeighbours().checkWorkOnline) check();
}

bool StartupServices::AskConnectAfterFailure(const CString& text) {
  // Any result other than IDNO, not just IDYES, means that connecting goes on.
  return AppMessageBox(nullptr, text, MB_YESNO | MB_ICONSTOP, 0) != IDNO;
}

bool StartupServices::IsWorkingOnline() { return ::IsWorkingOnline(); }

bool StartupServices::AcceptStartupPassword(CString& password) {
  const SecurityPrefs& security = GetPrefsModel().security;
  return GetStartupPassword(password, security.hashedPassword, security.alwaysPrompt != 0);
}

StartupServices& DefaultStartupServices() {
  static StartupServices services;
  return services;
}
