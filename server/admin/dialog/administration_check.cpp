/*
 * Decides whether a site's administration may open, and prepares the site where it can. The site
 * is validated first, because the settings examined afterwards come from that. A site without a
 * settings file goes through first-time setup and a second validation; one with a file is judged
 * by its version, and an older file is upgraded after the user agrees. Upgrade changes the
 * settings only in memory, while a new settings file name is saved with the site definitions at
 * once.
 */
#include "server/admin/dialog/administration_check.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/guard/guard_page.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/wnd.h"
#include "platform/fs/file_ops.h"
#include "server/admin/dialog/first_time_admin_dialog.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/initial_settings.h"
#include "server/admin/settings_file/settings_file_places.h"
#include "server/admin/settings_file/settings_store.h"
#include "server/admin/validation/site_validation.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

// Null both when the site holds no settings and when it holds settings of another type.
CZAdminSettings* SettingsOf(CSiteInfo& site) { return dynamic_cast<CZAdminSettings*>(site.m_pAdminSettings.get()); }

bool Validate(int siteIndex) { return ValidateSite(siteIndex, true, true, false); }

int Show(CWnd* parent, const CString& text, UINT type) {
  CString title;
  GetLocalizedString(title, u"app/title");
  return ::MessageBoxW(parent ? parent->m_hWnd : nullptr, text, title, type);
}

int ShowKey(CWnd* parent, const char16_t* key, UINT type) {
  CString text;
  return Show(parent, GetLocalizedString(text, key), type);
}

void SaveSiteDefinitions() { CSites::Get().SaveToRegistry(2, true); }

// The first settings file, the administrator's role made the user's.
bool SetUpAdministration(CWnd* parent, int siteIndex, CSiteInfo& site) {
  // Cancelling here returns before anything is written or changed.
  CZFirstTimeAdminDialog dialog(parent);
  if (dialog.DoModal() != IDOK) return false;
  // Stored before the file is created, so that the new settings can follow the choice.
  SetEditingExperience(dialog.choice);
  const unsigned char noPassword[16] = {};
  if (!CreateSiteSettingsFile(true, siteIndex, noPassword, CString())) return false;
  // The administrator joins the site's user list with the validation below.
  site.m_UserEntryDue = true;
  {
    WaitCursor busy;
    // Looked up only now, after the file has been created, so the role comes from the new
    // settings. The first role is taken as the administrator's, with the localized name as a
    // fallback.
    const CZAdminSettings* settings = SettingsOf(site);
    if (settings && !settings->roles.empty()) {
      site.m_GroupName = settings->roles.front()->GetName();
    } else {
      GetLocalizedString(site.m_GroupName, u"QuilloristAdmin/AdminGroupName");
    }
    // Saved before the validation: if that fails, the user still keeps the role.
    site.m_Modified = true;
    SaveSiteDefinitions();
  }
  return Validate(siteIndex);
}

// A file under its older name gets a name of its own, with the same text.
void RenameOlderSettingsFile(CSiteInfo& site) {
  WaitCursor busy;
  CString oldPath;
  // The path follows from m_HubFileName, so the old one must be fetched before the new name is
  // set; the same call then gives the new path.
  if (!GetLocalSettingsPath(&site, oldPath)) return;
  const CString name = MakeSettingsFileName();
  if (name.IsEmpty()) return;
  site.m_HubFileName = name;
  CString newPath, address;
  GetLocalSettingsPath(&site, newPath);
  site.GetHubFileURL(address);
  if (!::CopyFileW(oldPath, newPath, FALSE)) return;
  try {
    // One address serves as source and target, because only the location differs: the local copy
    // goes to the live server.
    CZSiteManager::GetInstance().CopyItem(address, address, kLocationLocal, kLocationLive, false, true, false);
  } catch (const CZSiteManagerException&) {
    // The next store sends it.
  }
  // Saved even when the upload failed, so the new name lasts and a later store can use it.
  site.m_Modified = true;
  SaveSiteDefinitions();
}

// In memory only: the administration dialog stores the settings.
void Upgrade(CSiteInfo& site, CZAdminSettings& settings) {
  // With the version raised in memory, the same settings pass the next check without the notice.
  settings.read_vers_minor = 1;
  CString guardPage;
  const int found = DetectGuardPage(site.GetRootURL(), guardPage);
  // The name is cleared unless a page was really found, so an earlier value does not survive a
  // failed search.
  settings.guard_index_filename = found == kGuardPageFound ? guardPage : CString();
  site.GetMessageManager(true);
  if (!settings.roles.empty()) settings.roles.front()->enable_third_party_insert = true;
  for (const auto& role : settings.roles) {
    // A role that limited image size now gets image processing without a limit on dimensions;
    // roles without that limit keep their values.
    if (!role->limit_image_size) continue;
    role->image_enable_img_processing = true;
    role->image_restrict_dimensions = false;
  }
  if (site.m_HubFileName == kCompatibilityFileName) RenameOlderSettingsFile(site);
  try {
    CZSiteManager::GetInstance().EnsureGuardPages(site.GetRootURL() + kReservedFolder + u"/");
  } catch (const CZSiteManagerException&) {
    // The guard page follows with the next store.
  }
}

}  // namespace

// The tests run in a fixed order, each relying on those before it: no version is read until the
// site has validated and a file has been loaded.
bool CheckSiteForAdministration(CWnd* parent, int siteIndex) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site) return false;
  if (!Validate(siteIndex)) {
    CString reason;
    // The validation leaves its reason with the connection state. When that is empty, the refusal
    // comes without a message.
    site->GetConnectionState(&reason);
    if (!reason.IsEmpty()) Show(parent, reason, MB_OK | MB_ICONSTOP);
    return false;
  }
  CZAdminSettings* settings = SettingsOf(*site);
  // Setup returns its own answer; a file it has just created skips the version tests below.
  if (!settings || !settings->loaded_from_file) return SetUpAdministration(parent, siteIndex, *site);
  // Minor version 2 is refused here, 1 passes straight through and 0 reaches the upgrade below.
  if (settings->read_vers_minor > 1) {
    ShowKey(parent, u"AdminDialog/too old", MB_OK | MB_ICONSTOP);
    return false;
  }
  // Only a warning: OK carries on with the remaining tests, anything else refuses.
  if (settings->char_set_problem &&
      ShowKey(parent, u"QuilloristAdmin/CharSetProblem", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return false;
  // Must come before the two tests below, which would refuse a managed site or upgrade its older
  // file.
  if (site->UsesPublishingServer()) return true;
  if (settings->is_admin_server_type) {
    ShowKey(parent, u"QuilloristAdmin/CantAdminManagedSite", MB_OK | MB_ICONSTOP);
    return false;
  }
  // Cancel is not offered, but closing the box in a way that does not give IDOK leaves the
  // settings unchanged.
  if (settings->read_vers_minor < 1) {
    if (ShowKey(parent, u"siteadmin/compatibility/notice", MB_OK | MB_ICONINFORMATION) != IDOK) return false;
    Upgrade(*site, *settings);
  }
  return true;
}
