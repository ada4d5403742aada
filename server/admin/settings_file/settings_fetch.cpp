/*
 * Brings a site's settings up to date in two stages: an optional download of the server's file
 * into the local folder, then a read of that local copy into the site. The stages share only the
 * site object and the file on disk. A download that cannot be completed leaves a connection state
 * with its reason on the site and stops the fetch. The read parses the file only when its write
 * time differs from that of the settings held, and the facts that depend on the user's role are
 * derived again either way.
 */
#include "server/admin/settings_file/settings_fetch.h"

#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/net_perf_log_action.h"
#include "SiteManager/site_manager.h"
#include "foundation/files/file_times.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/site_paths.h"
#include "server/admin/settings_file/settings_file_places.h"
#include "server/admin/settings_file/settings_install.h"
#include "server/admin/validation/site_states.h"

namespace {

// The two 32-bit halves are joined so that times compare as one number: high 1 and low 5 give
// 4294967301. Zero stands for a file whose times cannot be read.
int64_t LastWriteTime(const CString& file) {
  FILETIME written{};
  if (!GetFileTimesAndSize(file, nullptr, nullptr, &written, nullptr)) return 0;
  return (static_cast<int64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

// The caller must keep kSettingsGood away, since the default would turn it into an unknown failure
// too.
int StateForStatus(int status, const char16_t*& reasonKey) {
  switch (status) {
    case kSettingsInvalid: reasonKey = kReasonBadSettings; return kSiteStateBadSettings;
    case kSettingsTooNew: reasonKey = kReasonSettingsTooNew; return kSiteStateSettingsTooNew;
    case kSettingsTooOld: reasonKey = kReasonSettingsTooOld; return kSiteStateSettingsTooOld;
    default: reasonKey = kReasonUnknown; return kSiteStateUnknownFailure;
  }
}

bool IsForceChmodName(const CString& name) { return name.CompareNoCase(u"forcechmod") == 0; }

// The user's role gets its style filter sheet read anew.
void TakeRoleFacts(CSiteInfo& site, const CZAdminSettings& settings) {
  bool forceChmod = false;
  // The flag travels in the list of index files: an entry "ForceChmod", in any letter case, turns
  // it on.
  for (const CString& name : settings.index_files) forceChmod = forceChmod || IsForceChmodName(name);
  bool found = false;
  if (const CZGroupSettings* role = settings.FindGroup(site.m_GroupName, found); role && found) {
    CString sheet;
    role->LoadStyleFilterSheet(site, sheet);
  }
  site.forceChmod = forceChmod;
}

// A successful read replaces the site's settings.
void Install(CSiteInfo& site, std::unique_ptr<CZAdminSettings> settings) {
  // The reference is taken before the pointer is moved away, so it relies on the site keeping the
  // object alive.
  const CZAdminSettings& installed = *settings;
  InstallSiteSettings(site, std::move(settings));
  TakeRoleFacts(site, installed);
}

// The attributes are reset first because Windows refuses to delete a read-only file.
void RemoveLocalCopy(const CString& path) {
  const CString file = ExistingLocalFile(path);
  if (file.IsEmpty()) return;
  ::SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL);
  ::DeleteFile(file);
}

// A folder server whose folder is gone cannot even be opened: that is a
// missing root too.
bool RootExists(CZSiteManager& sites, const CString& root) {
  try {
    return sites.ItemExists(root, kLocationLive) != 0;
  } catch (const CZSiteManagerException& failure) {
    // Only "not found" means a missing root; other failures go on to the caller, which reports
    // them and sets a different state.
    if (failure.code == kSMNotFound) return false;
    throw;
  }
}

// A Macintosh folder path ("Disk:Sites:Shop:") names its volume before the
// first colon; a drive letter's colon or one after a separator is this
// platform's own form.
bool IsOtherPlatformFolder(const CString& folder) {
  const int colon = folder.Find(u':');
  // In "Disk:Sites" the colon is at 4 and "Disk" is the volume; "C:\Shop" has it at 1, and no
  // colon gives -1.
  if (colon <= 1) return false;
  const CString volume = folder.Left(colon);
  return volume.FindOneOf(u"\\/") < 0;
}

void ShowDownloadFailure(const CSiteInfo& site, const CZSiteManagerException& failure) {
  const CRemoteAccess& access = site.m_RemoteAccess;
  if (access.m_AccessType == kAccessLocalFolder && IsOtherPlatformFolder(access.m_RemoteDirectory)) {
    LocalizedMessageBox(u"sitesetup/import/error/incompatibleplatform/mac", MB_OK | MB_ICONSTOP);
  } else if (!failure.message.IsEmpty()) {
    AfxMessageBox(failure.message, MB_OK | MB_ICONSTOP, 0);
  }
}

}  // namespace

bool DownloadSiteSettings(CSiteInfo* site) {
  if (!site || site->m_LocalDirectory.IsEmpty() || site->GetConnectionState() != kSiteEnabled) return false;
  CZSiteManager& sites = CZSiteManager::GetInstance();
  try {
    if (!RootExists(sites, site->GetRootURL())) {
      SetSiteState(*site, kSiteStateRemoteFolderMissing, kReasonRemoteFolderMissing);
      return false;
    }
    CString address;
    site->GetHubFileURL(address);
    if (sites.ItemExists(address, kLocationLive))
      return sites.CopyItem(address, address, kLocationLive, kLocationLocal, false, false, false) != 0;
    // An old local copy must go, or the fetch that follows would read it and replace the defaults
    // installed here.
    CString path;
    if (GetLocalSettingsPath(site, path)) RemoveLocalCopy(path);
    InstallSiteSettings(*site, MakeDefaultAdminSettings(site->GetRootURL()));
    return true;
  } catch (const CZSiteManagerException& failure) {
    ShowDownloadFailure(*site, failure);
    // A state that is already set is kept, as it may tell more than this general one.
    if (site->GetConnectionState() == kSiteEnabled) site->SetConnectionState(kSiteStateUnknownFailure, failure.message);
  } catch (const std::exception&) {
    SetSiteState(*site, kSiteStateUnknownFailure, kReasonUnknown);
  }
  return false;
}

bool FetchSiteSettings(bool resetState, CSiteInfo* site, bool fromServer) {
  if (!site || site->m_LocalDirectory.IsEmpty()) return false;
  if (resetState) site->SetConnectionState(kSiteEnabled, CString());
  CZNetPerfLogAction action("get hub", pl::ToUtf8(site->GetRootURL().View()), true);
  if (fromServer && IsWorkingOnline() && site->GetConnectionState() == kSiteEnabled && !DownloadSiteSettings(site))
    return false;
  CString path;
  if (!GetLocalSettingsPath(site, path)) return false;
  const CString file = ExistingLocalFile(path);
  // No local copy is a valid outcome: the site goes on with the settings it has.
  if (file.IsEmpty()) return true;
  const auto* current = dynamic_cast<const CZAdminSettings*>(site->m_pAdminSettings.get());
  if (current && current->loaded_from_file && current->file_time == LastWriteTime(file)) {
    // Read already, but perhaps at first use, which installs nothing, or
    // for a role the user no longer has.
    ApplySiteSettings(*site, *current);
    // The role is looked up by the group name the site has now, so a change of role takes effect
    // without a new parse.
    TakeRoleFacts(*site, *current);
    return true;
  }
  std::unique_ptr<CZAdminSettings> loaded;
  const int status = CZAdminSettings::LoadFromFile(file, site, loaded);
  if (status != kSettingsGood) {
    // Settings that did not read are not installed; the site keeps its former ones but is disabled
    // by the state.
    const char16_t* reasonKey = nullptr;
    const int state = StateForStatus(status, reasonKey);
    SetSiteState(*site, state, reasonKey);
  } else {
    Install(*site, std::move(loaded));
  }
  // Without resetState an earlier failure may still stand, so even a good read can answer false.
  return site->GetConnectionState() == kSiteEnabled;
}

bool FetchSiteSettingsByIndex(bool resetState, int siteIndex, bool fromServer) {
  return FetchSiteSettings(resetState, CSites::Get().GetAt(siteIndex), fromServer);
}
