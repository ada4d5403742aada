#include "workflow/workspace/events/delete_on_server.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/fsm_exception.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "server/admin/records/group_settings.h"
#include "workflow/workspace/events/workflow_support.h"

namespace {

constexpr int kDeleteExtensionLength = 10;

// The page's server lock, given back when the delete leaves early: a
// failure after the lock was taken must not keep others out of the page.
class HeldPageLock {
 public:
  HeldPageLock(const CString& address, const CString& owner) : address_(address), owner_(owner) {}
  HeldPageLock(const HeldPageLock&) = delete;
  HeldPageLock& operator=(const HeldPageLock&) = delete;
  ~HeldPageLock() {
    if (!held_) return;
    try {
      CZSiteManager::GetInstance().UnlockItem(address_, kLocationLive, owner_, false);
    } catch (const CZSiteManagerException&) {
      // The failure that ended the delete is the one the user hears of.
    }
  }
  // Failures pass to the caller; the lock counts as held until it is gone.
  void Release() {
    CZSiteManager::GetInstance().UnlockItem(address_, kLocationLive, owner_, false);
    held_ = false;
  }

 private:
  CString address_;
  CString owner_;
  bool held_ = true;
};

// A server that answers "not found" for a missing folder says it does not
// exist.
bool LiveItemExists(const CString& address) {
  try {
    return CZSiteManager::GetInstance().ItemExists(address, kLocationLive) != 0;
  } catch (const CZSiteManagerException& failure) {
    if (failure.code == kSMNotFound) return false;
    throw;
  }
}

}  // namespace

bool IsProgramFileAddress(const CString& address) {
  const int dot = address.ReverseFind(u'.');
  const CString extension = dot < 0 ? CString() : address.Mid(dot + 1).Left(kDeleteExtensionLength);
  return extension.CompareNoCase(u"BAK") == 0 || extension.CompareNoCase(u"LCK") == 0 ||
         extension.CompareNoCase(u"QNO") == 0 || address.Find(u"_QVtmp") >= 0;
}

void DeleteFileOnServerOp::Run() {
  const CString address = manager.GetURL(false, false);
  const CString pageURL(pl::FromUtf8(QVVerIR::URI(pl::ToUtf8(address.View())).ToString()));
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CSiteInfo* site = sites.GetSiteForURL(address);
  if (site && !LiveItemExists(site->m_RootURL))
    throw FSMException(kFSMStepFailed, address, CString(), u"fsmexception/publish failed");
  const CZGroupSettings* role = site ? GetUserRole(site) : nullptr;
  const bool allowDeleteRollbacks = role && role->group_allow_delete_rollbacks;
  const bool webDAV = site && site->m_RemoteAccess.m_AccessType == kAccessWebDAV;

  const CString userName = manager.GetUserName();
  CString name = userName;
  CString email = manager.GetUserEmail();
  if (!sites.LockItem(pageURL, kLocationLive, name, email))
    throw FSMException(kFSMLockRefused, pageURL, CString(), u"fsmexception/lock failed", site, name, email);
  HeldPageLock lock(pageURL, userName);

  if (allowDeleteRollbacks) {
    CZFolderList copies;
    sites.ListRollbackCopies(pageURL, copies, true, nullptr, nullptr);
    for (const CZSubmittedFile& copy : copies) {
      try {
        sites.DeleteItem(copy.url, kLocationLive, true);
      } catch (const CZSiteManagerException&) {
        // A copy that stays does not keep the page or the other copies.
      }
    }
    if (webDAV) lock.Release();
    sites.DeleteItem(pageURL, kLocationLive, true);
  } else {
    // A WebDAV server refuses to move or delete a resource while its lock
    // is held.
    if (webDAV) lock.Release();
    const bool keepRollback = !IsProgramFileAddress(pageURL);
    if (!keepRollback || !sites.MoveToRollbackCopy(pageURL, kLocationLive))
      sites.DeleteItem(pageURL, kLocationLive, true);
  }
  try {
    sites.DeleteItem(pageURL, kLocationLocal, true);
  } catch (const CZSiteManagerException& failure) {
    if (failure.code != kSMNotFound) throw;
  }
  if (!webDAV) lock.Release();
}
