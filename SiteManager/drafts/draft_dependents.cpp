/*
 * Follows the links of pages to collect the files they depend on, and from such collections finds
 * drafts that use a page, adds up sizes and discards draft files. ScanLinksOfFile opens one
 * document and hands its links to an FSMLinkScanner, which classifies each target and appends new
 * ones to a shared list. The searches then treat that list as a work queue, growing it while they
 * walk it. A notes cache and a thread-local LinkTargetKindScope span a search, so its answers stay
 * consistent. ReleaseDraftFiles gathers candidates and files in use, and discards the difference.
 */
#include "SiteManager/drafts/draft_dependents.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "SiteFTP/transfer/document_extensions.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/draft_files.h"
#include "SiteManager/handlers/page_workflow_services.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

namespace {

namespace fs = std::filesystem;
using location_call::Text;
using location_call::Utf8;
using QVVerIR::URI;

constexpr char16_t kTemplatesFolder[] = u"Templates";

bool StartsWith(const CString& text, const char16_t* prefix) {
  const CString start(prefix);
  return text.Left(start.GetLength()) == start;
}

// An empty or unconvertible path comes back as an empty fs::path, which the status and size
// queries here report as missing through their error_code instead of throwing.
fs::path Native(const CString& path) {
  std::string native;
  if (path.IsEmpty() || pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return fs::path();
  return fs::path(native);
}

// The local file behind an address: a file address's own path, else the
// site's local copy.
CString LocalFileOf(const CString& address) {
  if (StartsWith(address, u"file:")) {
    CString path;
    FileURLToLocalPath(address, path);
    return path;
  }
  return LocalPathOf(address);
}

bool Note(const CString& address, const char16_t* key, CString& value) {
  return GetFileDesignNote(address, CString(key), value);
}

// The pointer goes into the vector, so it must not be held across a push_back; FoundLink uses it
// at once and returns.
DependentFile* FindEntry(DependentFileList& list, const CString& url) {
  for (DependentFile& entry : list)
    if (entry.url == url) return &entry;
  return nullptr;
}

void AddAll(const DependentFileList& list, std::set<CString>& into) {
  for (const DependentFile& entry : list) into.insert(entry.url);
}

// The template files of the site's local templates folder, as addresses in
// the site's templates folder.
void ListTemplates(CSiteInfo& site, CStringArray& templates) {
  CString draftRoot, localRoot;
  GetDraftFileURL(site.m_RootURL, kStateNew, draftRoot);
  // When the draft root is not a local file address, the site's local directory stands in for it.
  if (!FileURLToLocalPath(draftRoot, localRoot)) localRoot = site.m_LocalDirectory;
  const fs::path folder = Native(localRoot) / pl::ToUtf8(kTemplatesFolder);
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  URI base(Utf8(site.m_RootURL));
  if (!base.IsDirectory()) base.SetPath(base.GetPath() + "/");
  // Both the root and the folder end in a slash, so a file name can simply be appended: "/site"
  // becomes "/site/", then "/site/Templates/", then "/site/Templates/main.dwt".
  base.SetPath(base.GetPath() + pl::ToUtf8(kTemplatesFolder) + "/");
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    URI address = base;
    address.SetPath(base.GetPath() + entry.path().filename().string());
    templates.Add(Text(address.ToString()));
  }
}

}  // namespace

namespace {

// Points to the outermost living scope of this thread, and is null when no search runs.
thread_local LinkTargetKindScope* currentKinds = nullptr;

// The order of the tests decides the kind: disk first for files outside the sites, then the new
// state, the draft state and last the dependency flag.
int ClassifyAnew(const CString& address, bool includeDrafts) {
  // A file address that belongs to a site is not judged by the disk; it goes on to the design
  // notes like any other site address.
  if (StartsWith(address, u"file:") && !CZSiteManager::GetInstance().GetSiteForURL(address)) {
    const CString path = LocalFileOf(address);
    std::error_code error;
    const fs::file_status status = fs::status(Native(path), error);
    if (path.IsEmpty() || !fs::exists(status)) return kTargetMissingLocalFile;
    return fs::is_directory(status) ? kTargetLocalFolder : kTargetLocalFile;
  }
  QVNotesCache scope(NotesCacheKeepCurrent);
  CString state, flag;
  if (Note(address, note_keys::kCurrentState, state) && state == u"new")
    return Note(address, note_keys::kUnplaced, flag) ? kTargetUnplacedNewPage : kTargetPlacedNewPage;
  // With includeDrafts false a draft falls through, so it ends as ordinary unless the dependency
  // flag below claims it.
  if (includeDrafts && state == u"draft") return kTargetDraft;
  if (Note(address, note_keys::kIsDependency, flag) && flag == u"isDependency") return kTargetPlacedNewPage;
  return kTargetOrdinary;
}

}  // namespace

LinkTargetKindScope::LinkTargetKindScope() : outer_(currentKinds) {
  // An inner scope never becomes current, so its own maps stay empty and the answers live as long
  // as the outermost scope.
  if (!outer_) currentKinds = this;
}

LinkTargetKindScope::~LinkTargetKindScope() {
  // True only for the outermost scope; an inner one ending must leave the outer's memory in place.
  if (currentKinds == this) currentKinds = nullptr;
}

// The pointer refers to a map node, which later insertions do not move, so it stays valid until
// the scope ends.
const int* LinkTargetKindScope::Find(const CString& address, bool includeDrafts) {
  if (!currentKinds) return nullptr;
  const std::map<CString, int>& kinds = currentKinds->kinds_[includeDrafts ? 1 : 0];
  const auto known = kinds.find(address);
  return known == kinds.end() ? nullptr : &known->second;
}

void LinkTargetKindScope::Remember(const CString& address, bool includeDrafts, int kind) {
  if (currentKinds) currentKinds->kinds_[includeDrafts ? 1 : 0][address] = kind;
}

// Outside any scope Find gives null and Remember does nothing, so each call classifies afresh.
int ClassifyLinkTarget(const CString& address, bool includeDrafts) {
  if (const int* known = LinkTargetKindScope::Find(address, includeDrafts)) return *known;
  const int kind = ClassifyAnew(address, includeDrafts);
  LinkTargetKindScope::Remember(address, includeDrafts, kind);
  return kind;
}

bool IsSharedConfigurationImage(const CString& address) {
  std::string native;
  if (pl::ToNative(GetAppConfigurationFolder().View(), pl::PathLookup::kLexical, native) != 0) return false;
  const URI target(Utf8(address));
  for (const char* shared : {"Translators/Images/", "Shared/Google/FreeSearch/Images/", "Shared/PayPal/Images/"}) {
    // Rebuilt for each shared folder because SetPath below appends to it; reusing one URI would
    // nest the second folder inside the first.
    URI folder = URI::LocalPathToURI(native);
    if (!folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
    folder.SetPath(folder.GetPath() + shared);
    if (target.GetRelation(folder, true) == 1) return true;
  }
  return false;
}

FSMLinkScanner::FSMLinkScanner(DependentFileList& list, const CString& ownURL, const CString& pageURL, bool isTop,
                               bool collectAll)
    : list_(list), ownURL_(ownURL), pageURL_(pageURL), page_(Utf8(pageURL)), isTop_(isTop), collectAll_(collectAll) {}

const CString& FSMLinkScanner::Resolved(const CString& link) {
  // Keyed by the link exactly as written, so two spellings of one target are resolved separately
  // but give entries that FoundLink can still compare by the result.
  const auto known = resolved_.find(link);
  if (known != resolved_.end()) return known->second;
  URI target(Utf8(link));
  // Dropping query and fragment lets "page.htm#top" and "page.htm?x=1" both resolve to the address
  // of page.htm, so they count as one target.
  target.SetQuery("");
  target.SetFragment("");
  if (target.IsRelative()) target.MakeAbsoluteURI(page_);
  return resolved_.emplace(link, Text(target.ToString())).first->second;
}

int FSMLinkScanner::FoundLink(const CString& link, const CString& /*extra*/, bool, bool isDependent, CString&) {
  const CString url = Resolved(link);
  // ownURL_ is the page the search began with, not necessarily the one being scanned, so a
  // dependent linking back to the start does not list it.
  if (url == ownURL_) return 0;
  // A target already listed gains a referrer but keeps the kind and isDependent of the link that
  // first listed it. An ordinary target is not listed by a plain link, so a later embedding link
  // can still add it.
  if (DependentFile* known = FindEntry(list_, url)) {
    known->referrers.insert(pageURL_);
    return 0;
  }
  // isDependent doubles as includeDrafts: a draft reached by a plain link is usually ordinary,
  // while the same draft embedded in the page is kTargetDraft.
  const int kind = ClassifyLinkTarget(url, isDependent);
  // collectAll adds ordinary targets too, but only embedded ones; a plain link to an ordinary page
  // is never listed.
  if ((kind != kTargetOrdinary || (collectAll_ && isDependent)) && !IsSharedConfigurationImage(url))
    list_.push_back(DependentFile{url, {pageURL_}, kind, isDependent ? 1 : 0});
  return 0;
}

void ScanLinksOfFile(const LinkScanRequest& request, int kind, bool isTop) {
  if (kind == kTargetMissingLocalFile || kind == kTargetLocalFolder) return;
  CString file = request.address;
  // Files outside every site have no draft copy, so they are read from their own address even when
  // drafts are asked for.
  if (request.useDraft && kind != kTargetLocalFile) {
    // The top page is taken as new without asking its state; for other files, anything but a draft
    // or new file ends the scan here.
    int state = isTop ? kStateNew : GetFileState(request.address, true);
    if (state != kStateDraft && state != kStateNew) {
      // A draft whose note cannot be read is still read as a draft, so
      // that what it uses is known to be used.
      if (!IsDraftNoteUnreadable(request.address)) return;
      state = kStateDraft;
    }
    GetDraftFileURL(request.address, state, file);
  }
  CString query, fragment;
  // Query and fragment must go before the extension is taken and the local path looked up.
  const CString bare = CZSiteManager::StripQueryAndFragment(file, query, fragment);
  if (!IsDocumentExtension(GetExtensionIfShort(bare, false))) return;
  const CString path = LocalFileOf(bare);
  if (path.IsEmpty()) return;
  DocumentForPath open(path, false);
  CorvelDoc* document = open.GetDocument();
  if (!document) return;
  // The scanner gets the request's address, not the draft copy's: relative links must resolve to,
  // and referrers must name, addresses in the site.
  FSMLinkScanner scanner(*request.list, request.ownURL, request.address, isTop, request.collectAll);
  LinkFinder finder;
  finder.EnableIncludePathFilter();
  finder.FindLinks(document->GetRootRun(), &scanner, document, kUnspecifiedEncoding);
}

std::unique_ptr<DependentFileList> FindDependents(const CString& address, bool recurse, bool useDraft,
                                                  bool collectAll) {
  // Each file's notes are read once for the whole search.
  QVNotesCache notes(NotesCacheKeepCurrent);
  LinkTargetKindScope kinds;
  auto list = std::make_unique<DependentFileList>();
  // The start page is not classified. The kind passed here gets it past the early return for
  // missing files and folders and lets useDraft apply.
  ScanLinksOfFile({address, list.get(), address, useDraft, collectAll}, kTargetPlacedNewPage, true);
  if (!recurse) return list;
  // Entries appended while scanning are visited too; none twice.
  for (size_t i = 0; i < list->size(); ++i) {
    // Copied, because scanning may append to the list and move its elements. The search ends since
    // FoundLink adds no address twice.
    const DependentFile entry = (*list)[i];
    if (entry.kind != kTargetOrdinary)
      ScanLinksOfFile({entry.url, list.get(), address, useDraft, collectAll}, entry.kind, false);
  }
  return list;
}

std::unique_ptr<DependentFileList> FindDependentsOfPages(const CStringArray& pages, bool recurse, bool useDraft,
                                                         bool collectAll) {
  QVNotesCache notes(NotesCacheKeepCurrent);
  LinkTargetKindScope kinds;
  auto list = std::make_unique<DependentFileList>();
  for (INT_PTR i = 0; i < pages.GetSize(); ++i) {
    // A page already listed as a dependent of an earlier one is not scanned here; with recurse the
    // loop below visits it.
    if (FindEntry(*list, pages[i])) continue;
    ScanLinksOfFile({pages[i], list.get(), pages[i], useDraft, collectAll}, kTargetPlacedNewPage, true);
  }
  if (!recurse) return list;
  for (size_t i = 0; i < list->size(); ++i) {
    const DependentFile entry = (*list)[i];
    // The empty own address matches no link, so one of the given pages can itself be listed when a
    // dependent refers to it.
    ScanLinksOfFile({entry.url, list.get(), CString(), useDraft, collectAll}, entry.kind, false);
  }
  return list;
}

bool DependentsWithinSize(const CString& address, int limit, unsigned long long& total) {
  total = 0;
  URI folder(Utf8(address));
  folder.SetQuery("");
  folder.SetFragment("");
  const std::string& path = folder.GetPath();
  // Keeps everything up to the last slash: "/a/b/page.htm" gives "/a/b/". Without a slash, npos +
  // 1 wraps to 0 and the path becomes empty.
  folder.SetPath(path.substr(0, path.rfind('/') + 1));
  // A negative limit is sign-extended, so -1 becomes the largest unsigned value, which no total
  // can exceed.
  const unsigned long long most = static_cast<unsigned long long>(static_cast<long long>(limit));
  std::unique_ptr<DependentFileList> dependents = FindDependents(address, true, false, false);
  for (const DependentFile& entry : *dependents) {
    if (URI(Utf8(entry.url)).GetRelation(folder) == 0) continue;
    std::error_code error;
    const uintmax_t size = fs::file_size(Native(LocalFileOf(entry.url)), error);
    // A file whose size cannot be read, such as a missing one, adds nothing. On a false return
    // total holds the sum up to and including the entry that broke the limit.
    if (!error) total += size;
    if (total > most) return false;
  }
  return true;
}

// The search recurses, so a draft that reaches the page through another dependent counts as well.
// Only a target of kind kTargetPlacedNewPage matches, and each draft is added at most once for its
// place in the query.
void DraftsLinkingTo(const CString& address, CStringArray& out) {
  QVNotesCache notes(NotesCacheKeepCurrent);
  std::unique_ptr<CStringArray> drafts = QuerySiteDraftPages(address, false);
  for (INT_PTR i = 0; i < drafts->GetSize(); ++i) {
    std::unique_ptr<DependentFileList> dependents = FindDependents(drafts->GetAt(i), true, true, false);
    for (const DependentFile& entry : *dependents) {
      if (entry.kind == kTargetPlacedNewPage && entry.url == address) {
        out.Add(drafts->GetAt(i));
        break;
      }
    }
  }
}

void ReleaseDraftFiles(const CString& address) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (!site) return;
  std::unique_ptr<CStringArray> drafts = QuerySiteDraftPages(address, false);
  CStringArray other;
  FilterPageList(*drafts, &other);
  // collectAll is needed here: an embedded file with no note of its own is ordinary, and without
  // it such a file would look unused and be discarded.
  std::unique_ptr<DependentFileList> usedByDrafts = FindDependentsOfPages(*drafts, true, true, true);
  CStringArray templates;
  ListTemplates(*site, templates);
  std::unique_ptr<DependentFileList> usedByTemplates = FindDependentsOfPages(templates, true, true, true);

  std::set<CString> candidates;
  std::set<CString> inUse;
  for (INT_PTR i = 0; i < other.GetSize(); ++i) candidates.insert(other[i]);
  candidates.insert(address);
  // Not recursive: only files the page refers to directly become candidates. Those outside this
  // site are left out below, so they are not discarded on its account.
  std::unique_ptr<DependentFileList> ownFiles = FindDependents(address, false, true, true);
  for (const DependentFile& entry : *ownFiles)
    if (CZSiteManager::GetInstance().GetSiteForURL(entry.url) == site) candidates.insert(entry.url);
  const CString assetsFolder = GetSiteAssetsTempFolder(address);
  CString assetsAddress;
  if (!assetsFolder.IsEmpty() && LocalPathToFileAddress(assetsFolder, assetsAddress)) {
    CStringArray assets;
    ListFilesUnderFolder(assetsAddress, assets);
    for (INT_PTR i = 0; i < assets.GetSize(); ++i) candidates.insert(assets[i]);
  }

  // A new picture is in use only while a draft uses it: the copy a page's
  // draft was given of a picture from outside the site goes with the draft.
  for (INT_PTR i = 0; i < drafts->GetSize(); ++i)
    if (CZSiteManager::IsEditablePage(drafts->GetAt(i)) || GetFileState(drafts->GetAt(i), true) != kStateNew)
      inUse.insert(drafts->GetAt(i));
  PageWorkflowServices& services = GetPageWorkflowServices();
  for (const DependentFile& entry : *usedByDrafts) {
    inUse.insert(entry.url);
    // Whatever companion file the services name for a file used by a draft is kept along with it.
    const CString companion = services.CompanionFile(LocalFileOf(entry.url));
    CString companionAddress;
    if (!companion.IsEmpty() && LocalPathToFileAddress(companion, companionAddress)) inUse.insert(companionAddress);
  }
  for (INT_PTR i = 0; i < templates.GetSize(); ++i) inUse.insert(templates[i]);
  AddAll(*usedByTemplates, inUse);

  // With p.htm, own.gif and shared.gif as candidates and shared.gif in use by another draft, only
  // p.htm and own.gif are discarded. An empty assetsFolder is passed on and makes DiscardDraftFile
  // take its other deletion route.
  for (const CString& candidate : candidates)
    if (!inUse.count(candidate)) DiscardDraftFile(assetsFolder, candidate);
}
