/*
 * Runs the revert command for one page: it puts previews back among the rollback copies, locks the
 * live page, shows the chooser and then releases the lock.
 */
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/revert_dialog.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

void ShowFailure(const CZSiteManagerException& failure) {
  if (!failure.message.IsEmpty()) AfxMessageBox(failure.message, MB_OK, 0);
}

}  // namespace

int CZSiteManager::DoRevertDialog(const CString& address) {
  CSiteInfo* site = GetSiteWithEditRights(address);
  if (!site) return 0;
  CString name = site->m_UserAlias;
  CString email = site->m_EmailAddress;
  // A refused Lock writes the holder's name and email over these two for the message, so the
  // user's own name is kept apart for the release.
  const CString owner = name;
  try {
    // Comes before the dialog fills its list, so that a copy out on preview is listed with the
    // others.
    ReturnRollbackPreviews(address, kLocationLive);
    CSiteInfo* serving = GetSiteForURL(address);
    if (!serving || !serving->m_IsTemporary) {
      auto live = CZLocationBase::MakeLocation(serving, kLocationLive);
      if (!live || !live->Lock(address, name, email)) {
        LocalizedMessageBoxFormat(u"sitemanager/revert dialog/warn lock", MB_OK, name, email);
        return 0;
      }
    }
  } catch (const CZSiteManagerException& failure) {
    ShowFailure(failure);
    return 0;
  } catch (...) {
    return 0;
  }

  bool shown = false;
  int result = IDCANCEL;
  try {
    auto dialog = GetRevertDialogFactory().Make();
    if (dialog->Fill(address)) {
      shown = true;
      result = dialog->DoModal();
    } else {
      LocalizedMessageBox(u"sitemanager/revert dialog/no baks", MB_OK);
    }
  } catch (const CZSiteManagerException& failure) {
    ShowFailure(failure);
  }
  try {
    UnlockItem(address, kLocationLive, owner, false);
  } catch (const CZSiteManagerException&) {
    // The lock stays; the next edit or revert of the page takes it over.
  }
  // If DoModal throws, result is still IDCANCEL, so a failure answers 0 just as a cancel does.
  return shown && result != IDCANCEL ? 1 : 0;
}
