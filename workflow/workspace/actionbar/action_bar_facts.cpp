/*
 * Answers the action bar's questions by asking the window's workspace, the site manager, the
 * page's design notes and the profile. The constructor settles the page's address and its site
 * once, and the later calls work from these two. Workspace state, event rights, lock and active
 * document are read afresh at each call. Where a source is absent, the methods give a neutral
 * answer such as false or an empty string, so the text builder needs no null checks.
 */
#include "workflow/workspace/actionbar/action_bar_facts.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "platform/reg/profile.h"
#include "server/admin/records/group_settings.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// Null when the workspace has no frame, or when the active document is missing or of another
// class: dynamic_cast gives null for both.
CorvelDoc* BarFrameDocument(WorkspaceManager& workspace) {
  CZCorvelFrame* frame = workspace.Frame();
  return frame ? dynamic_cast<CorvelDoc*>(frame->GetActiveDocument()) : nullptr;
}

}  // namespace

// Without a page-state machine the address stays empty, and the site is then looked up for that
// empty address.
WorkspaceActionBarFacts::WorkspaceActionBarFacts(WorkspaceManager& workspace) : workspace_(workspace) {
  if (FileStateManager* machine = workspace.PageStateMachine()) address_ = machine->GetURL(false, false);
  site_ = CZSiteManager::GetInstance().GetSiteForURL(address_);
}

int WorkspaceActionBarFacts::WorkspaceState() { return workspace_.CurrentState(); }

int WorkspaceActionBarFacts::PageFileState() { return PageFileStateOf(address_); }

bool WorkspaceActionBarFacts::AnySiteDefined() { return CSites::Get().GetCount() > 0; }

// With no site the answer is kSiteEnabled and the reason is left as the caller passed it.
int WorkspaceActionBarFacts::SiteConnectionState(CString& reason) {
  return site_ ? site_->GetConnectionState(&reason) : kSiteEnabled;
}

bool WorkspaceActionBarFacts::CanAdministerSite() { return site_ && site_->CanAdminister(); }

bool WorkspaceActionBarFacts::IsDirectEditSite() { return site_ && site_->m_IsTemporary; }

bool WorkspaceActionBarFacts::Online() { return IsWorkingOnline(); }

bool WorkspaceActionBarFacts::CanProcessEvent(int event, int& reason, CString& detail) {
  return workspace_.CanProcessEvent(event, &reason, &detail);
}

// kLockNotAsked is not kLockHeld, so without a page-state machine the bar names no lock owner.
int WorkspaceActionBarFacts::LockStatus(CString& ownerName, CString& ownerEmail) {
  FileStateManager* machine = workspace_.PageStateMachine();
  return machine ? machine->GetLockStatus(ownerName, ownerEmail) : FileStateManager::kLockNotAsked;
}

CString WorkspaceActionBarFacts::UserName() { return GetSiteUserName(address_); }

CString WorkspaceActionBarFacts::UserEmail() { return GetSiteUserEmail(address_); }

CString WorkspaceActionBarFacts::UserListName(const CString& email) {
  return site_ ? site_->GetSiteUserName(email) : CString();
}

bool WorkspaceActionBarFacts::PageDesignNote(const CString& key, CString& value) {
  return GetFileDesignNote(address_, key, value);
}

// The role is looked up only for a page with a site. No role or no open document means no
// restriction to report.
bool WorkspaceActionBarFacts::TextOnlyOutsideTemplates() {
  const CZGroupSettings* role = site_ ? GetUserRole(site_) : nullptr;
  CorvelDoc* document = BarFrameDocument(workspace_);
  return role && role->edit_text_only_in_non_templates && document && !document->IsTemplateInstance();
}

bool WorkspaceActionBarFacts::TemplatePropertiesOffered() {
  CorvelDoc* document = BarFrameDocument(workspace_);
  return document && document->HasTemplateParameters();
}

bool WorkspaceActionBarFacts::Preference(const char16_t* name) {
  return pl::AppProfile().GetProfileBool(u"Settings", name, true);
}

// The finder is a function that may not be set; without it there is no draft message and the inbox
// text stays empty.
bool WorkspaceActionBarFacts::FindDraftMessage(DraftMessageFacts& facts) {
  const auto find = GetWorkspaceEventNeighbours().findDraftMessage;
  return find && find(address_, facts);
}

// A failed server query counts as not there, so the bar leaves out the live link instead of
// failing its update.
bool WorkspaceActionBarFacts::ExistsOnServer(const CString& address) {
  try {
    return CZSiteManager::GetInstance().ItemExists(address, kLocationLive) != 0;
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

// Sites are compared by pointer with the page's own. When the page has no site, any site found
// counts as another one. The outputs are written only when the result is true.
bool WorkspaceActionBarFacts::OtherSiteServes(const CString& address, CString& siteAddress, bool& managed) {
  const CSiteInfo* other = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (other == nullptr || other == site_) return false;
  siteAddress = other->GetRootURL();
  managed = other->UsesPublishingServer();
  return true;
}

CString WorkspaceActionBarFacts::AdministratorContact(bool withFallback) {
  return WorkspaceManager::GetAdministratorContactText(true, withFallback);
}
