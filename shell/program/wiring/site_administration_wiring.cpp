/*
 * Connects site administration to the script natives, the start-up, the site list and the dialogs
 * through their service tables. Questions about roles are answered from the current group settings
 * or from those of a given site, and the natives' copy of the current role is cached in one shared
 * record. The guard page writer goes in as the workflow settings before administration is
 * installed and comes out after administration is removed, so the two must be wired and unwired as
 * nested layers.
 */
#include "shell/program/wiring/site_administration_wiring.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "SiteManager/site_manager.h"
#include "engine/view/services/active_document_site.h"
#include "foundation/neighbours/neighbour_services.h"
#include "script/api/roles/role_settings.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/templates/template_natives.h"
#include "script/api/workflow/script_workspace.h"
#include "script/runtime/js_interp.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/admin_services.h"
#include "server/admin/controls/title_text.h"
#include "server/admin/dialog/administer_site.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/validation/site_validation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/launch/administration_services.h"
#include "shell/app/startup/startup_site_neighbours.h"
#include "shell/dialogs/sheets/title_strip.h"
#include "shell/program/wiring/guard_page_writer.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// The natives' record of the current role, kept in step with the role: a
// change the natives make to it lasts until the role is read or set anew,
// as the natives expect of the role itself.
struct RoleRecord {
  // Kept for comparison only; the record does not own the role and reads nothing through this
  // pointer.
  const CZGroupSettings* role = nullptr;
  // The role's serial at the last fill, which shows a change within the same role object.
  unsigned serial = 0;
  RoleSettings settings;
};

RoleRecord record;

// Owned here and lent as a raw pointer to the workflow settings slot, so it must stay alive until
// that slot is set back.
std::unique_ptr<GuardPageWriter> guardPages;
SiteWorkflowSettings* settingsBeforeGuardPages = nullptr;

// Copies field by field into the natives' own type; a setting added to that type has to be copied
// here too, or the record does not follow the role.
void Fill(RoleSettings& out, const CZGroupSettings& role) {
  out.groupAllowDeleteFiles = role.group_allow_delete_files;
  out.styleUserCanChange = role.style_user_can_change;
  out.styleUseStandardHtml = role.style_use_standard_html;
  out.styleUseCss = role.style_use_css;
  out.styleDecorationUserCanChange = role.style_decoration_user_can_change;
  out.styleColorUserCanChange = role.style_color_user_can_change;
  out.fontUserCanChange = role.font_user_can_change;
  out.fontUseFontTag = role.font_use_font_tag;
  out.fontUseCss = role.font_use_css;
  out.pasteWordTextOnly = role.paste_word_text_only;
  out.fontUnits = role.font_units;
  out.editTextOnlyInNonTemplates = role.edit_text_only_in_non_templates;
  out.editEnableExtSourceEdit = role.edit_enable_ext_source_edit;
  out.editAllowCodeDeletion = role.edit_allow_code_deletion;
  out.editAllowMultipleSpaces = role.edit_allow_multiple_spaces;
  out.editSingleLineParagraphsUseCss = role.edit_single_line_paragraphs_use_css;
  out.editUseStrongAndEm = role.edit_use_strong_and_em;
  out.imageOnlySharedAssets = role.image_only_shared_assets;
  out.groupCanPublish = role.group_can_publish;
  out.editShowAccessibilityOptions = role.edit_show_accessibility_options;
  out.thirdPartyComponents = role.enable_third_party_insert;
}

RoleSettings* CurrentRoleRecord() {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  if (!role) return nullptr;
  // The pointer alone would miss an edit made to the same role, and the serial alone would miss a
  // switch to another role with an equal one. If the role stays and its serial goes from 4 to 5,
  // the record is filled again and the natives' own changes to it are lost; with both unchanged
  // those changes stay.
  if (record.role != role || record.serial != role->Serial()) {
    record.role = role;
    record.serial = role->Serial();
    Fill(record.settings, *role);
  }
  return &record.settings;
}

// The record passed in is ignored, since it is not filled with a class list; the entries come from
// the current role itself. Without a role the answer is false.
bool AllowedStyles(const RoleSettings&, std::vector<CString>& entries) {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  return role && role->GetStyleFilterClasses(entries, false);
}

// Read straight from the role at each call, not from the record, so changes the natives made to
// the record do not show here. Without a role, out is left untouched.
bool CurrentImageRules(RoleImageSettings& out) {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  if (!role) return false;
  out.imageRulesOn = role->image_enable_img_processing;
  out.dimensionsLimited = role->image_restrict_dimensions;
  out.imageSizeLimited = role->limit_image_size;
  out.maxImageSizeK = role->new_max_image_size_k;
  out.maxWidth = role->image_width;
  out.maxHeight = role->image_height;
  out.jpegQuality = role->image_jpeg_quality;
  out.sharedAssetsOnly = role->image_only_shared_assets;
  out.dependentFilesLimited = role->dep_files_restrict_size;
  out.dependentFileMaxSize = role->dep_files_max_size;
  return true;
}

bool RoleAllowsOutsideSourceEditing() {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  return role && role->edit_enable_ext_source_edit;
}

CString RoleHomePage(CSiteInfo& site) {
  const CZGroupSettings* role = GetGroupSettingsForSite(&site);
  return role ? role->GetHomePage(true) : CString();
}

int SharedAssetListEmpty(const CString& siteAddress) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(siteAddress);
  const CZAdminSettings* settings = GetAdminSettingsOfSite(site);
  const CZGroupSettings* role = GetGroupSettingsForSite(site);
  // There are three answers: -1 when the site's settings or role are missing, 1 for an empty list
  // and 0 for one with assets. A plain nonzero test would take -1 for empty.
  if (!settings || !role) return -1;
  return settings->GetSharedAssetsFor(*role).empty() ? 1 : 0;
}

// At start-up a site keeps the state it was left in (switched off by the
// user or by the start-up itself); its server is logged in to first.
bool ValidateSiteAtStartup(int index) { return ValidateSite(index, false, false, true); }

bool ValidateSiteForScript(const CString& siteURL) { return ValidateSiteForURL(siteURL, true, false, true); }

void AdministerSite(int siteIndex) { AdministerSiteByIndex(siteIndex); }

// Launch-and-administer shows no document window to bring forward.
void BringEditorForward() {
  if (GetCorvelApp()->launchAndAdminister) return;
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  if (!workspace) return;
  // Has to be a named object that lives until the function returns, so that its scope covers
  // ActivateEditorView.
  const JSDocChangeScope scriptsSeeTheChange;
  workspace->ActivateEditorView();
}

// A validation's outcome (a site switched off, and why) shows in the
// window last active: its panes and bars read the site again at the next
// idle time. The validation has just been made, so none is asked for again.
void RefreshActiveWorkspace() {
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame())
    workspace->ScheduleRefresh(false, false, false, false);
}

// Launch-and-administer reads the key's site settings and opens the same
// administration as the Site menu.
class LaunchedAdministration : public AdministrationServices {
 public:
  // False leaves out untouched. On success the server address is written only for an admin server
  // and the group name only when there is a role, so otherwise the caller's earlier values remain
  // in those two.
  bool ReadSharedSettings(int site, SharedSiteSettings& out) override {
    const CZAdminSettings* settings = GetSiteAdminSettings(site);
    if (!settings) return false;
    if (settings->is_admin_server_type) out.publishingServerAddress = settings->ql_server_url;
    if (!settings->roles.empty()) out.groupName = settings->roles.front()->GetName();
    // The length comes from the source array, so adminDigest must have room for at least as many
    // elements.
    std::copy(std::begin(settings->admin_password), std::end(settings->admin_password), out.adminDigest);
    out.adminSalt = settings->admin_password_salt;
    return true;
  }
  void AdministerSite(int site, bool passwordGiven) override { AdministerSiteByIndex(site, passwordGiven); }
};

}  // namespace

AdministrationServices& LaunchedSiteAdministration() {
  // Made at the first call and kept for the rest of the process; it has no fields of its own, so
  // one object can serve every caller.
  static LaunchedAdministration administration;
  return administration;
}

void WireSiteAdministration() {
  // Below the role's settings, which hand the writing on.
  guardPages = std::make_unique<GuardPageWriter>(GetSiteWorkflowSettings());
  // The writer was built over the settings that were in the slot until now, and those are kept for
  // unwiring. This must come before InstallSiteAdministration, so that administration is installed
  // with the writer already in the slot.
  settingsBeforeGuardPages = SetSiteWorkflowSettings(guardPages.get());
  InstallSiteAdministration();
  RoleSettingsNeighbours& roles = GetRoleSettingsNeighbours();
  roles.currentGroupSettings = &CurrentRoleRecord;
  roles.allowedStyles = &AllowedStyles;
  GetFoundationNeighbourServices().getCurrentGroupSettings = &CurrentImageRules;
  GetWorkflowNeighbours().roleAllowsOutsideSourceEditing = &RoleAllowsOutsideSourceEditing;
  GetSiteListServices().roleHomePage = &RoleHomePage;
  GetTemplateNeighbours().sharedAssetListEmpty = &SharedAssetListEmpty;
  GetStartupSiteNeighbours().validateSite = &ValidateSiteAtStartup;
  GetSiteScriptNeighbours().validateSite = &ValidateSiteForScript;
  GetActiveDocumentSiteServices().validateSite = &ValidateSite;
  GetTitleStripServices().replaceControl = &TitleText::ReplaceControl;
  GetWorkflowNeighbours().administerSite = &AdministerSite;
  GetSiteScriptNeighbours().administerSiteByIndex = &AdministerSite;
  GetAdminNeighbours().bringEditorForward = &BringEditorForward;
  GetAdminNeighbours().refreshWorkspace = &RefreshActiveWorkspace;
}

void UnwireSiteAdministration() {
  GetAdminNeighbours().refreshWorkspace = nullptr;
  GetAdminNeighbours().bringEditorForward = nullptr;
  GetSiteScriptNeighbours().administerSiteByIndex = nullptr;
  GetWorkflowNeighbours().administerSite = nullptr;
  GetTitleStripServices().replaceControl = nullptr;
  GetActiveDocumentSiteServices().validateSite = nullptr;
  GetSiteScriptNeighbours().validateSite = nullptr;
  GetStartupSiteNeighbours().validateSite = nullptr;
  GetTemplateNeighbours().sharedAssetListEmpty = nullptr;
  GetSiteListServices().roleHomePage = nullptr;
  GetWorkflowNeighbours().roleAllowsOutsideSourceEditing = nullptr;
  GetFoundationNeighbourServices().getCurrentGroupSettings = nullptr;
  RoleSettingsNeighbours& roles = GetRoleSettingsNeighbours();
  roles.allowedStyles = nullptr;
  roles.currentGroupSettings = nullptr;
  // The old role pointer must not survive into a later wiring, where a new role at the same
  // address with the same serial would pass for the old one and bring back stale settings.
  record = RoleRecord();
  RemoveSiteAdministration();
  // The slot is set back first and the writer destroyed after, or the slot would for a time point
  // at a freed object.
  SetSiteWorkflowSettings(settingsBeforeGuardPages);
  guardPages.reset();
}
