/*
 * Gives a new page its final address on the local side and offers helpers for inserted files and
 * draft folders. PlaceNewPage turns both addresses into draft paths, settles conflicts and takes
 * the server lock, and then moves the draft, its design note and its lock marker in that order.
 * Pages are written through their document under SuppressTextOnlySetting, which raises a shared
 * count that IsTextOnlySettingSuppressed reads; other files are copied. The move is recorded for
 * link updates last, when the draft already lies at its new place.
 */
#include "SiteManager/drafts/draft_placement.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SiteFTP/transfer/document_extensions.h"
#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/drafts/link_updates.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/urls/relative_uri.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

namespace {

using location_call::Text;
using location_call::Utf8;
using QVVerIR::URI;

// A count and not a flag, so that the end of an inner scope leaves an outer one in force. It has
// no locking and relies on use from one thread.
int suppressedTextOnly = 0;

CZSiteManager& SiteList() { return CZSiteManager::GetInstance(); }

bool IsFolderPath(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A drive prefix alone is enough, so "C:page.htm" counts as absolute, as does a path with a single
// leading slash.
bool IsAbsolutePath(const CString& path) {
  return !path.IsEmpty() && (path[0] == u'\\' || path[0] == u'/' || (path.GetLength() > 1 && path[1] == u':'));
}

// Turns a CZSiteManagerException into false, so "no" and "could not be asked" look alike to the
// caller. Exceptions of other types pass through.
bool Quietly(const std::function<int()>& call) {
  try {
    return call() != 0;
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

void TellManagers(const std::vector<FileStateManager*>& managers, const CString& url, bool before) {
  for (FileStateManager* manager : managers) manager->SendFileChange(url, before, 1);
}

// Saves a page through its document (links follow the new folder); other
// files are copied as they are.
bool WriteDraftAs(const CString& from, const CString& to) {
  if (!IsPageExtension(GetPathExtension(from, true))) return CopyFileW(from, to, FALSE) != FALSE;
  DocumentForPath open(from, false);
  CorvelDoc* document = open.GetDocument();
  if (!document) return false;
  // Declared after the document holder, so it covers the save and both translator runs and ends
  // before the document is let go.
  SuppressTextOnlySetting keepMarkup;
  // Translator output is taken out for the save and put back afterwards. The save result is kept
  // in a variable so that the second run also happens when saving failed.
  document->RunTranslators(FALSE, FALSE, false);
  const bool saved = document->SaveAsPathWithLinksFollowing(to) != FALSE;
  document->RunTranslators(TRUE, FALSE, false);
  return saved;
}

// A case-only rename on its own: through a temporary name, so that file
// systems that ignore case see two moves. The draft goes back when the
// second move fails.
bool RenameCaseOnly(const CString& from, const CString& to) {
  // The call leaves an empty file that holds the name, which is why the first move must replace an
  // existing file and why the file is deleted when that move fails.
  const CString temporary = CreateUniqueFile(from, CString(), true, true);
  if (temporary.IsEmpty()) return false;
  if (!MoveFileExW(from, temporary, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary);
    return false;
  }
  if (MoveFileExW(temporary, to, MOVEFILE_REPLACE_EXISTING)) return true;
  MoveFileExW(temporary, from, MOVEFILE_REPLACE_EXISTING);
  return false;
}

}  // namespace

CurrentFolderScope::CurrentFolderScope(const CString& target) {
  if (target.IsEmpty()) return;
  if (!IsFolderPath(target))
    throw FSMException(kFSMStepFailed, target, CString(u"file://"), u"fsmexception/cant set directory");
  folder_ = target;
  // The closing backslash lets Resolve simply join: "C:\site" is stored as "C:\site\", and "x.htm"
  // then gives "C:\site\x.htm".
  if (folder_[folder_.GetLength() - 1] != u'\\') folder_ += u'\\';
}

CString CurrentFolderScope::Resolve(const CString& path) const {
  if (folder_.IsEmpty() || IsAbsolutePath(path)) return path;
  return folder_ + path.View();
}

SuppressTextOnlySetting::SuppressTextOnlySetting() { ++suppressedTextOnly; }
SuppressTextOnlySetting::~SuppressTextOnlySetting() { --suppressedTextOnly; }
bool IsTextOnlySettingSuppressed() { return suppressedTextOnly > 0; }

bool IsStarterPage(const CString& address) {
  std::string native;
  const CString starters = GetAppConfigurationFolder() + u"Content\\StarterPages\\";
  if (pl::ToNative(starters.View(), pl::PathLookup::kLexical, native) != 0) return false;
  URI folder = URI::LocalPathToURI(native);
  // With "/" at its end the address names the folder itself, not a file called StarterPages.
  if (!folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
  URI target;
  if (!URI::UnknownToURI(Utf8(address), target, "file")) return false;
  return folder.GetRelation(target, true) == 3;
}

CString CopyIntoAssetsTemp(const CString& sourcePath, const CString& pageAddress, bool reserveOnly) {
  // Without a separator both searches give -1, and Mid(0) then takes the whole string as the name.
  const int separator = std::max(sourcePath.ReverseFind(u'\\'), sourcePath.ReverseFind(u'/'));
  CString name = sourcePath.Mid(separator + 1);
  CString extension = GetExtensionIfShort(name, true);
  RemoveExtension(name);
  if (extension.IsEmpty()) extension = CString();
  TrimBracketedNumber(name);
  const CString folder = GetSiteAssetsTempFolder(pageAddress);
  if (folder.IsEmpty()) return CString();
  // The name is reserved by creating the empty file. The copy below therefore has to overwrite it,
  // and a failed copy has to delete it again.
  const CString target = CreateUniqueFile(folder + name.View(), extension, false, false);
  if (target.IsEmpty()) return CString();
  if (!reserveOnly) {
    if (!CopyFileW(sourcePath, target, FALSE)) {
      DeleteFileW(target);
      return CString();
    }
    // CopyFileW carries the attributes over, so a read-only source would otherwise leave a
    // read-only copy in the site.
    SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
  }
  CString address;
  LocalPathToFileAddress(target, address);
  return address;
}

CString MakeFileReference(const CString& sourcePath, const CString& pageAddress, bool reserveOnly) {
  CSiteInfo* site = SiteList().GetSiteForURL(pageAddress);
  // On this path nothing is copied, so reserveOnly has no effect.
  if (site && site->m_IsTemporary) {
    CString address;
    if (LocalPathToFileAddress(sourcePath, address)) return MakeRelativeURI(address, pageAddress);
    return address;
  }
  return CopyIntoAssetsTemp(sourcePath, pageAddress, reserveOnly);
}

void GetLocalDraftFolders(FileStateManager& manager, CString& draftFolder, CString& siteRoot) {
  const CString address = manager.GetURL(true, false);
  CSiteInfo* site = SiteList().GetSiteForURL(address);
  // Without a site both output strings keep whatever the caller had in them.
  if (!site) return;
  LocalPathToFileAddress(site->m_LocalDirectory, siteRoot);
  CString draft;
  GetDraftFileURL(address, kStateNew, draft);
  CString query, fragment;
  const CString bare = CZSiteManager::StripQueryAndFragment(draft, query, fragment);
  // Keeps the last slash: ".../news/p.htm" gives ".../news/".
  draftFolder = bare.Left(bare.ReverseFind(u'/') + 1);
}

bool IsExtensionUsedByDrafts(const CString& ext) {
  if (ext.IsEmpty() || ext[0] != u'.') return false;
  CZFolderList drafts;
  SiteList().ListAllDrafts(drafts);
  for (const CZSubmittedFile& draft : drafts) {
    CString query, fragment;
    // The query is cut off first, so "a.htm?x=1" still counts as ".htm". Case is ignored and the
    // first match ends the search.
    if (GetExtensionIfShort(CZSiteManager::StripQueryAndFragment(draft.url, query, fragment), true)
            .CompareNoCase(ext) == 0)
      return true;
  }
  return false;
}

CString GetSiteRootForDebugging(const CRemoteAccess& access) {
  if (access.m_AccessType == kAccessLocalFolder) {
    CString folder = access.m_RemoteDirectory;
    folder.Replace(u'/', u'\\');
    CString address;
    LocalPathToFileAddress(folder, address);
    return address;
  }
  if (access.m_AccessType != kAccessFTP) return CString();
  CString folder = access.m_RemoteDirectory;
  while (!folder.IsEmpty() && folder[0] == u'/') folder = folder.Mid(1);
  // Only user and host go into the address. The folder has lost its leading slashes, so "/www"
  // does not lead to a doubled slash after the host.
  return CString(u"ftp://") + access.m_User.View() + u"@" + access.m_Host.View() + u"/" + folder.View();
}

CString PlaceNewPage(const CString& oldAddress, const CString& newAddress, bool allowServerFile) {
  CString from, to;
  NormalizeSiteURL(oldAddress, from);
  NormalizeSiteURL(newAddress, to);
  CString fromDraft, toDraft, m, l;
  GetDraftFileURL(from, kStateNew, fromDraft);
  GetDraftFileURL(to, kStateNew, toDraft);
  FileURLToLocalPath(fromDraft, m);
  FileURLToLocalPath(toDraft, l);
  const CString common = CommonFolderPrefix(m, l);
  // Building the scope throws when the folder shared by both paths does not exist, which happens
  // before any lock is taken.
  const CurrentFolderScope scope(common);

  // Only the parts behind the common prefix are compared. "d\Index.htm" and "d\index.htm" leave
  // "Index.htm" and "index.htm", which differ but are equal without case. After the rename the
  // call repeats with both addresses equal, skips this branch and goes on to the lock.
  const CString mRest = m.Mid(common.GetLength());
  const CString lRest = l.Mid(common.GetLength());
  if (m != l && mRest != lRest && mRest.CompareNoCase(lRest) == 0 &&
      Quietly([&] { return SiteList().ItemExists(from, kLocationLocal); }) && RenameCaseOnly(m, l)) {
    return PlaceNewPage(to, to, false);
  }

  // A server file blocks the name unless the caller allows it. A local file blocks it only when
  // the address really changes and that file is itself new or a draft; a local file in another
  // state does not.
  const bool conflict = (!allowServerFile && Quietly([&] { return SiteList().ItemExists(to, kLocationLive); })) ||
                        (to != from && Quietly([&] { return SiteList().ItemExists(to, kLocationLocal); }) && [&] {
                          const int state = GetFileState(to, false);
                          return state == kStateNew || state == kStateDraft;
                        }());
  CString holding;
  // The note remembers which address the page has locked from an earlier placing. A lock on
  // another address is released, while one on the target is kept. A failed unlock does not stop
  // the placing.
  if (GetFileDesignNote(from, CString(note_keys::kHoldingLockFileURL), holding) && !holding.IsEmpty() &&
      holding != to) {
    Quietly([&] { return SiteList().UnlockItem(holding, kLocationLive, GetSiteUserName(from), false); });
    RemoveFileDesignNote(from, CString(note_keys::kHoldingLockFileURL));
  }
  CString name = GetSiteUserName(to), email = GetSiteUserEmail(to);
  // With a conflict the lock call is skipped altogether, so a refused name leaves no lock behind.
  if (conflict || !Quietly([&] { return SiteList().LockItem(to, kLocationLive, name, email); }))
    throw FSMException(kFSMLockRefused, to);
  // Written to the old address on purpose: the note file moves along below and carries the entry
  // to the new one.
  SetFileDesignNote(from, CString(note_keys::kHoldingLockFileURL), to);
  if (to == from) {
    RemoveFileDesignNote(to, CString(note_keys::kUnplaced));
    return to;
  }

  // Collected once, while the managers still show the old address; the same list gets the message
  // after the move.
  const std::vector<FileStateManager*> showing = FileStateManager::ManagersShowing(from);
  TellManagers(showing, to, true);
  if (!CreateFolderChain(l) || !WriteDraftAs(m, l)) throw FSMException(kFSMStepFailed, l);
  ForgetFileDesignNotes(from);
  ForgetFileDesignNotes(to);
  DeleteFileW(m);
  const CString mNote = GetDesignNotePathForLocalFile(m);
  const CString lNote = GetDesignNotePathForLocalFile(l);
  CreateFolderChain(lNote);
  // MoveFileW does not overwrite, so a note left at the target has to go first.
  DeleteFileW(lNote);
  if (!MoveFileW(mNote, lNote)) {
    // The old draft is already deleted here, so the new one is moved back to its path before the
    // error is reported.
    MoveFileExW(l, m, MOVEFILE_REPLACE_EXISTING);
    throw FSMException(kFSMStepFailed, mNote);
  }
  const CString toMarker = l + u".LCK";
  DeleteFileW(toMarker);
  MoveFileW(m + u".LCK", toMarker);
  RemoveFileDesignNote(to, CString(note_keys::kUnplaced));
  // Outside a batch this updates all drafts at once, so the files must already be in place. Flags
  // of 0 keep the page out of the moved pages, because the save has already adjusted its own
  // links.
  RecordLinkMove(to, from, to, 0);
  ClearPageListCache();
  TellManagers(showing, to, false);
  return to;
}
