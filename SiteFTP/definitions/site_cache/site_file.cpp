/*
 * Keeps one node of the site's link graph in step with its file. Questions such as Exists and
 * GetTitle call Update when the node's flags say its knowledge is missing or old. Update takes a
 * modified open document or the disk as its source, and ParseLinks then has a
 * SiteFileLinkProcessor scan it, with AddLink, AddAnchor and SetTitleText storing results. A node
 * deletes its outgoing links but only lists the incoming ones, which belong to their source nodes.
 * Windows that show links get a message before and after a stale node's links are replaced.
 */
#include "SiteFTP/definitions/site_cache/site_file.h"

#include <algorithm>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file_link_processor.h"
#include "SiteFTP/definitions/site_cache/site_file_time.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/document_extensions.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/doc_watcher.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/markup_lexing/server_markup_scan.h"
#include "platform/base/objects/archive.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/file_find.h"
#include "platform/win/windows/window.h"

IMPLEMENT_SERIAL(SiteFile, CObject, 1)

namespace {

// The kind is a small field inside m_Flags. A page is the value with no bits set, so a node whose
// kind was merely cleared reads as a page until a kind is set.
constexpr DWORD kKindPage = 0x00;
constexpr DWORD kKindStyleSheet = 0x04;
constexpr DWORD kKindImage = 0x08;
constexpr DWORD kKindMovie = 0x0C;
constexpr DWORD kKindAnimation = 0x10;
constexpr DWORD kKindXml = 0x14;
constexpr DWORD kKindOther = 0x1C;
// Name endings (a template, a library item) that are never cloaked.
constexpr UINT kNeverCloakedEndings[] = {10472, 10463};

// Icons by kind: first set, its variant, second set, its variant.
constexpr int kKindIcons[7][4] = {
    {6166, 6167, 6193, 6194}, {6158, 6159, 6178, 6179}, {6166, 6167, 6193, 6194}, {6168, 6169, 6195, 6196},
    {6164, 6165, 6190, 6191}, {6160, 6161, 6180, 6181}, {6162, 6163, 6182, 6186},
};

struct KindOfExtension {
  const char16_t* extension;
  DWORD kind;
};

// Tested before the application's document extensions, so these stay style sheets and XML even if
// that list should name them too.
constexpr KindOfExtension kLeadingKinds[] = {
    {u"css", kKindStyleSheet}, {u"xml", kKindXml}, {u"xsd", kKindXml}, {u"dtd", kKindXml}};
// Tested after the application's document extensions.
constexpr KindOfExtension kTrailingKinds[] = {
    {u"gif", kKindImage},     {u"jpg", kKindImage},     {u"png", kKindImage},
    {u"jpeg", kKindImage},    {u"swf", kKindMovie},     {u"spl", kKindMovie},
    {u"dcr", kKindAnimation}, {u"dir", kKindAnimation}, {u"dxr", kKindAnimation},
};

// Compares without case and leaves kind untouched when nothing matches.
template <size_t N>
bool FindKind(const CString& extension, const KindOfExtension (&table)[N], DWORD& kind) {
  for (const KindOfExtension& entry : table) {
    if (extension.CompareNoCase(entry.extension) != 0) continue;
    kind = entry.kind;
    return true;
  }
  return false;
}

std::vector<HWND>& LinkObservers() {
  static std::vector<HWND> windows;
  return windows;
}

// The nodes in an Update; a notification or the watcher may call it again.
std::vector<const SiteFile*>& NodesBeingUpdated() {
  static std::vector<const SiteFile*> nodes;
  return nodes;
}

bool EndsWithNoCase(const CString& text, const CString& ending) {
  return !ending.IsEmpty() && text.GetLength() >= ending.GetLength() &&
         text.Right(ending.GetLength()).CompareNoCase(ending) == 0;
}

// The file's time to the second, as text and seconds, and its size: one
// look at its folder entry.
bool FindFile(const CString& path, LONGLONG& seconds, LONG& size, CString& dateText) {
  // A node without a local path hands in an empty one, which counts as not found. On failure the
  // output arguments keep their values, and callers rely on that.
  if (path.IsEmpty()) return false;
  CString entry = path;
  // A folder's entry is found without its closing separator.
  if (entry.GetLength() > 1 && (entry.Right(1) == u"\\" || entry.Right(1) == u"/"))
    entry = entry.Left(entry.GetLength() - 1);
  WIN32_FIND_DATAW found{};
  const HANDLE handle = FindFirstFileW(entry.GetString(), &found);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FindClose(handle);
  // The time is cut to whole seconds before it is stored or shown, so that later comparisons are
  // between like values.
  const FILETIME written = pl::QuadToFileTime(TruncateFileTimeToSeconds(&found.ftLastWriteTime));
  seconds = FileTimeToSeconds(pl::FileTimeToQuad(written));
  size = static_cast<LONG>(found.nFileSizeLow);
  FormatFileTime(&written, dateText);
  return true;
}

}  // namespace

SiteFile::SiteFile() : m_Anchors(&SiteStringPool()) {
  Reset();
  // Must follow Reset, which clears the kind bits and would leave the node looking like a page.
  m_Flags |= kKindOther;
}

SiteFile::SiteFile(SiteMgr* owner, bool outsideAddress, const CString& name)
    : m_pMgr(owner), m_Name(name), m_Anchors(&SiteStringPool()) {
  if (outsideAddress) m_Flags |= kOutsideAddress;
  UpdateServerMarkupMark();
  // Reset clears the presence and kind bits but not the two marks set above, so those may come
  // first. Classify has to come after it.
  Reset();
  Classify();
  UpdateCloaked();
}

// A node without a manager only drops its lists, so that Reset finds no links to delete. In a live
// graph the incoming links belong to other nodes and are cut loose from this one. When the whole
// graph goes, they are left alone because their nodes may be gone already.
SiteFile::~SiteFile() {
  if (!m_pMgr) {
    // A node of a cache file being read owns nothing yet.
    DropLinkLists();
  } else if (!m_pMgr->IsDestroying()) {
    // The links that reach this node point nowhere now.
    for (SiteLink* link : m_Incoming) link->SetEnds(nullptr, link->GetSource());
    m_Incoming.clear();
  }
  Reset();
}

// Only the server markup mark follows the name here; the kind keeps its value until Classify runs.
void SiteFile::SetName(const CString& name) {
  m_Name = name;
  UpdateServerMarkupMark();
}

void SiteFile::UpdateServerMarkupMark() {
  m_Flags &= ~kServerMarkupName;
  const std::u16string_view text = m_Name.View();
  for (int at = 0; at < static_cast<int>(text.size()); ++at) {
    CString span;
    // The scan is tried at each position in turn, and the first place where it succeeds settles
    // the mark.
    if (ScanServerMarkupAt(nullptr, text, span, at, -1) < 0) continue;
    m_Flags |= kServerMarkupName;
    return;
  }
}

// Goes by the text after the last dot, without case: "main.v2.CSS" gives "CSS" and so a style
// sheet. A name without a dot is of the other kind.
void SiteFile::Classify() {
  const int dot = m_Name.ReverseFind(u'.');
  DWORD kind = kKindOther;
  if (dot >= 0) {
    const CString extension = m_Name.Mid(dot + 1);
    if (!FindKind(extension, kLeadingKinds, kind)) {
      if (IsDocumentExtension(extension)) {
        kind = kKindPage;
      } else if (!FindKind(extension, kTrailingKinds, kind)) {
        kind = kKindOther;
      }
    }
  }
  m_Flags = (m_Flags & ~kKindMask) | kind;
}

int SiteFile::GetLinkKind() const {
  switch (m_Flags & kKindMask) {
    case kKindPage: return 0;
    case kKindStyleSheet: return 1;
    case kKindXml: return 2;
    case kKindImage: return 3;
    case kKindMovie: return 4;
    case kKindAnimation: return 5;
    default: return 6;
  }
}

// These three numbers are also the ones ParseLinks has a scanner for; the two lists must change
// together.
bool SiteFile::CanHaveLinks() const {
  const int kind = GetLinkKind();
  return !IsExternalOrDynamic() && (kind == 0 || kind == 1 || kind == 4);
}

// Looks at the file only if it was never checked or its links are stale. Otherwise the answer is
// the one from the last look.
bool SiteFile::Exists() {
  if (m_Flags & (kLinksStale | kNotChecked)) Update(false, 0, false, false, false);
  return (m_Flags & kPresent) != 0;
}

CString& SiteFile::GetTitle(CString& out) {
  // The title is read in the same scan as the links, so asking for it may parse the whole file.
  if (!(m_Flags & kLinksParsed) && CanHaveLinks()) Update(true, 0, false, false, false);
  out = m_Title;
  return out;
}

// Empty for a node without a manager, an external or dynamic one, or a name the manager cannot map
// to a local path.
CString SiteFile::GetLocalPath() const {
  CString local;
  if (!m_pMgr || IsExternalOrDynamic() || !m_pMgr->SitePathToLocalPath(m_Name, local)) return CString();
  return local;
}

CString& SiteFile::GetLocalURL(CString& out) const {
  PathToFileURL(GetLocalPath().GetString(), out);
  return out;
}

int SiteFile::GetIconId(bool variant, bool firstSet) {
  if (m_Flags & (kLinksStale | kNotChecked)) Update(false, 0, false, false, false);
  return kKindIcons[GetLinkKind()][(firstSet ? 0 : 2) + (variant ? 1 : 0)];
}

void SiteFile::SetCloaked(bool cloaked) {
  if (cloaked) {
    m_Flags |= kCloaked;
  } else {
    m_Flags &= ~kCloaked;
  }
}

// The two protected endings are tested first and win over the site's lists. A node without a site,
// or an external or dynamic one, keeps its mark as it is.
void SiteFile::UpdateCloaked() {
  const CSiteInfo* site = m_pMgr ? m_pMgr->GetSite() : nullptr;
  if (!site || IsExternalOrDynamic()) return;
  for (const UINT id : kNeverCloakedEndings) {
    CString ending;
    if (!ending.LoadString(id) || !EndsWithNoCase(m_Name, ending)) continue;
    m_Flags &= ~kCloaked;
    return;
  }
  // The site's cloaking lists name local paths.
  const CString local = GetLocalPath();
  bool cloaked = site->IsCloakedByExtension(local);
  // A file whose name has no slash lies in no folder below the root, so the folder list is not
  // asked about it.
  if (!cloaked && m_Name.Find(u'/') >= 0) cloaked = site->IsCloakedByFolder(local);
  SetCloaked(cloaked);
}

// The incoming list is emptied without telling its links, so a caller in a live graph must detach
// them first, as the destructor does. A size of -1 means not looked at yet, while CheckDisk sets 0
// for a missing file.
void SiteFile::Reset() {
  m_Flags &= ~(kPresent | kKindMask);
  m_pWatcher.reset();
  m_Title.Empty();
  DeleteOutgoingLinks();
  m_Incoming.clear();
  m_Anchors.Strings().clear();
  m_ModTime = 0;
  m_Size = -1;
}

int SiteFile::OnWatchedDocument(DWORD_PTR data, CView*, int closing, const DocWatchEvent&) {
  auto* node = reinterpret_cast<SiteFile*>(data);
  // A change only marks the links stale, and the parse waits until someone asks. When the document
  // closes, the node is read again at once, from disk.
  node->m_Flags |= kLinksStale;
  if (!closing) return 0;
  // The watcher deletes itself once this answers.
  (void)node->m_pWatcher.release();
  node->Update(true, 1, false, true, false);
  return 1;
}

bool SiteFile::WatchOpenDocument() {
  SiteCacheHost& host = GetSiteCacheHost();
  CorvelDoc* document = host.FindOpenDocument(GetLocalPath());
  if (!document || !document->IsModified()) return false;
  m_Flags |= kPresent;
  if (CView* view = host.FindWatchableView(document)) {
    m_pWatcher = std::make_unique<DocWatcher>(view, &SiteFile::OnWatchedDocument, reinterpret_cast<DWORD_PTR>(this));
  }
  // True even if no view could be watched, because the modified document still takes the place of
  // the file and the disk must not be consulted.
  return true;
}

// Sets stale but does not clear it, so a node that was stale before stays so. With a stored time
// of 100, a file time of 101 makes a parsed node stale, while 100 or 99 does not.
void SiteFile::CheckDisk(bool& stale) {
  LONGLONG seconds = 0;
  LONG size = 0;
  CString dateText;
  m_Flags &= ~kNotChecked;
  if (FindFile(GetLocalPath(), seconds, size, dateText)) {
    m_Flags |= kPresent;
    m_Size = size;
    m_DateText = dateText;
    // Only a newer second of a parsed file makes its links stale.
    if (m_ModTime < seconds && (m_Flags & kLinksParsed)) stale = true;
    m_ModTime = seconds;
    return;
  }
  // Observers hear of it only when a file that was there has gone, not each time a missing one is
  // checked.
  if (m_Flags & kPresent) {
    NotifyLinksChanging();
    DeleteOutgoingLinks();
    NotifyLinksChanged();
  }
  m_Flags &= ~(kPresent | kLinksParsed);
  m_Size = 0;
}

int SiteFile::Update(bool parseLinks, int, bool skipDiskCheck, bool parseFromDisk, bool skipDocumentWatch) {
  std::vector<const SiteFile*>& updating = NodesBeingUpdated();
  // Sending messages or looking at documents can lead back here for the same node. The inner call
  // returns 1 at once and leaves the work to the outer one, which would otherwise have its links
  // deleted while it fills them.
  if (std::find(updating.begin(), updating.end(), this) != updating.end()) return 1;
  updating.push_back(this);
  int result = 0;
  if (IsExternalOrDynamic()) {
    m_Flags |= kPresent;
  } else {
    bool stale = (m_Flags & kLinksStale) != 0;
    const bool watch = !(m_Flags & kLinksStale) && !m_pWatcher && !parseFromDisk && !skipDocumentWatch;
    // A modified open document stands for the file.
    if (!(watch && WatchOpenDocument()) && !skipDiskCheck) CheckDisk(stale);
    // The mark is stored even if this call does not parse, so a later call with parseLinks still
    // knows that the links are old and observers must be told.
    if (stale) m_Flags = (m_Flags & ~kLinksParsed) | kLinksStale;
    if (parseLinks && (m_Flags & kPresent) && CanHaveLinks() && !(m_Flags & kLinksParsed)) {
      const bool wasStale = (m_Flags & kLinksStale) != 0;
      // A first parse sends no messages, since there were no earlier links on show to replace. For
      // a stale node the message must go out before ParseLinks deletes the old links.
      if (wasStale) NotifyLinksChanging();
      result = ParseLinks(parseFromDisk);
      if (wasStale) {
        m_Flags &= ~kLinksStale;
        NotifyLinksChanged();
      }
    }
    UpdateCloaked();
  }
  updating.erase(std::find(updating.begin(), updating.end(), this));
  return result;
}

// Clears links, title and anchors first, so a second scan does not add to the results of the
// first. A failed scan leaves kLinksParsed unset, and the next Update that wants links tries
// again.
int SiteFile::ParseLinks(bool fromDisk) {
  DeleteOutgoingLinks();
  if (!m_pMgr) return 0;
  m_Title.Empty();
  m_Anchors.Strings().clear();
  SiteFileLinkProcessor processor(*this);
  int result = 1;
  switch (GetLinkKind()) {
    case 0: result = processor.ScanPage(fromDisk); break;
    case 1: result = processor.ScanStyleSheet(); break;
    case 4: result = processor.ScanMovie(); break;
    default: break;
  }
  if (result) {
    m_Flags |= kLinksParsed;
    LONG size = 0;
    CString dateText;
    // Takes the file's time again after the scan, so that CheckDisk compares against the state
    // just read. If the file is not found, m_ModTime keeps its value.
    FindFile(GetLocalPath(), m_ModTime, size, dateText);
  }
  return result;
}

bool SiteFile::ChangeLink(const SiteLink& link, const CString& newText, bool keepLinkForm) {
  return SiteFileLinkProcessor(*this).ChangeLink(link, newText, keepLinkForm);
}

bool SiteFile::ReplaceLinks(const CString& oldUrl, const CString& newUrl) {
  return SiteFileLinkProcessor(*this).ReplaceLinks(oldUrl, newUrl);
}

bool SiteFile::RetargetLinks(const SiteLink& link, const CString& newText, bool keepLinkForm, bool matchFragment,
                             const CString& movedPath) {
  return SiteFileLinkProcessor(*this).RetargetLinks(link, newText, keepLinkForm, matchFragment, movedPath);
}

bool SiteFile::RemoveLink(const SiteLink& link, bool removeContents) {
  return SiteFileLinkProcessor(*this).RemoveLink(link, removeContents);
}

bool SiteFile::AppendLink(const CString& url, const CString& text) {
  return SiteFileLinkProcessor(*this).AppendLink(url, text);
}

// The page is changed first. If that fails, the node keeps its old title and still agrees with the
// file.
bool SiteFile::SetTitle(const CString& text) {
  if (!SiteFileLinkProcessor(*this).SetPageTitle(text)) return false;
  SetTitleText(text);
  return true;
}

void SiteFile::AddIncomingLink(SiteLink* link) { m_Incoming.push_back(link); }

void SiteFile::RemoveIncomingLink(SiteLink* link) {
  const auto found = std::find(m_Incoming.begin(), m_Incoming.end(), link);
  if (found != m_Incoming.end()) m_Incoming.erase(found);
}

// The list is emptied before the deletes, so code that runs during them cannot meet a deleted link
// in m_Outgoing. When the whole graph goes, each link forgets its ends first, because the node at
// the other end may no longer exist.
int SiteFile::DeleteOutgoingLinks() {
  const bool wholeGraphGoes = m_pMgr && m_pMgr->IsDestroying();
  std::vector<SiteLink*> links;
  links.swap(m_Outgoing);
  for (SiteLink* link : links) {
    if (wholeGraphGoes) link->ClearEnds();
    delete link;
  }
  return 0;
}

// Needs a manager; unlike AddLink, it does not test for one.
void SiteFile::ResolveLinks() {
  for (SiteLink* link : m_Outgoing) link->Fixup(*m_pMgr);
  for (SiteLink* link : m_Incoming) link->Fixup(*m_pMgr);
}

void SiteFile::DropLinkLists() {
  m_Outgoing.clear();
  m_Incoming.clear();
}

// Splits off the tail, since the target node is looked up by path alone, and creates that node if
// the manager has none yet. Without a manager the link is still listed here but has no target. The
// link belongs to this node, and the returned pointer is good until its links are next deleted.
SiteLink* SiteFile::AddLink(const CString& url, const CString& attributeName, LONG occurrence, LONG parserKind) {
  CString path;
  int hasTail = 0;
  CString tail;
  SiteMgr::SplitLinkTail(url, path, hasTail, tail);
  auto* link = new SiteLink(this, nullptr);
  m_Outgoing.push_back(link);
  if (hasTail) link->SetTail(tail);
  link->SetOccurrence(occurrence);
  link->SetParserKind(parserKind);
  SiteFile* target = m_pMgr ? m_pMgr->GetFile(m_pMgr->LinkToSitePath(m_Name, path), true) : nullptr;
  link->SetTarget(target, false);
  link->Resolve(path);
  link->SetAttributeKind(attributeName.GetString());
  return link;
}

void SiteFile::AddAnchor(const CString& name) {
  CountedStringPtr anchor;
  // Anchors are stored with their leading #, so "one" becomes "#one", and the shared pool keeps a
  // single copy of equal names.
  SiteStringPool().Intern(anchor, (u"#" + name).View());
  m_Anchors.Strings().push_back(anchor);
}

void SiteFile::SetTitleText(const CString& text) {
  m_Title = text;
  m_Title.Trim();
}

void SiteFile::ReportColor(const CString& text) {
  if (m_pMgr) m_pMgr->AddColor(text);
}

// A window added twice gets each message twice, while one removal takes out all its entries.
void SiteFile::AddLinkObserver(HWND window) { LinkObservers().push_back(window); }

void SiteFile::RemoveLinkObserver(HWND window) { std::erase(LinkObservers(), window); }

// SendMessage returns only after the window has handled the message, so observers can still look
// at the old links before they are deleted.
void SiteFile::NotifyLinksChanging() {
  for (HWND window : LinkObservers()) ::SendMessage(window, kLinksChangingMessage, reinterpret_cast<WPARAM>(this), 0);
}

void SiteFile::NotifyLinksChanged() {
  for (HWND window : LinkObservers()) ::SendMessage(window, kLinksChangedMessage, reinterpret_cast<WPARAM>(this), 0);
}

// Reading must follow the exact order and types of writing, as nothing in the data names the
// fields. Outgoing links come before incoming ones, each list behind its count.
void SiteFile::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_Flags) << m_ModTime << m_DateText << m_Size << m_Name << m_Title << m_ScanValue;
    m_Anchors.Serialize(ar);
    ar << static_cast<LONG>(m_Outgoing.size());
    for (const SiteLink* link : m_Outgoing) ar.WriteObject(link);
    ar << static_cast<LONG>(m_Incoming.size());
    for (const SiteLink* link : m_Incoming) ar.WriteObject(link);
    return;
  }
  DWORD flags = 0;
  ar >> flags >> m_ModTime >> m_DateText >> m_Size >> m_Name >> m_Title >> m_ScanValue;
  m_Flags = flags;
  m_Anchors.Serialize(ar);
  for (std::vector<SiteLink*>* list : {&m_Outgoing, &m_Incoming}) {
    LONG count = 0;
    ar >> count;
    // A negative count or an empty object means a damaged archive. The exception ends the load, so
    // no null pointer gets into the lists.
    if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
    for (LONG i = 0; i < count; ++i) {
      auto* link = static_cast<SiteLink*>(ar.ReadObject(RUNTIME_CLASS(SiteLink)));
      if (!link) AfxThrowArchiveException(CArchiveException::badIndex);
      list->push_back(link);
    }
  }
}
