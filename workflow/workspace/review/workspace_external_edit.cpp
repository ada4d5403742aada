// The window while its draft is open in a program outside this one: the
// page that says so in the browse pane, the draft opened there again, and
// the way back into the editor once that program lets the file go.
#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kContinueEditingTemplate = 592;
constexpr char16_t kContinueEditingKey[] = u"workspace/continue editing";

// The role of the page's site lets its users edit source outside.
bool RoleAllowsOutsideEditing(const CString& address) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  const CZGroupSettings* role = site ? GetGroupSettingsForSite(site) : nullptr;
  return role != nullptr && role->edit_enable_ext_source_edit;
}

}  // namespace

void WorkspaceManager::ShowExternalEditPage(const CString& address) {
  const CString page = WithoutQueryAndFragment(address);
  PrepareExternalEditPage(page, IsLaunchInExternalEditor(page), HasExtEditImageParent(page));
  if (browser_ != nullptr) browser_->Navigate(GetExternalEditPageURL(), 0);
}

int WorkspaceManager::LaunchAppLink() {
  const CString page = WithoutQueryAndFragment(fileStateManager_->GetURL(false, true));
  if (!IsLaunchInExternalEditor(page) || RoleAllowsOutsideEditing(page)) {
    CString draftAddress;
    GetDraftFileURL(page, kStateDraft, draftAddress);
    LaunchOutsideEditor(draftAddress, true);
  } else {
    LocalizedMessageBox(u"workspace/cannot external source edit", MB_ICONINFORMATION);
  }
  ContinueEditingInEditor();
  return 0;
}

void WorkspaceManager::ContinueEditingInEditor() {
  CString message;
  GetLocalizedString(message, kContinueEditingKey);
  CString cancel;
  GetLocalizedString(cancel, u"workspace/continue editing/not yet");
  CorvelOptionalDialog ask(CString(kContinueEditingKey), message, CString(), cancel, kContinueEditingTemplate, frame_);
  if (ask.DoModal() == IDCANCEL) return;
  if (!IsFileFree(currentURL_)) {
    LocalizedMessageBox(u"workspace/close external app", MB_ICONINFORMATION);
    return;
  }
  SetLaunchInExternalEditor(WithoutQueryAndFragment(currentURL_), false);
  refreshPending_ = true;
  ActivateEditorView();
  PointMachineAt(currentURL_);
  RequestState(kWorkspaceEdit, false);
  QueueForIdle();
  if (uiUpdateNeeded_ == 0) uiUpdateNeeded_ = 1;
}
