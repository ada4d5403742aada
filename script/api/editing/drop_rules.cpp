#include "script/api/editing/drop_rules.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/selection/view_gesture_services.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/roles/role_settings.h"
#include "script/api/workflow/script_workspace.h"

namespace {

bool ActiveWorkspaceBrowses(CorvelView*) {
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  return workspace && workspace->State() == kWorkspaceBrowse;
}

// 0 no site, 1 a managed site, 2 one edited directly. A draft's address
// names its local folder in the drive form ("file:///Z|/..."), which the
// sites know by the native path and answer for by the server's address.
int DropSiteKindOf(const CString& pageAddress) {
  if (pageAddress.IsEmpty()) return 0;
  const QVVerIR::URI native = QVVerIR::URI(pl::ToUtf8(pageAddress.View())).WithNativeDrivePath();
  CString address;
  NormalizeSiteURL(CString(pl::FromUtf8(native.ToString())), address);
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (!site) return 0;
  return site->m_IsTemporary || IsDirectEditSiteURL(pageAddress) ? 2 : 1;
}

bool RoleKeepsToText() {
  const RoleSettings* role = CurrentRoleSettings();
  return role && role->editTextOnlyInNonTemplates;
}

}  // namespace

void InstallDropRules() {
  DropServices& services = GetDropServices();
  services.workspaceBrowsing = &ActiveWorkspaceBrowses;
  services.siteKindOfPage = &DropSiteKindOf;
  services.roleRestrictsInsertion = &RoleKeepsToText;
  // The same rule keeps the view's double clicks from opening editors.
  GetViewGestureServices().roleLimitedToText = &RoleKeepsToText;
}

void RemoveDropRules() {
  DropServices& services = GetDropServices();
  services.workspaceBrowsing = nullptr;
  services.siteKindOfPage = nullptr;
  services.roleRestrictsInsertion = nullptr;
  GetViewGestureServices().roleLimitedToText = nullptr;
}
