#include "SiteFTP/definitions/site_cache/site_file.h"

#include <algorithm>
#include <unordered_map>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_doc_parser.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_cache/site_page_scan.h"
#include "SiteFTP/definitions/site_info.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/tl_file.h"
#include "platform/base/objects/archive.h"
#include "platform/fs/file.h"

IMPLEMENT_SERIAL(SiteFile, CObject, 1)

namespace {

constexpr const char16_t* kPageExtensions[] = {u".htm", u".html", u".shtml", u".shtm", u".xhtml",
                                               u".dwt", u".lbi",  u".txt",   u".xml"};
constexpr const char16_t* kServerPageExtensions[] = {u".asp", u".aspx", u".php",  u".php3", u".php4",
                                                     u".jsp", u".cfm",  u".cfml", u".ascx", u".asmx"};

template <size_t N>
bool EndsWithExtension(const CString& path, const char16_t* const (&extensions)[N]) {
  for (const char16_t* extension : extensions) {
    const int length = static_cast<int>(std::char_traits<char16_t>::length(extension));
    if (path.GetLength() >= length && path.Right(length).CompareNoCase(extension) == 0) return true;
  }
  return false;
}

SiteFile::Type TypeOfName(const CString& sitePath) {
  CString path = sitePath;
  int hasTail = 0;
  CString tail;
  SiteMgr::SplitLinkTail(sitePath, path, hasTail, tail);
  if (EndsWithExtension(path, kPageExtensions)) return SiteFile::kPage;
  if (EndsWithExtension(path, kServerPageExtensions)) {
    return SiteFile::kServerPage;
  }
  return SiteFile::kPlainFile;
}

// Collects a page's links as nodes of its manager, counting repeats of the
// same written text. The node keeps no title, names or encoding.
class LinkMaker final : public SiteDocParser::Examiner, public SitePageSink {
 public:
  LinkMaker(SiteFile& page, SiteMgr& manager) : page_(page), manager_(manager) {}
  void FoundLink(const CString& url, bool isLink, int) override {
    PageLink(url, manager_.GetParser().CurrentAttributeName(), isLink ? kPageLinkNavigation : kPageLinkDependent);
  }
  void FoundName(const CString&) override {}
  void FoundTitle(const CString&, int) override {}
  void FoundColor(const CString& value) override { PageColor(value); }
  void SetEncoding(int) override {}
  void PageLink(const CString& link, const CString& attributeName, LONG parserKind) override {
    LONG& seen = occurrences_[std::u16string(link.View())];
    page_.MakeLink(link, attributeName, seen++, parserKind);
  }
  void PageColor(const CString& color) override { manager_.AddColor(color); }

 private:
  SiteFile& page_;
  SiteMgr& manager_;
  std::unordered_map<std::u16string, LONG> occurrences_;
};

}  // namespace

SiteFile::SiteFile() : m_Strings(&SiteStringPool()) {}

SiteFile::SiteFile(SiteMgr* manager, bool external, const CString& path)
    : m_pMgr(manager), m_Path(path), m_Strings(&SiteStringPool()) {
  if (external) m_Flags |= kExternal;
  const CSiteInfo* site = manager ? manager->GetSite() : nullptr;
  if (!external && site) {
    const CString local = GetLocalPath();
    if (!local.IsEmpty() && (site->IsCloakedByFolder(local) || site->IsCloakedByExtension(local))) {
      m_Flags |= kExcluded;
    }
  }
}

SiteFile::~SiteFile() {
  // A node of a cache file being read owns nothing yet.
  if (!m_pMgr) return;
  const bool wholeCacheGoes = m_pMgr->IsDestroying();
  if (!wholeCacheGoes) {
    for (SiteLink* link : m_Incoming) link->SetEnds(nullptr, link->GetSource());
  }
  for (SiteLink* link : m_Outgoing) {
    if (wholeCacheGoes) link->ClearEnds();
    delete link;
  }
}

CString SiteFile::GetLocalPath() const {
  CString local;
  if (!m_pMgr || IsExternal() || !m_pMgr->SitePathToLocalPath(m_Path, local)) return CString();
  return local;
}

int SiteFile::GetLinkKind() const {
  static constexpr int kKinds[] = {0, 1, 3, 4, 5, 2};
  const DWORD type = (m_Flags & kTypeMask) >> kTypeShift;
  return type < std::size(kKinds) ? kKinds[type] : 6;
}

bool SiteFile::IsLive() {
  if (m_Flags & (kChanged | kStale)) Update(false, false, 0, 0, false);
  return (m_Flags & kLive) != 0;
}

void SiteFile::Register() {
  const DWORD type = IsExternal() ? kRemote : TypeOfName(m_Path);
  m_Flags = (m_Flags & ~kTypeMask) | (type << kTypeShift);
}

void SiteFile::AddIncomingLink(SiteLink* link) { m_Incoming.push_back(link); }

void SiteFile::RemoveIncomingLink(SiteLink* link) {
  // Pages are re-read one by one, so the newest links usually go first.
  const auto found = std::find(m_Incoming.rbegin(), m_Incoming.rend(), link);
  if (found != m_Incoming.rend()) m_Incoming.erase(std::next(found).base());
}

SiteLink* SiteFile::MakeLink(const CString& written, const CString& attributeName, LONG occurrence, LONG parserKind) {
  CString path;
  int hasTail = 0;
  CString tail;
  SiteMgr::SplitLinkTail(written, path, hasTail, tail);
  auto* link = new SiteLink(this, nullptr);
  m_Outgoing.push_back(link);
  if (hasTail) link->SetTail(tail);
  link->SetOccurrence(occurrence);
  link->SetParserKind(parserKind);
  SiteFile* target = m_pMgr ? m_pMgr->GetFile(m_pMgr->LinkToSitePath(m_Path, path), true) : nullptr;
  link->SetTarget(target, false);
  link->Resolve(path);
  link->SetAttributeKind(attributeName.GetString());
  return link;
}

void SiteFile::FixupAfterLoad() {
  for (SiteLink* link : m_Outgoing) link->Fixup(*m_pMgr);
  for (SiteLink* link : m_Incoming) link->Fixup(*m_pMgr);
}

void SiteFile::DropLinkLists() {
  m_Outgoing.clear();
  m_Incoming.clear();
}

void SiteFile::ReadFacts() {
  const CString local = GetLocalPath();
  CFileStatus status;
  DWORD type = TypeOfName(m_Path);
  if (local.IsEmpty() || !CFile::GetStatus(local, status)) {
    m_Flags &= ~kLive;
    m_Size = 0;
    m_Time = 0;
    m_TimeText.Empty();
    type = kMissing;
  } else {
    m_Flags |= kLive;
    if (status.m_attribute & CFile::directory) type = kFolder;
    m_Size = static_cast<LONG>(status.m_size & 0xFFFFFFFFu);
    m_Time = status.m_mtime.GetTime();
    m_TimeText = status.m_mtime.Format(u"%x %X");
  }
  m_Flags = (m_Flags & ~kTypeMask) | (type << kTypeShift);
}

void SiteFile::DeleteOutgoing() {
  std::vector<SiteLink*> links;
  links.swap(m_Outgoing);
  for (SiteLink* link : links) delete link;
}

void SiteFile::Parse() {
  DeleteOutgoing();
  LinkMaker maker(*this, *m_pMgr);
  const CString local = GetLocalPath();
  if (CorvelDoc* open = GetSiteCacheHost().FindOpenDocument(local); open && open->GetRootRun()) {
    ScanOpenPage(open->GetRootRun(), maker);
    return;
  }
  CString text;
  int codePage = -1;
  bool hasBOM = false;
  if (!ReadTextFileEx(local, text, codePage, hasBOM)) return;
  m_pMgr->GetParser().ParseText(text, kSiteParseLinks, &maker);
  ScanCodeFiles(text, maker);
}

void SiteFile::Update(bool reRead, bool reParse, LPARAM, int, bool) {
  m_Flags &= ~(kChanged | kStale);
  if (!m_pMgr || IsExternal() || IsExcluded()) {
    m_Flags |= kLive;
    return;
  }
  ReadFacts();
  const int kind = GetLinkKind();
  // Re-reading reads a page whose file differs from the one its links came from.
  const bool changed = m_Time != m_ParsedTime || m_Size != m_ParsedSize;
  if (kind == 5) {
    DeleteOutgoing();
  } else if ((reParse || (reRead && changed)) && (kind == 0 || kind == 4)) {
    Parse();
    m_ParsedTime = m_Time;
    m_ParsedSize = m_Size;
  }
}

void SiteFile::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_Flags) << m_Time << m_TimeText << m_Size << m_Path << m_Extra << m_Value;
    m_Strings.Serialize(ar);
    ar << static_cast<LONG>(m_Outgoing.size());
    for (const SiteLink* link : m_Outgoing) ar.WriteObject(link);
    ar << static_cast<LONG>(m_Incoming.size());
    for (const SiteLink* link : m_Incoming) ar.WriteObject(link);
    return;
  }
  LONG flags = 0;
  ar >> flags >> m_Time >> m_TimeText >> m_Size >> m_Path >> m_Extra >> m_Value;
  m_Flags = static_cast<DWORD>(flags);
  // The stored links were read from the file as it was then.
  m_ParsedTime = m_Time;
  m_ParsedSize = m_Size;
  m_Strings.Serialize(ar);
  for (std::vector<SiteLink*>* list : {&m_Outgoing, &m_Incoming}) {
    LONG count = 0;
    ar >> count;
    if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
    for (LONG i = 0; i < count; ++i) {
      auto* link = static_cast<SiteLink*>(ar.ReadObject(RUNTIME_CLASS(SiteLink)));
      if (!link) AfxThrowArchiveException(CArchiveException::badIndex);
      list->push_back(link);
    }
  }
}
