/*
 * Finds the site that an address belongs to, then checks, lists, moves, copies or deletes items
 * through a location object made for that site and one of its places, such as the local folder or
 * the live server. GetSiteForURL does the finding and remembers recent answers until the site list
 * changes. CopyItem carries files between two places of one site and calls itself once more for
 * the note; copies inside one place go through CopyWithinLocation. Locations may throw
 * CZSiteManagerException, and several methods take kSMNotFound as an ordinary answer while passing
 * other codes on.
 */
#include "SiteManager/site_manager.h"

#include <algorithm>
#include <optional>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/document_extensions.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/resolved_host_names.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/files/site_file_endings.h"
#include "foundation/files/temp_folder.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/verir_utils.h"

using QVVerIR::NetDirEntry;
using QVVerIR::URI;
using namespace location_call;

namespace {

// Start value for the search in GetSiteForURL; a relative path has to be shorter than this to be
// chosen.
constexpr int kNoSmallest = 999999;
// Characters that Windows does not allow in a file name.
constexpr char16_t kForbiddenInLocalNames[] = u"/\\:*?<>|\"";

// Goes down a plain (unescaped) path below the address; "./" keeps a name
// such as "a:b.htm" from being read as an address of its own.
bool Enter(URI& address, const std::string& path, bool asFolder) { return address.ChDir("./" + path, asFolder); }

// Sites without a local folder are passed over by the address lookups. A null site is allowed and
// gives false.
bool SiteServesLocally(const CSiteInfo* site) { return site && !site->m_LocalDirectory.IsEmpty(); }

// A file in a defined site's local folder is that site's, as the site list
// gives it when it makes sites for files, even where a site made for a file
// from the disk has its root above it.
bool InDefinedSitesFolder(const std::string& address) {
  const URI item(address);
  if (!item.IsOfType("file")) return false;
  const CSiteInfo* holding = CSites::Get().FindSiteByLocalPath(CString(pl::FromNative(item.ToLocalPath())));
  return holding && !holding->m_IsTemporary;
}

}  // namespace

CZSiteManager& CZSiteManager::GetInstance() {
  static CZSiteManager manager;
  return manager;
}

// Query and fragment come back without their "?" and "#", so a caller that joins them on again has
// to add these. Both are overwritten even when the address has neither.
CString CZSiteManager::StripQueryAndFragment(const CString& address, CString& query, CString& fragment) {
  URI parsed(Utf8(address));
  query = Text(parsed.GetQuery());
  fragment = Text(parsed.GetFragment());
  parsed.SetQuery("");
  parsed.SetFragment("");
  return Text(parsed.ToString());
}

// When several sites hold the address, the one with the nearest root wins, judged by the shortest
// relative path. For /a/b/c.htm a root /a/b/ leaves "c.htm", 5 characters, and beats a root /a/
// with "b/c.htm", 7. At equal length the earlier site in the list stays. Without a match the
// result is null and the index -1.
CSiteInfo* CZSiteManager::GetSiteForURL(const CString& address, int* index) {
  CString query, fragment;
  const std::string key = Utf8(StripQueryAndFragment(address, query, fragment));
  CSites& sites = CSites::Get();
  // The remembered site pointers and indexes hold only for the list they were taken from. Both
  // containers are cleared together, because the map's values are iterators into recent_.
  if (sites.GetChangeCount() != siteListCount_) {
    recent_.clear();
    siteCache_.clear();
    siteListCount_ = sites.GetChangeCount();
  }
  if (auto hit = siteCache_.find(key); hit != siteCache_.end()) {
    // Moves the entry to the front as the latest used. Splicing keeps list iterators valid, so the
    // map needs no update.
    recent_.splice(recent_.begin(), recent_, hit->second);
    if (index) *index = hit->second->index;
    return hit->second->site;
  }
  CSiteInfo* found = nullptr;
  int foundIndex = -1;
  int smallest = kNoSmallest;
  const CString keyText = Text(key);
  // Worked out at most once per search, and only when a temporary site turns up, since it needs a
  // search of the site list of its own.
  std::optional<bool> definedSitesFile;
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (!SiteServesLocally(site)) continue;
    if (site->m_IsTemporary) {
      if (!definedSitesFile) definedSitesFile = InDefinedSitesFolder(key);
      if (*definedSitesFile) continue;
    }
    CString relative;
    if (!site->GetRelativePath(keyText, relative)) continue;
    // The address is the site's root itself, and no other site can be nearer.
    if (relative == u"./") {
      found = site;
      foundIndex = i;
      break;
    }
    if (relative.GetLength() < smallest) {
      smallest = relative.GetLength();
      found = site;
      foundIndex = i;
    }
  }
  // Makes room by dropping the entry unused for longest, which is at the back. The map entry goes
  // first because its key is read from that list entry.
  if (recent_.size() >= kSiteCacheCapacity) {
    siteCache_.erase(recent_.back().key);
    recent_.pop_back();
  }
  // A search that found no site is remembered too, as a null site with index -1.
  recent_.push_front({key, found, foundIndex});
  siteCache_[key] = recent_.begin();
  if (index) *index = foundIndex;
  return found;
}

// Writes the address anew as the site's root address followed by the relative path, so different
// forms of one item come out alike. When no site holds it the result is false and out is left as
// it was.
bool CZSiteManager::CanonicalizeURL(const CString& address, CString& out, bool keepQueryAndFragment) {
  CString query, fragment;
  CString bare = StripQueryAndFragment(address, query, fragment);
  CSiteInfo* site = GetSiteForURL(bare);
  // A root given without its closing slash, /site for /site/, may match no site, so it is tried
  // once more with the slash.
  if (!site && bare.Right(1) != u"/") {
    bare += u"/";
    site = GetSiteForURL(bare);
  }
  CString relative;
  if (!site || !site->GetRelativePath(bare, relative)) return false;
  CString canonical = Text(FolderURI(site->GetRootURL()).ToString());
  if (relative != u"./") canonical += relative;
  if (keepQueryAndFragment) {
    if (!query.IsEmpty()) canonical += u"?" + query;
    if (!fragment.IsEmpty()) canonical += u"#" + fragment;
  }
  out = canonical;
  return true;
}

// Gives the site only when the address lies in one of its editable folders. Whatever is in a "_qv"
// folder is refused before the folders are looked at.
CSiteInfo* CZSiteManager::GetSiteWithEditRights(const CString& address) {
  CSiteInfo* site = GetSiteForURL(address);
  if (!site) return nullptr;
  const URI item(Utf8(address));
  const std::string& path = item.GetPath();
  if (path.find("/_qv/") != std::string::npos || path.ends_with("/_qv")) return nullptr;
  // A site made for a file opened from the disk has no roles: its files are
  // the user's own, edited in place.
  if (!site->hasSharedSettings) return site->m_IsTemporary ? site : nullptr;
  const URI root = FolderURI(site->GetRootURL());
  bool inside = false;
  for (const CString& folderText : site->editableFolders) {
    std::string folderPath = Utf8(folderText);
    // Drops the leading slashes, so "/docs/" is entered below the root as "docs/". For "/" nothing
    // is left, and the folder stays the root: the whole site is editable.
    folderPath.erase(0, folderPath.find_first_not_of('/'));
    URI folder = root;
    if (!folderPath.empty() && !Enter(folder, folderPath, true)) continue;
    CString relative;
    if (!site->GetRelativePath(address, relative)) return nullptr;
    // The address is rebuilt from the same root as the folder, so that the comparison does not
    // fail merely because the two were written differently.
    URI rebuilt = root;
    // The relative form is escaped; the path entered is the plain one.
    if (relative != u"./" && !Enter(rebuilt, URI::Unescape(Utf8(relative)), relative.Right(1) == u"/")) continue;
    // One matching folder is enough; the folders after it cannot take the right away.
    const int relation = rebuilt.GetRelation(folder);
    if (relation == 1 || relation == 2) inside = true;
  }
  return inside ? site : nullptr;
}

// With anyFile set, the test for the page type is left out and the edit rights alone decide.
CSiteInfo* CZSiteManager::GetEditableSite(const CString& address, bool anyFile) {
  CSiteInfo* site = GetSiteWithEditRights(address);
  if (site && !anyFile && !IsEditablePage(address)) return nullptr;
  return site;
}

// Looks at two endings. For "a.b.htm" the part before the last dot, "a.b", must not end in a
// template extension, and "htm" must be a page extension. A name without a dot is judged by an
// empty extension.
bool CZSiteManager::IsEditablePage(const CString& address) {
  const CString name = Text(URI(Utf8(address)).GetFilename());
  const int dot = name.ReverseFind(u'.');
  CString extension;
  if (dot >= 0) {
    const CString base = name.Left(dot);
    if (EndsWithTemplateExtension(base)) return false;
    extension = name.Mid(dot + 1);
  }
  return IsPageExtension(extension);
}

// A looser search than GetSiteForURL: the address need not lie below the site's root. Scheme,
// authority and port must agree, and then the longest common beginning of the paths decides.
CSiteInfo* CZSiteManager::FindSiteByServer(const CString& address) {
  const URI item(Utf8(address));
  CSites& sites = CSites::Get();
  CSiteInfo* best = nullptr;
  size_t bestCount = 0;
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (!SiteServesLocally(site)) continue;
    const URI root(Utf8(site->GetRootURL()));
    if (root.GetScheme() != item.GetScheme() || root.GetAuthority() != item.GetAuthority() ||
        root.GetPort() != item.GetPort()) {
      continue;
    }
    const std::string& a = root.GetPath();
    const std::string& b = item.GetPath();
    // Counts characters, not whole folders: /site1/ and /site2/x share "/site", which is 5.
    size_t shared = 0;
    while (shared < a.size() && shared < b.size() && a[shared] == b[shared]) ++shared;
    // Only a larger count replaces the best, so at a tie the earlier site stays, and a site with
    // nothing in common is not taken.
    if (shared > bestCount) {
      bestCount = shared;
      best = site;
    }
  }
  return best;
}

// Adds the sites that serve the address to found, which may already hold some. The result tells
// whether any site serves it, even if that site was in the list before. With resolve set, a second
// pass looks for sites under the numeric form of the host.
bool CZSiteManager::FindSitesForURL(const CString& address, std::vector<SiteRelation>& found, bool resolve,
                                    bool skipAutomatic, ResolvedHostNames* names) {
  bool any = false;
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (!SiteServesLocally(site) || (skipAutomatic && site->m_IsTemporary)) continue;
    const int relation = site->ServesAddress(address);
    if (relation == 0) continue;
    any = true;
    // The index in the site list tells whether a site is already there, so the second pass does
    // not add it twice.
    if (std::none_of(found.begin(), found.end(), [i](const SiteRelation& known) { return known.index == i; }))
      found.push_back({relation, i, site});
  }
  if (!resolve) return any;
  URI item(Utf8(address));
  std::string numeric;
  const std::string& host = item.GetHost();
  // A caller with many addresses can hand in names to share the answers; without it every call
  // asks the name service.
  const bool resolved =
      !host.empty() && (names ? names->Resolve(host, numeric) : QVVerIR::Utils::ResolveHost(host, numeric));
  // When the host is already numeric, a second pass would only repeat the first.
  if (!resolved || numeric == host) return any;
  // Only the host is replaced: user@host:8080 keeps its user and its port around the numeric
  // address. A port of 0 is left out.
  std::string authority = numeric;
  if (!item.GetUser().empty()) authority = item.GetUser() + "@" + authority;
  if (item.GetPort() != 0) authority += ":" + std::to_string(item.GetPort());
  if (!item.SetAuthority(authority)) return any;
  // Passing false for resolve ends the recursion after this one step. The call stands before "any"
  // so that it runs even when the first pass found something.
  return FindSitesForURL(Text(item.ToString()), found, false, skipAutomatic) || any;
}

// The result can be null, for one when no site fits, so callers have to test it before use.
std::unique_ptr<CZLocationBase> CZSiteManager::Location(const CString& address, int location) {
  return CZLocationBase::MakeLocation(GetSiteForURL(address), location);
}

int CZSiteManager::ItemExists(const CString& address, int location) {
  auto where = Location(address, location);
  return where && where->ItemExists(address) ? 1 : 0;
}

// Changes the address as well as answering: a folder named without its closing slash gets one, and
// callers such as ResolveIndexPage go on with that form.
bool CZSiteManager::IsFolder(CString& address, int location) {
  if (!GetSiteForURL(address) || !ItemExists(address, location)) return false;
  const URI item(Utf8(address));
  if (item.IsDirectory()) return true;
  const std::string& path = item.GetPath();
  const size_t dot = path.rfind('.');
  // A last part with a document extension, as in /a/page.htm, is taken for a file without asking
  // the location again. In /v1.2/docs the last dot is followed by a slash, so it belongs to a
  // folder above and proves nothing.
  if (dot != std::string::npos && path.find('/', dot) == std::string::npos && dot + 1 < path.size() &&
      IsDocumentExtension(Text(path.substr(dot + 1)))) {
    return false;
  }
  auto where = Location(address, location);
  if (!where || !where->IsFolder(address)) return false;
  address += u"/";
  return true;
}

int CZSiteManager::ListFolder(const CString& address, int location, std::vector<NetDirEntry>& entries) {
  auto where = Location(address, location);
  return where ? where->ListFolder(address, entries) : 0;
}

CString CZSiteManager::GetLocalPath(const CString& address, int location) {
  CString path;
  if (auto where = Location(address, location)) where->GetPath(address, path);
  return path;
}

int CZSiteManager::MakeFolders(const CString& address, int location) {
  auto where = Location(address, location);
  if (!where) return 0;
  where->MakeParentFolders(address);
  return 1;
}

int CZSiteManager::DeleteFolder(const CString& address, int location, bool withContents) {
  auto where = Location(address, location);
  return where ? where->DeleteItem(address, withContents) : 0;
}

// The note of /a/page.htm is /a/_notes/page.htm.qno. The name is read before the path is replaced,
// and query and fragment are dropped because they do not belong to the file.
void CZSiteManager::GetDesignNoteURL(const CString& address, CString& noteAddress) {
  URI note(Utf8(address));
  const std::string name = note.GetFilename();
  note.SetQuery("");
  note.SetFragment("");
  const std::string& path = note.GetPath();
  note.SetPath(path.substr(0, path.rfind('/') + 1) + "_notes/" + name + ".qno");
  noteAddress = Text(note.ToString());
}

// The note goes before its file. The result is that of the file alone.
int CZSiteManager::DeleteItem(const CString& address, int location, bool withNote) {
  auto where = Location(address, location);
  if (!where) return 0;
  if (withNote) {
    CString note;
    GetDesignNoteURL(address, note);
    NotesCacheForgetFile(address);
    try {
      where->DeleteFile(note);
    } catch (const CZSiteManagerException& failure) {
      // A note that is missing or may not be deleted does not keep the file from being deleted;
      // other failures end the call with the file still in place.
      if (failure.code != kSMNotFound && failure.code != kSMRefused) throw;
    }
  }
  return where->DeleteFile(address);
}

// Null unless both addresses belong to the same site, which is why moves and copies inside a
// location return 0 across sites.
std::unique_ptr<CZLocationBase> CZSiteManager::SharedLocation(const CString& source, const CString& target,
                                                              int location) {
  CSiteInfo* site = GetSiteForURL(source);
  if (!site || site != GetSiteForURL(target)) return nullptr;
  return CZLocationBase::MakeLocation(site, location);
}

// Also drops both files from the notes cache, because the caller is about to change their notes.
void CZSiteManager::NotesOfPair(const CString& source, const CString& target, CString& sourceNote,
                                CString& targetNote) {
  GetDesignNoteURL(source, sourceNote);
  GetDesignNoteURL(target, targetNote);
  NotesCacheForgetFile(source);
  NotesCacheForgetFile(target);
}

// Moves the file first and its note after it. The results are joined with &, so a note step that
// returns 0 makes the whole result 0 although the file has already moved.
int CZSiteManager::MoveItem(const CString& source, const CString& target, int location) {
  auto where = SharedLocation(source, target, location);
  if (!where) return 0;
  int result = where->MoveItem(source, target);
  CString sourceNote, targetNote;
  NotesOfPair(source, target, sourceNote, targetNote);
  // A rename never goes over a file, so a note under the target's name is
  // one its file left; without a note of the source's it is the moved
  // file's own, left there by an earlier move whose note did not follow.
  if (!where->ItemExists(sourceNote)) return result;
  try {
    result &= where->DeleteFile(targetNote);
  } catch (const CZSiteManagerException&) {
    // The target had no note of its own.
  }
  try {
    result &= where->MoveItem(sourceNote, targetNote);
  } catch (const CZSiteManagerException& failure) {
    if (failure.code != kSMNotFound) throw;
  }
  return result;
}

// Once the file is copied its result stands: a missing note is ignored, and what copying the note
// returns is not looked at.
int CZSiteManager::CopyWithinLocation(const CString& source, const CString& target, int location, bool withNote) {
  auto where = SharedLocation(source, target, location);
  if (!where) return 0;
  const int result = where->CopyItem(source, target);
  if (result == 0 || !withNote) return result;
  CString sourceNote, targetNote;
  NotesOfPair(source, target, sourceNote, targetNote);
  try {
    where->CopyItem(sourceNote, targetNote);
  } catch (const CZSiteManagerException& failure) {
    if (failure.code != kSMNotFound) throw;
  }
  return result;
}

// Copies a file together with the files it depends on from one location of a site to another. The
// result is 0 when the copy is refused or the source is not found. Failures other than a missing
// item are thrown.
int CZSiteManager::CopyItem(const CString& source, const CString& target, int sourceLocation, int targetLocation,
                            bool withNote, bool noDateCheck, bool checkAllTypes) {
  // Declared before the two locations, which are given its path: locals are destroyed in reverse
  // order, so the folder outlasts them.
  TempFolder scratch;
  if (sourceLocation == targetLocation) return CopyWithinLocation(source, target, sourceLocation, withNote);
  // Refused before anything is fetched: "a:b.htm" can exist on a server but not in a Windows
  // folder.
  if (targetLocation == kLocationLocal &&
      Text(URI(Utf8(target)).GetFilename()).FindOneOf(kForbiddenInLocalNames) >= 0) {
    return 0;
  }
  CSiteInfo* site = GetSiteForURL(source);
  if (!site) return 0;
  // The target has to be served by the source's site too, since both locations are made for that
  // one site.
  const int targetRelation = site->ServesAddress(target);
  if (targetRelation != 1 && targetRelation != 2) return 0;
  auto from = CZLocationBase::MakeLocation(site, sourceLocation);
  auto to = CZLocationBase::MakeLocation(site, targetLocation);
  if (!from || !to) return 0;
  if (checkAllTypes) to->SetCheckAllTypes(true);
  from->SetTempFolder(scratch.PathWithSeparator());
  to->SetTempFolder(scratch.PathWithSeparator());

  if (!noDateCheck) {
    try {
      int64_t there = 0, here = 0;
      to->GetModificationTime(target, there);
      from->GetModificationTime(source, here);
      // Equal times are taken to mean that both sides hold the same content. Under the same
      // address nothing is left to do. Under another address with a local target, the local copy
      // of the source is used, which saves the transfer.
      if (there == here) {
        if (source == target) return 1;
        if (targetLocation == kLocationLocal) return CopyWithinLocation(source, target, kLocationLocal, false);
      }
    } catch (const CZSiteManagerException& failure) {
      // If either file is missing there is nothing to compare, and the full copy below goes ahead.
      if (failure.code != kSMNotFound) throw;
    }
  }

  int result = 0;
  try {
    CZFileGroup group;
    std::vector<CString> visited;
    if (from->FetchWithDependents(source, *to, group, false, visited)) {
      // Only the main file takes the new address; its dependents keep theirs.
      if (source != target) group.main.address = target;
      result = to->StoreGroup(group);
      // Gives the local files the times the server shows for them. Without this an upload would
      // leave the two times apart, and the next date check would copy the same file again.
      CopyServerTimes(group);
    }
  } catch (const CZSiteManagerException& failure) {
    // A missing source leaves the result at 0, and the note is still tried.
    if (failure.code != kSMNotFound) throw;
  }

  if (withNote) {
    try {
      // The note's style sheets are copied only if the note was. Neither step alters the result,
      // which speaks for the file alone.
      if (CopyNote(source, target, sourceLocation, targetLocation, noDateCheck))
        CopyNoteStyleSheets(target, sourceLocation, targetLocation);
    } catch (const CZSiteManagerException& failure) {
      if (failure.code != kSMNotFound) throw;
    }
  }
  return result;
}

int CZSiteManager::CopyNote(const CString& source, const CString& target, int sourceLocation, int targetLocation,
                            bool noDateCheck) {
  CString sourceNote, targetNote;
  GetDesignNoteURL(source, sourceNote);
  GetDesignNoteURL(target, targetNote);
  NotesCacheForgetFile(source);
  NotesCacheForgetFile(target);
  // withNote is false here, so no note is sought for the note and the recursion ends after one
  // level.
  return CopyItem(sourceNote, targetNote, sourceLocation, targetLocation, false, noDateCheck, false);
}

int CZSiteManager::MoveOrCopyItem(const CString& source, const CString& target, int sourceLocation,
                                  int targetLocation) {
  if (sourceLocation == targetLocation) return MoveItem(source, target, sourceLocation);
  const int copied = CopyItem(source, target, sourceLocation, targetLocation, true, false, false);
  // The source is deleted only after a copy that reported success, so a failed transfer leaves it
  // where it was.
  if (copied) DeleteItem(source, sourceLocation, true);
  return copied;
}

// A missing item gives false like a missing site does; other failures are thrown, so false does
// not stand for a broken connection reported that way.
bool CZSiteManager::GetModificationTime(const CString& address, int location, int64_t& seconds) {
  auto where = Location(address, location);
  if (!where) return false;
  try {
    return where->GetModificationTime(address, seconds) != 0;
  } catch (const CZSiteManagerException& failure) {
    if (failure.code != kSMNotFound) throw;
    return false;
  }
}

// Reads the time from the live server and sets it on the local file, whichever way the file was
// copied.
int CZSiteManager::CopyServerTime(const CString& address) {
  CSiteInfo* site = GetSiteForURL(address);
  auto local = CZLocationBase::MakeLocation(site, kLocationLocal);
  auto live = CZLocationBase::MakeLocation(site, kLocationLive);
  if (!local || !live) return 0;
  int64_t seconds = 0;
  if (!live->GetModificationTime(address, seconds)) return 0;
  return local->SetModificationTime(address, seconds) ? 1 : 0;
}

int CZSiteManager::CopyServerTimes(const CZFileGroup& group) {
  LocationCache scope;
  int result = CopyServerTime(group.main.address);
  // &= does not stop early, so one file whose time could not be set does not keep the rest from
  // getting theirs.
  for (const CZFile& dependent : group.dependents) result &= CopyServerTime(dependent.address);
  return result;
}

// A listing that fails counts as no match, so the caller cannot tell the two apart. name is set
// only on a match.
int CZSiteManager::FindItemByAffixes(const CString& folder, const CString& prefix, const CString& suffix, CString& name,
                                     int location) {
  std::vector<NetDirEntry> entries;
  try {
    if (!ListFolder(folder, location, entries)) return 0;
  } catch (const CZSiteManagerException&) {
    return 0;
  }
  for (const NetDirEntry& entry : entries) {
    if (IsFolderEntry(entry)) continue;
    const CString entryName = Text(entry.name);
    // A name shorter than both affixes together could match only by letting them overlap, so it is
    // passed over.
    if (entryName.GetLength() < prefix.GetLength() + suffix.GetLength()) continue;
    if (entryName.Left(prefix.GetLength()) == prefix && entryName.Right(suffix.GetLength()) == suffix) {
      name = entryName;
      return 1;
    }
  }
  return 0;
}

// Turns a folder's address into that of its index page on the live server. The result is 1 with
// the page's address, or 0 with the folder's own address when no index page is found. An address
// that is not a folder comes back with 1.
int CZSiteManager::ResolveIndexPage(const CString& address, CString& resolved, bool keepQuery) {
  CString query, fragment;
  CString bare = StripQueryAndFragment(address, query, fragment);
  CSiteInfo* site = GetSiteForURL(bare);
  if (!site && !bare.IsEmpty() && bare.Right(1) != u"/") {
    bare += u"/";
    site = GetSiteForURL(bare);
    // This is the one way out that leaves resolved as it was.
    if (!site) return 0;
  }
  int answer = 1;
  try {
    // IsFolder may add the closing slash to bare, and the names below are entered relative to that
    // form.
    if (IsFolder(bare, kLocationLive)) {
      std::vector<NetDirEntry> entries;
      answer = 0;
      if (ListFolder(bare, kLocationLive, entries) && site && site->hasSharedSettings) {
        const URI folder(Utf8(bare));
        // The site's order of index names decides, not the server's: if both its first and second
        // names are in the folder, the first is taken.
        for (const CString& index : site->indexFileNames) {
          URI wanted = folder;
          if (!Enter(wanted, Utf8(index), false)) continue;
          for (const NetDirEntry& entry : entries) {
            URI listed = folder;
            if (!Enter(listed, entry.name, IsFolderEntry(entry))) continue;
            // Both names were entered below the same folder, so the whole addresses can be
            // compared as text.
            if (listed.ToString() == wanted.ToString()) {
              bare = Text(listed.ToString());
              answer = 1;
              break;
            }
          }
          if (answer) break;
        }
      }
    }
  } catch (const CZSiteManagerException& failure) {
    if (failure.code != kSMNotFound) throw;
    answer = 0;
  }
  // Runs after a failed search too, so the caller gets its query and fragment back either way.
  if (keepQuery) {
    URI withQuery(Utf8(bare));
    withQuery.SetQuery(Utf8(query));
    withQuery.SetFragment(Utf8(fragment));
    bare = Text(withQuery.ToString());
  }
  resolved = bare;
  return answer;
}

// Catches every exception and answers 0, so that one site whose locks cannot be listed does not
// stop a run over many sites.
int CZSiteManager::ListSiteDrafts(CSiteInfo* site, CZFolderList& drafts) {
  try {
    auto local = CZLocationBase::MakeLocation(site, kLocationLocal);
    return local ? local->ListLocks(drafts, CString()) : 0;
  } catch (...) {
    return 0;
  }
}

// A 0 means that at least one site failed; drafts still holds what the others gave.
int CZSiteManager::ListAllDrafts(CZFolderList& drafts) {
  int result = 1;
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i)
    if (!ListSiteDrafts(sites.GetAt(i), drafts)) result = 0;
  return result;
}

void CZSiteManager::ListDraftsOfSite(const CString& address, CZFolderList& drafts) {
  if (CSiteInfo* site = GetSiteForURL(address)) ListSiteDrafts(site, drafts);
}

// Adds to drafts and answers by whether the list is empty afterwards, so it has to be passed in
// empty for the answer to be about this address.
bool CZSiteManager::ListDraftsUnder(const CString& address, std::vector<CString>& drafts) {
  std::vector<SiteRelation> sites;
  FindSitesForURL(address, sites, true, false);
  const URI under(Utf8(address));
  for (const SiteRelation& found : sites) {
    if (found.relation != 1) continue;
    CZFolderList list;
    ListSiteDrafts(found.site, list);
    // Whether capitals matter in the comparison follows the setting of the site that the draft
    // belongs to.
    for (const CZSubmittedFile& draft : list)
      if (URI(Utf8(draft.url)).GetRelation(under, !found.site->m_pRemoteAccess->m_CaseSensitive) == 1)
        drafts.push_back(draft.url);
  }
  return !drafts.empty();
}

// True means that drafts were found and the user has been shown them, so the caller need not
// report them again.
bool CZSiteManager::ReportDraftConflicts(const CString& address, const char16_t* key) {
  std::vector<CString> drafts;
  if (!ListDraftsUnder(address, drafts)) return false;
  CString list;
  for (const CString& draft : drafts) {
    // Each draft stands on a line of its own, indented by a tab; the break comes first, so the
    // list can follow straight after the message's text.
    list += u"\n\t";
    list += draft.View();
  }
  LocalizedMessageBoxFormat(key, MB_OK, list);
  return true;
}
