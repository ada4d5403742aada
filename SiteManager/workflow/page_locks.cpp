/*
 * Takes, releases and reads page locks by passing each call to the location object made for the
 * page's site, and splits a lock's owner text into name and email.
 */
#include "SiteManager/site_manager.h"

namespace {

constexpr char16_t kOwnerSeparator[] = u"||";

}  // namespace

void CZSiteManager::GetLockFilePath(const CString& address, CString& lockAddress) {
  lockAddress = address;
  lockAddress += u".LCK";
}

int CZSiteManager::LockItem(const CString& address, int location, CString& name, CString& email) {
  CSiteInfo* site = GetSiteForURL(address);
  auto where = CZLocationBase::MakeLocation(site, location);
  if (!where) return 0;
  // A temporary site's live lock is granted without asking the server, so name and email stay as
  // the caller gave them.
  if (site->m_IsTemporary && location == kLocationLive) return 1;
  return where->Lock(address, name, email);
}

int CZSiteManager::UnlockItem(const CString& address, int location, const CString& name, bool force) {
  CSiteInfo* site = GetSiteForURL(address);
  auto where = CZLocationBase::MakeLocation(site, location);
  if (!where) return 0;
  // A release without a name needs force, except on a temporary site, where LockItem wrote no live
  // lock.
  if (name.IsEmpty() && !force && !site->m_IsTemporary) return 0;
  return where->Unlock(address, name, force);
}

int CZSiteManager::GetLockOwner(const CString& address, int location, CString& name, CString& email) {
  auto where = Location(address, location);
  if (!where) return 0;
  return where->GetLockInfo(address, name, email) ? 1 : 0;
}

int CZSiteManager::GetLockOwnerName(const CString& address, int location, CString& name) {
  CString email;
  return GetLockOwner(address, location, name, email);
}

int CZSiteManager::SplitLockOwner(const CString& owner, CString& name, CString& email) {
  // A text that starts with the separator has no name to split off and is kept whole: "||a@b"
  // becomes the name, with an empty email.
  if (owner.Find(kOwnerSeparator) == 0) {
    name = owner;
    email.Empty();
    return 1;
  }
  CZLocationBase::SplitLockText(owner, name, email);
  return 1;
}
