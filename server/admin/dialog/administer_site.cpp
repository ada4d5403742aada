/*
 * Takes one site from its checks through the administration dialog to the release of its lock.
 * AdministerSiteByIndex settles the connection state first, then the user's right and password,
 * and only then lets RunLocked hold the live settings file locked round the modal dialog. Site
 * manager failures that get past the inner steps are shown at the entry, and everything but a
 * completed OK comes back as false.
 */
#include "server/admin/dialog/administer_site.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/dialog/administration_check.h"
#include "server/admin/dialog/administration_dialog.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/settings_file/settings_file_places.h"
#include "shell/dialogs/password/password_dialogs.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

// The state a site is left in while its notification server is down.
constexpr int kNotificationServerDownState = 18;

// The site list stays in use for the whole administration, so that answers
// cached by its change stamp (the user's role) are asked again meanwhile.
class SiteListInUse {
 public:
  // The destructor ends the use on every return and exception. Copies are forbidden because each
  // would end it once more.
  SiteListInUse() { CSites::Get().BeginListUpdate(); }
  ~SiteListInUse() { CSites::Get().EndListUpdate(); }
  SiteListInUse(const SiteListInUse&) = delete;
  SiteListInUse& operator=(const SiteListInUse&) = delete;
};

// Without a publishing server, a site in the down state is checked only when the user's right does
// not show yet; otherwise the question below decides alone.
bool PassesStateChecks(CSiteInfo& site, int siteIndex) {
  bool checked = false;
  if (site.GetConnectionState() != kNotificationServerDownState) {
    checked = CheckSiteForAdministration(nullptr, siteIndex);
  } else if (site.UsesPublishingServer()) {
    LocalizedMessageBox(u"AdminDialog/QHS Down/Admin with CKM down", MB_OK | MB_ICONSTOP);
    return false;
  } else if (!site.CanAdminister()) {
    checked = CheckSiteForAdministration(nullptr, siteIndex);
  }
  // The state is read afresh, as the check above may have changed it. In this branch its result no
  // longer counts: Yes opens the way, anything else refuses.
  if (site.GetConnectionState() == kNotificationServerDownState) {
    if (LocalizedMessageBox(u"AdminDialog/QHS Down/Admin with notification down", MB_YESNO | MB_ICONEXCLAMATION) !=
        IDYES)
      return false;
    // Clears the down state and its reason, so the site counts as enabled from here on.
    site.SetConnectionState(kSiteEnabled, CString());
    return true;
  }
  return checked;
}

// Scripts reach this entry too: nobody administers a site without the right
// to, nor past a password that is set.
bool MayAdminister(CSiteInfo& site, int siteIndex, bool passwordGiven) {
  if (!site.CanAdminister()) {
    LocalizedMessageBox(
        site.UsesPublishingServer() ? u"QuilloristAdmin/CantAdminManagedSite" : u"QuilloristAdmin/CantAdminSite",
        MB_OK | MB_ICONSTOP);
    return false;
  }
  // The right is required in every case; the password question is left out for a site of a
  // publishing server and for a caller who has just been given it.
  if (site.UsesPublishingServer() || passwordGiven) return true;
  const CZAdminSettings* settings = GetSiteAdminSettings(siteIndex);
  if (!settings) return true;
  CString title;
  GetLocalizedString(title, u"QuilloristAdmin/EnterPermissionsPasswordStr");
  return CheckAdminPassword(nullptr, settings->admin_password, settings->admin_password_salt, title.GetString());
}

// A lock in another name is broken only after the user agrees; one without
// an owner needs no question.
bool ReleaseForeignLock(CZSiteManager& manager, const CString& address, const CString& userName) {
  CString owner, email;
  // No lock, or one in the user's own name, needs no release. An empty owner differs from a filled
  // user name and so goes on to the unlock below without a question.
  if (!manager.GetLockOwner(address, kLocationLive, owner, email) || owner == userName) return true;
  if (!owner.IsEmpty() && LocalizedMessageBoxFormat(u"AdminDialog/hub is locked",
                                                    MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, owner) != IDYES)
    return false;
  // The unlock names the owner found, not the user, since it is that owner's lock that is being
  // removed.
  return manager.UnlockItem(address, kLocationLive, owner, true) != 0;
}

bool RunLocked(CSiteInfo& site, int siteIndex) {
  CZSiteManager& manager = CZSiteManager::GetInstance();
  CString address;
  GetSettingsFileURLByIndex(siteIndex, address);
  int64_t openedTime = 0;
  try {
    // Taken before the lock and handed to the dialog by address. A file whose time cannot be had
    // is not administered.
    if (!manager.GetModificationTime(address, kLocationLive, openedTime)) return false;
  } catch (...) {
    return false;
  }
  CString userName;
  site.GetCheckOutName(userName);
  if (!ReleaseForeignLock(manager, address, userName)) return false;
  // The lock gets copies, so userName stays as it was for the comparison above and the unlock
  // after the dialog.
  CString lockName = userName, lockEmail = site.m_EmailAddress;
  if (!manager.LockItem(address, kLocationLive, lockName, lockEmail)) return false;
  bool accepted = false;
  {
    // The inner block destroys the dialog before the lock is given back.
    AdministrationDialog dialog(nullptr, siteIndex, &openedTime);
    accepted = dialog.DoModal() == IDOK;
  }
  try {
    manager.UnlockItem(address, kLocationLive, userName, true);
  } catch (const CZSiteManagerException& failure) {
    // A refused unlock is passed over and the dialog's result stands. Any other code goes up to
    // AdministerSiteByIndex, which shows it and returns false even after an OK.
    if (failure.code != kSMRefused) throw;
  }
  return accepted;
}

}  // namespace

bool AdministerSiteByIndex(int siteIndex, bool passwordGiven) {
  // Lives until the function returns, so it also spans the questions asked before the dialog.
  const SiteListInUse inUse;
  const WaitCursor waiting;
  if (const auto bringForward = GetAdminNeighbours().bringEditorForward) bringForward();
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  // The order matters: the state checks can load the settings and set the user's role, on which
  // the right tested in MayAdminister depends.
  if (!site || !PassesStateChecks(*site, siteIndex) || !MayAdminister(*site, siteIndex, passwordGiven)) return false;
  try {
    return RunLocked(*site, siteIndex);
  } catch (const CZSiteManagerException& failure) {
    AfxMessageBox(failure.message, MB_OK | MB_ICONSTOP);
  } catch (...) {
    // Any other failure ends the administration without a word.
  }
  return false;
}
