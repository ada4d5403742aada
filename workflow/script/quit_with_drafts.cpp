#include "workflow/script/quit_with_drafts.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// The yes/no notice the user may switch off.
constexpr UINT kQuitReminderTemplate = 604;

bool RemindedOfDraftsAndGoesOn() {
  CString title;
  CString text;
  CString yes;
  CString no;
  GetLocalizedString(title, u"workspace/confirm quit open drafts/title");
  GetLocalizedString(text, u"workspace/confirm quit open drafts");
  GetLocalizedString(yes, u"workspace/confirm quit open drafts/yes");
  GetLocalizedString(no, u"workspace/confirm quit open drafts/no");
  CorvelYesNoWarningDialog reminder(title, text, yes, no, kQuitReminderTemplate, nullptr, TRUE);
  return reminder.DoModal() != IDNO;
}

}  // namespace

int ConfirmQuitWithOpenDrafts() {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CZFolderList drafts;
  sites.ListAllDrafts(drafts);
  if (!drafts.empty() && !RemindedOfDraftsAndGoesOn()) return 0;
  // The program's own active window: the desktop's front window may be
  // another program's.
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  int answer = 1;
  CSites& list = CSites::Get();
  for (int i = 0; i < list.GetCount(); ++i) {
    CSiteInfo* site = list.GetAt(i);
    if (!site || !site->m_IsTemporary || !workspace) continue;
    CZFolderList pages;
    CZSiteManager::ListSiteDrafts(site, pages);
    for (const CZSubmittedFile& page : pages) {
      // Each page is shown in turn, so the user sees what the save
      // question is about; once one close is cancelled none is tried. A
      // draft link brings the editing view forward, points the page-state
      // machine at the page and queues the edit state for idle time.
      workspace->OpenLink(u"draft:" + page.url);
      workspace->UpdateUI(false, false);
      if (answer == 1 && workspace->ProcessEvent(ws_event::kClose) == 0) answer = 0;
    }
  }
  return answer;
}
