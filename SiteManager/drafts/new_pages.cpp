/*
 * Names, creates and places the files of new pages, and reads and sets page titles. CreateFileName
 * picks a free address, holding a server lock on it when asked to reserve; NewFile then fills the
 * local file from a template, a source page, a starter page or the blank page, locks it locally
 * and marks it as new. PlaceLocalFileInSite joins the two for a file chosen from disk and records
 * the move, so that links follow it. A reserved name stays locked when CreateFileName returns, so
 * the caller must release it if a later step fails.
 */
#include "SiteManager/drafts/new_pages.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "SiteFTP/transfer/document_extensions.h"
#include "SiteFTP/transfer/file_naming.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/draft_placement.h"
#include "SiteManager/drafts/link_updates.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/drafts/page_title_reader.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/site_workflow_settings.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/files/file_names.h"
#include "platform/base/system/last_error.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

namespace {

using location_call::Text;
using location_call::Utf8;
using QVVerIR::URI;

// The name of a page the user gave none.
constexpr char16_t kDefaultBaseName[] = u"untitled";
// The length of what Number makes for 0 to 999, such as "_007". It is used both to strip a number
// and to keep room for one, so it must change together with the format.
constexpr int kNumberLength = 4;  // "_%03d"
constexpr int kLastNumber = 999;

CZSiteManager& Pages() { return CZSiteManager::GetInstance(); }

// A thrown site manager exception counts as false, just like a zero result, so false can mean "no"
// or "could not be asked". Other exceptions pass through to the caller.
bool CallSucceeds(const std::function<int()>& call) {
  try {
    return call() != 0;
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

// Keeps the closing slash, so a name can be appended directly; an address without a slash gives an
// empty string.
CString FolderOf(const CString& address) { return address.Left(address.ReverseFind(u'/') + 1); }

// Ends in a slash in either case, which the folder joins below rely on.
CString ServerRoot(const CSiteInfo& site) {
  CString root = site.GetRootURL();
  if (root.IsEmpty() || root[root.GetLength() - 1] != u'/') root += u'/';
  return root;
}

CString Number(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "_%03d", n);
  return Text(text);
}

CString EscapedName(const CString& name) { return Text(URI::Escape(Utf8(name), "")); }

// Compares the start of the address without regard to case. The test for an empty folder is needed
// because an empty prefix would match any address.
bool InWorkInProgressFolder(const CSiteInfo& site, const CString& address) {
  const CString folder = GetSiteWorkflowSettings().WorkInProgressFolder(site);
  return !folder.IsEmpty() && address.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

bool HasHighChars(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] > 255) return true;
  return false;
}

// Keeps at least one character, even when the suffix and extension have used up the room.
void CutBase(CString& base, int room) {
  if (room < 1) room = 1;
  if (base.GetLength() > room) base = base.Left(room);
}

// Takes the candidate when it is free on both sides (and locked on the
// server for this user when reserving); a lock the predicate then refuses
// is given back.
bool Accepts(const CString& candidate, bool reserve, URLPredicate* predicate) {
  // An existence check that throws reads as "not there", so when reserving it is the lock below
  // that finally decides.
  if (CallSucceeds([&] { return Pages().ItemExists(candidate, kLocationLocal); })) return false;
  if (reserve) {
    if (CallSucceeds([&] { return Pages().ItemExists(candidate, kLocationLive); })) return false;
    CString name = GetSiteUserName(candidate), email = GetSiteUserEmail(candidate);
    if (!CallSucceeds([&] { return Pages().LockItem(candidate, kLocationLive, name, email); })) return false;
  }
  // With reserve set, a true answer leaves the server lock held for the caller.
  if (!predicate || predicate->Accepts(candidate)) return true;
  if (reserve)
    CallSucceeds([&] { return Pages().UnlockItem(candidate, kLocationLive, GetSiteUserName(candidate), false); });
  return false;
}

// The document already open for the path; null when none is.
CorvelDoc* OpenDocumentOfPath(const CString& path) {
  // An empty path would match an open document that has no path name yet.
  if (path.IsEmpty()) return nullptr;
  OpenDocumentIterator iterator;
  CorvelDoc* document = nullptr;
  while (GetNextDocument(iterator, &document)) {
    if (document && document->GetPathName().CompareNoCase(path) == 0) return document;
  }
  return nullptr;
}

// The links to the file at its local path now reach it at its address.
void RecordPlacedFileLink(const CString& address, const CString& fileAddress, int flags) {
  CStringArray pages;
  pages.Add(address);
  // Read before the batch is opened, because opening one raises the depth.
  const bool ownBatch = LinkUpdateBatchDepth() == 0;
  BeginLinkUpdateBatch();
  // Inside the caller's batch the caller names the pages: this list is
  // gone before that batch ends.
  if (ownBatch) SetLinkUpdatePages(&pages);
  RecordLinkMove(address, fileAddress, address, flags);
  EndLinkUpdateBatch();
}

// Joins the untagged children of the title, since its text may be split over several runs, and
// trims the ends. A page without a title gives an empty string.
CString ReadTitle(CorvelDoc& document) {
  CString title;
  Run* run = document.GetTitleRun();
  for (Run* part = run ? run->FirstChildRaw() : nullptr; part; part = part->NextRaw()) {
    if (part->IsTagged()) continue;
    CString text;
    part->GetText(text);
    title += text.View();
  }
  title.Trim();
  return title;
}

}  // namespace

// True for "page_007" but not for "_007": something must stand before the number, so stripping it
// never leaves an empty name.
bool HasNumberSuffix(const CString& name) {
  const int length = name.GetLength();
  if (length <= kNumberLength || name[length - kNumberLength] != u'_') return false;
  int number = 0;
  for (int i = length - 3; i < length; ++i) {
    if (name[i] < u'0' || name[i] > u'9') return false;
    number = number * 10 + (name[i] - u'0');
  }
  // The loop has already checked the digits, so zero can only come from "000" and any three digits
  // pass.
  return number > 0 || name.Right(3) == u"000";
}

// Holds the document's rebuild lock for the guard's lifetime. A null document is allowed and makes
// the guard do nothing.
DocumentUpdateGuard::DocumentUpdateGuard(CorvelDoc* document) : document_(document) {
  if (document_) document_->LockRebuild();
}

DocumentUpdateGuard::~DocumentUpdateGuard() {
  if (document_) document_->UnlockRebuild();
}

// Settles the folder first, then the name and extension, then tries the plain name and after it
// the numbered ones. It throws when no site serves the reference, when a needed fallback folder
// does not exist, or when no name is accepted. The lock on a reserved name belongs to the caller.
void CreateFileName(CString& out, const CString& base, const CString& wanted, int documentKind,
                    const CString& reference, const CString& extension, bool reserveOnServer, bool nameGiven,
                    URLPredicate* predicate, const DependentFileRule* rule, bool askReplace, int* replaced) {
  const CString referenceAddress = reference.IsEmpty() ? base : reference;
  CSiteInfo* site = Pages().GetSiteForURL(referenceAddress);
  if (!site) throw FSMException(kFSMNoEditRight, referenceAddress);
  CString folder = FolderOf(base);
  // The base's own folder is used only if it lies on the same site, may be edited, and is neither
  // a temporary address nor inside the work-in-progress folder. Otherwise the page goes to the
  // site's last editable folder.
  if (Pages().GetSiteForURL(base) != site || !Pages().GetSiteWithEditRights(base) || base.Find(u"_QVtmp") >= 0 ||
      InWorkInProgressFolder(*site, base)) {
    if (site->editableFolders.empty()) throw FSMException(kFSMNoEditPerms, referenceAddress);
    CString last = site->editableFolders.back();
    // Slashes are trimmed because the root already ends in one; an entry of "/" becomes empty and
    // means the root itself.
    last.Trim(u"/");
    folder = ServerRoot(*site) + last.View();
    if (!last.IsEmpty()) folder += u'/';
  }

  NewPageServices& services = GetNewPageServices();
  CString name = wanted;
  CString ext;
  if (nameGiven) {
    ext = extension.IsEmpty() ? GetExtensionIfShort(wanted, true) : extension;
    const CString own = GetExtensionIfShort(wanted, true);
    // The name's own extension is removed only if it equals the one to be added or belongs to an
    // editable page. With extension ".gif", "a.gif" becomes "a" and gets ".gif" back, instead of
    // ending as "a.gif.gif".
    if (HasShortExtension(wanted) && !own.IsEmpty() &&
        (own.CompareNoCase(ext) == 0 || CZSiteManager::IsEditablePage(own)))
      RemoveExtension(name);
  } else {
    ext = services.ExtensionForKind(documentKind, extension);
    if (name.IsEmpty() || HasHighChars(name)) name = kDefaultBaseName;
    MakeSafeFileName(name);
    // Making the name safe can remove everything, so the default is applied a second time.
    if (name.IsEmpty()) name = kDefaultBaseName;
    const CString own = GetExtensionIfShort(name, true);
    if (HasShortExtension(name) && !own.IsEmpty() && CZSiteManager::IsEditablePage(own)) {
      // An extension given by the caller wins over the one in the name: "a.html" with ".htm"
      // becomes "a.htm".
      if (extension.IsEmpty()) ext = own;
      RemoveExtension(name);
    }
  }
  // A name not reserved on the server carries the new-page marker, as in "about(New).htm".
  const CString suffix = reserveOnServer ? CString() : GetNewPageMarker();
  // The name is cut before it is escaped, so the limit counts the characters of the file name and
  // not those of the address.
  CutBase(name, kMostFileNameLength - suffix.GetLength() - ext.GetLength());

  if (rule) {
    CString subfolder = rule->folder;
    if (rule->kind == 0 && rule->serverCase) subfolder = GetServerNameCase(folder, subfolder);
    subfolder.Trim(u"/");
    // "." is the folder itself: "/./" in an address is another name for
    // the same file to the page-state machine.
    if (subfolder == u".") subfolder.Empty();
    // Rules of kind 0 and 2 name a folder below the page's folder; other kinds start at the site
    // root.
    const CString start = rule->kind != 0 && rule->kind != 2 ? ServerRoot(*site) : folder;
    folder = subfolder.IsEmpty() ? start : start + subfolder.View() + u"/";
  }

  CString candidate = folder + EscapedName(name + suffix.View() + ext.View()).View();
  if (reserveOnServer) {
    // The result is dropped: a folder that could not be made does not stop the search here.
    CallSucceeds([&] { return Pages().MakeFolders(folder, kLocationLive); });
    if (CallSucceeds([&] { return Pages().ItemExists(candidate, kLocationLive); })) {
      CString owner, ownerEmail;
      CString user = GetSiteUserName(candidate), email = GetSiteUserEmail(candidate);
      // The lock is taken before the user is asked, so the file cannot be locked by someone else
      // while the question is open. It is kept when the user agrees and given back below when not.
      if (!CallSucceeds([&] { return Pages().GetLockOwner(candidate, kLocationLive, owner, ownerEmail); }) &&
          CallSucceeds([&] { return Pages().LockItem(candidate, kLocationLive, user, email); })) {
        if (services.RoleMayReplaceFiles(*site) && askReplace &&
            services.AskReplace(candidate.Mid(candidate.ReverseFind(u'/') + 1))) {
          // Written only when an existing file is to be replaced, so callers must set it to 0
          // beforehand.
          if (replaced) *replaced = 1;
          out = candidate;
          return;
        }
        CallSucceeds([&] { return Pages().UnlockItem(candidate, kLocationLive, GetSiteUserName(candidate), false); });
      }
    }
  }
  // After a declined replacement the file is still on the server, so this try fails and the
  // numbered names follow.
  if (Accepts(candidate, reserveOnServer, predicate)) {
    out = candidate;
    return;
  }
  // An old number is dropped so that numbers do not pile up: "page_007" goes on as "page_000" and
  // not as "page_007_000".
  if (HasNumberSuffix(name)) name = name.Left(name.GetLength() - kNumberLength);
  // Cut again, now with room for the number. With the marker and ".htm" this takes 4 + 5 + 4 = 13
  // characters off the limit.
  CutBase(name, kMostFileNameLength - kNumberLength - suffix.GetLength() - ext.GetLength());
  for (int n = 0; n <= kLastNumber; ++n) {
    candidate = folder + EscapedName(name + Number(n).View() + suffix.View() + ext.View()).View();
    if (Accepts(candidate, reserveOnServer, predicate)) {
      out = candidate;
      return;
    }
  }
  // The plain name and 1000 numbered ones were refused; the exception carries the last one tried.
  throw FSMException(kFSMLockRefused, candidate);
}

// Makes the local file from the first source given: template, source page, starter page, then the
// blank page. The result stays empty when the user may not edit the address or the template yields
// no page; other failures throw, and may leave the local file behind.
void NewFile(CString& out, const CString& address, const CString& templateAddress, const CString& sourceAddress, int,
             const CString& starterPage, bool unplaced, bool updateLinks, int* templateResult) {
  out.Empty();
  CSiteInfo* site = Pages().GetSiteWithEditRights(address);
  if (!site) return;
  const CString local = Pages().GetLocalPath(address, kLocationLocal);
  NewPageServices& services = GetNewPageServices();
  // Set only for the blank page and marked starter pages; pages from a template or a source are
  // not adapted.
  bool adapt = false;
  bool markedStarter = false;
  if (!templateAddress.IsEmpty()) {
    CString text;
    const int result =
        services.BuildTemplateInstance(FolderOf(address), ServerRoot(*site), LocalPathOf(templateAddress), text);
    if (templateResult) *templateResult = result;
    // Only 3 goes on to write a file. Other results end the call without an exception, so the
    // caller must look at templateResult or the empty address.
    if (result != 3) return;
    std::string native;
    if (!CreateFolderChain(local) || pl::ToNative(local.View(), pl::PathLookup::kCreate, native) != 0)
      throw FSMException(kFSMStepFailed, address);
    std::ofstream(native, std::ios::binary | std::ios::trunc) << Utf8(text);
  } else if (!sourceAddress.IsEmpty()) {
    CString probe = sourceAddress;
    // The server's copy is preferred when it exists and is no folder; otherwise the local one is
    // used.
    int from = CallSucceeds([&] { return Pages().ItemExists(sourceAddress, kLocationLive); }) &&
                       !CallSucceeds([&] { return Pages().IsFolder(probe, kLocationLive) ? 1 : 0; })
                   ? kLocationLive
                   : kLocationLocal;
    // For a draft being edited in the workspace the local copy is taken even if the server has
    // one.
    if (GetFileState(sourceAddress, false) == kStateDraft && services.WorkspaceEditing()) from = kLocationLocal;
    // Only a page that changes folder needs the detour; other files are copied directly.
    if (FolderOf(sourceAddress) != FolderOf(address) && IsPageExtension(GetPathExtension(sourceAddress, true))) {
      // Through a document saved under the new name, so that its relative
      // links still reach their files from the new folder.
      const CString temporary = CreateUniqueFile(LocalPathOf(sourceAddress), CString(), true, true);
      // The temporary file lies beside the source, where the relative links still resolve. The
      // whole path is the base and the suffix is empty, so p.htm gives "p.htmtemp_000".
      if (temporary.IsEmpty()) throw FSMException(kFSMStepFailed, address);
      const CString temporaryAddress =
          FolderOf(sourceAddress) +
          temporary.Mid(std::max(temporary.ReverseFind(u'\\'), temporary.ReverseFind(u'/')) + 1);
      if (!CallSucceeds([&] {
            return Pages().CopyItem(sourceAddress, temporaryAddress, from, kLocationLocal, true, true, false);
          })) {
        DeleteFileW(temporary);
        throw FSMException(kFSMStepFailed, address);
      }
      bool saved = false;
      {
        // The inner block closes the document before its temporary file is deleted. The guard is
        // declared after the document holder and so releases its lock first.
        DocumentForPath open(temporary, false);
        if (CorvelDoc* document = open.GetDocument()) {
          DocumentUpdateGuard guard(document);
          saved = CreateFolderChain(local) && document->SaveAsPathWithLinksFollowing(local);
        }
      }
      // Deleted before the result is checked, so a failed save does not leave the temporary file
      // behind.
      DeleteLocalFileAndNote(temporaryAddress);
      if (!saved) throw FSMException(kFSMStepFailed, address);
    } else if (!CallSucceeds(
                   [&] { return Pages().CopyItem(sourceAddress, address, from, kLocationLocal, true, true, false); })) {
      throw FSMException(kFSMStepFailed, address);
    }
  } else {
    const CString file = starterPage.IsEmpty() ? services.BlankPagePath() : starterPage;
    if (!CreateFolderChain(local)) AfxThrowFileException(CFileException::badPath, -1, local);
    // TRUE makes the copy fail if the local file exists, so nothing is overwritten. This is why
    // PlaceLocalFileInSite deletes the local copy first when replacing.
    if (!CopyFileW(file, local, TRUE)) AfxThrowFileException(CFileException::genericException, GetLastError(), local);
    // The copy takes over the attributes of its source; a read-only starter page would otherwise
    // give a page that cannot be saved.
    if (!SetFileAttributesW(local, FILE_ATTRIBUTE_NORMAL))
      AfxThrowFileException(CFileException::genericException, GetLastError(), local);
    CString lower = file;
    lower.MakeLower();
    // A marked starter has "starterpages" somewhere in its path, in any case, and the extension
    // htm; one ending in html does not count.
    markedStarter = !starterPage.IsEmpty() && lower.Find(u"starterpages") > 0 &&
                    GetPathExtension(file, true).CompareNoCase(u"htm") == 0;
    adapt = starterPage.IsEmpty() || markedStarter;
  }

  CString user = GetSiteUserName(address), email = GetSiteUserEmail(address);
  if (!CallSucceeds([&] { return Pages().LockItem(address, kLocationLocal, user, email); }))
    throw FSMException(kFSMLockRefused, local);
  {
    // Both notes are written within one notes cache scope.
    QVNotesCache scope(NotesCacheKeepOpen);
    SetFileDesignNote(address, CString(note_keys::kCurrentState), CString(u"new"));
    if (unplaced) SetFileDesignNote(address, CString(note_keys::kUnplaced), CString(u"yes"));
  }
  if (updateLinks && !starterPage.IsEmpty()) {
    CString starterAddress;
    LocalPathToFileAddress(starterPage, starterAddress);
    CStringArray pages;
    pages.Add(address);
    const bool ownBatch = LinkUpdateBatchDepth() == 0;
    BeginLinkUpdateBatch();
    // Inside the caller's batch the caller names the pages: this list is
    // gone before that batch ends.
    if (ownBatch) SetLinkUpdatePages(&pages);
    // The page is treated as the starter page moved to the new address, so its own relative links
    // are rebased while links to it stay absolute.
    RecordLinkMove(address, starterAddress, address, kLinkMoveKeepAbsolute | kLinkMovePage);
    EndLinkUpdateBatch();
  }
  // Runs after the move is recorded. Without an outer batch the links are already rewritten in the
  // file opened here; inside one they change only when that batch closes.
  if (adapt) {
    DocumentForPath open(local, false);
    if (CorvelDoc* document = open.GetDocument()) {
      services.AdaptNewDocument(*document, markedStarter);
      document->OnSaveDocument(local);
    }
  }
  ClearPageListCache();
  // Set last, so an exception on the way leaves the caller with an empty address.
  out = address;
}

// Passes no starter page, so NewFile records no link move here although updateLinks is true.
void NewFileFromSource(CString& out, const CString& address, const CString& templateAddress,
                       const CString& sourceAddress, int unused, bool unplaced, int* templateResult) {
  NewFile(out, address, templateAddress, sourceAddress, unused, CString(), unplaced, true, templateResult);
}

// Ends in one of three ways: a file already in the site's local folder keeps its address, a site
// without shared settings gives only its root address and copies nothing, and otherwise the file
// is copied in under a reserved name. An empty result means that no site serves the address.
void PlaceLocalFileInSite(CString& out, const CString& localFile, const CString& siteAddress, int* takenFromServer) {
  out.Empty();
  CSiteInfo* site = Pages().GetSiteForURL(siteAddress);
  // Nobody serves the address: there is no site to place the file in.
  if (!site) return;
  CString fileAddress;
  LocalPathToFileAddress(localFile, fileAddress);
  // The site's local folders are known by their native paths, not by the
  // drive form ("file:///Z|/...") a local file's address has here.
  const CString nativeAddress = Text(URI(Utf8(fileAddress)).WithNativeDrivePath().ToString());
  CString inSite;
  if (NormalizeSiteURL(nativeAddress, inSite) == 2 && Pages().GetSiteForURL(inSite) == site) {
    // A file of the site's local folder is the site's own: it keeps its
    // address, and what the server already has is not sent again.
    if (takenFromServer && CallSucceeds([&] { return Pages().ItemExists(inSite, kLocationLive); }))
      *takenFromServer = 1;
    // Though the file stays where it is, links may still use its local file address, so these are
    // turned to the site address.
    RecordPlacedFileLink(inSite, fileAddress, kLinkMovePage);
    out = inSite;
    return;
  }
  if (!site->hasSharedSettings) {
    out = ServerRoot(*site);
    return;
  }
  const int separator = std::max(localFile.ReverseFind(u'\\'), localFile.ReverseFind(u'/'));
  CString name = localFile.Mid(separator + 1);
  const CString ext = GetExtensionIfShort(name, true);
  RemoveExtension(name);
  NewPageServices& services = GetNewPageServices();
  DependentFileRule rule;
  const bool hasRule = services.RuleForExtension(*site, ext, rule);
  MakeSafeFileName(name);
  CString address;
  // A file that comes with a starter page may already be on the server from an earlier use. This
  // first try reserves nothing, and the address is kept only if the server has it; otherwise it is
  // emptied and the general case below runs.
  if (IsStarterPage(fileAddress)) {
    int replaced = 0;
    CreateFileName(address, siteAddress, name, 0, siteAddress, ext, false, true, nullptr, hasRule ? &rule : nullptr,
                   true, &replaced);
    RemoveNewPageMarker(address);
    if (CallSucceeds([&] { return Pages().ItemExists(address, kLocationLive); })) {
      CallSucceeds(
          [&] { return Pages().CopyItem(address, address, kLocationLive, kLocationLocal, true, false, false); });
      if (takenFromServer) *takenFromServer = 1;
    } else {
      address.Empty();
    }
  }
  if (address.IsEmpty()) {
    int replaced = 0;
    CreateFileName(address, siteAddress, name, 0, siteAddress, ext, true, true, nullptr, hasRule ? &rule : nullptr,
                   !services.ImageEditorHandles(ext), &replaced);
    // The name is reserved by a lock on the server: a placement that fails
    // gives it back.
    try {
      // Replacing: the chosen file takes the place of the site's local copy.
      if (replaced) DeleteFileW(Pages().GetLocalPath(address, kLocationLocal));
      CString made;
      // The chosen file is passed as the starter page, so NewFile copies it. Link updating is off
      // because the move is recorded once, at the end.
      NewFile(made, address, CString(), CString(), 0, localFile, false, false, nullptr);
      SetFileDesignNote(address, CString(note_keys::kHoldingLockFileURL), address);
    } catch (...) {
      CallSucceeds([&] { return Pages().UnlockItem(address, kLocationLive, GetSiteUserName(address), false); });
      throw;
    }
  }
  // A rule of kind 1, whose folder starts at the site root, asks for root-relative links when its
  // second value is 1.
  RecordPlacedFileLink(address, fileAddress,
                       hasRule && rule.kind == 1 && rule.second == 1 ? kLinkMoveRootRelative : kLinkMovePage);
  out = address;
}

// Looks for the title in the open document, then in the draft's file, and falls back to the file
// name when both give nothing or the workspace is not consulted.
void ReadPageTitle(CString& title, const CString& address, bool noWorkspaceCheck) {
  title.Empty();
  NewPageServices& services = GetNewPageServices();
  if (services.HasWorkspace() && (noWorkspaceCheck || services.WorkspaceAccepts(address))) {
    CString draft, path, query, fragment;
    GetDraftFileURL(address, GetFileState(address, false), draft);
    const CString bare = CZSiteManager::StripQueryAndFragment(draft, query, fragment);
    if (!FileURLToLocalPath(bare, path)) path = LocalPathOf(bare);
    // An open document comes before its file, so a title changed but not yet saved is the one
    // returned.
    if (CorvelDoc* document = OpenDocumentOfPath(path)) {
      title = ReadTitle(*document);
    } else if (!path.IsEmpty()) {
      title = ReadTitleOfPageFile(path);
    }
  }
  if (title.IsEmpty()) {
    CString query, fragment;
    const CString bare = CZSiteManager::StripQueryAndFragment(address, query, fragment);
    title = bare.Mid(bare.ReverseFind(u'/') + 1);
  }
}

// Changes the title text of a local draft and saves it. The answer is false for an address that is
// no file URL, for a page whose title holds no text run to replace, and when the save fails.
bool SetDraftPageTitle(const CString& fileAddress, const CString& title) {
  if (fileAddress.Left(7) != u"file://") return false;
  CString path;
  if (!FileURLToLocalPath(fileAddress, path)) return false;
  DocumentForPath open(path, false);
  CorvelDoc* document = open.GetDocument();
  Run* run = document ? document->GetTitleRun() : nullptr;
  Run* text = run ? run->FirstChildRaw() : nullptr;
  while (text && text->IsTagged()) text = text->NextRaw();
  if (!text) return false;
  {
    // The block ends the edit scope before the document is saved.
    DocEditScope scope(document, CString(), true, false);
    text->DeleteText(0, text->TextLengthFrom(0));
    text->InsertText(0, title, title.GetLength());
  }
  return document->OnSaveDocument(path) != FALSE;
}
