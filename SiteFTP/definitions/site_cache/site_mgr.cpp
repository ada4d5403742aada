/*
 * Shares one manager per site by reference count and owns the graph of file nodes behind it.
 * GetForSite finds or makes the manager in a registry, and each reference it gives must be matched
 * by a Release, the last of which deletes the manager. Nodes are found in m_Files by the address
 * of an interned key from KeyOf, and GetFile creates those that are missing. Node pointers held by
 * callers do not survive ClearCache, and PruneFiles may delete them too.
 */
#include "SiteFTP/definitions/site_cache/site_mgr.h"

#include <algorithm>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_doc_parser.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_info.h"

IMPLEMENT_DYNAMIC(SiteMgr, CObject)

thread_local SiteMgr* SiteMgr::s_Loading = nullptr;

namespace {

// One manager per site definition; the registry holds no reference.
std::unordered_map<const CSiteInfo*, SiteMgr*>& Registry() {
  static std::unordered_map<const CSiteInfo*, SiteMgr*> managers;
  return managers;
}

CString LowerKeyText(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  return lower;
}

}  // namespace

CountedStringPool& SiteStringPool() {
  static CountedStringPool pool;
  return pool;
}

// The parser is built from m_Encoder, and members are initialised in the order of their
// declaration, so m_Encoder must stay declared ahead of m_pParser.
SiteMgr::SiteMgr(CSiteInfo* site)
    : m_pSite(site),
      m_Encoder(nullptr, DocumentDefaultCodePage()),
      m_pParser(std::make_unique<SiteDocParser>(m_Encoder)) {}

SiteMgr::~SiteMgr() {
  m_Destroying = 1;
  if (m_pSite) {
    const auto found = Registry().find(m_pSite);
    // The entry may belong to another manager by now, for example after DetachSite and a new
    // GetForSite, so it is erased only when it is this one.
    if (found != Registry().end() && found->second == this) Registry().erase(found);
  }
  ClearCache();
}

SiteMgr* SiteMgr::GetForSite(CSiteInfo* site, bool create) {
  if (!site) return nullptr;
  const auto found = Registry().find(site);
  if (found != Registry().end()) {
    ++found->second->m_RefCount;
    return found->second;
  }
  if (!create) return nullptr;
  auto* manager = new SiteMgr(site);
  Registry()[site] = manager;
  manager->m_RefCount = 1;
  return manager;
}

// A return of 0 means the manager is gone and the pointer must not be used. Saving comes before
// the delete because it needs the nodes, and an incomplete cache is not saved.
int SiteMgr::Release() {
  const int remaining = --m_RefCount;
  if (remaining > 0) return remaining;
  if (m_pSite && m_pSite->m_UseCache && m_Complete) SaveCache();
  delete this;
  return 0;
}

// Expects m_pSite to name the new site already, with former as the one it replaced; the entry
// under former is then moved.
void SiteMgr::Reattach(CSiteInfo* former) {
  auto& registry = Registry();
  const auto taken = registry.find(m_pSite);
  // The file's site has a manager of its own: this one stays with its site.
  if (taken != registry.end() && taken->second != this) {
    m_pSite = former;
    return;
  }
  const auto found = registry.find(former);
  if (found != registry.end() && found->second == this) registry.erase(found);
  registry[m_pSite] = this;
}

// Holders may go on using this manager, while a later GetForSite for the same site makes a new
// one.
void SiteMgr::DetachSite() {
  if (m_pSite) {
    const auto found = Registry().find(m_pSite);
    if (found != Registry().end() && found->second == this) Registry().erase(found);
  }
  m_pSite = nullptr;
}

bool SiteMgr::UsesCache() const { return m_pSite && m_pSite->m_UseCache; }

// Paths differing only in case or tail share a node: Sub/A.htm#top and sub/a.htm both give
// sub/a.htm. Interning makes equal texts one string, which is why the map can compare addresses.
CountedStringPtr SiteMgr::KeyOf(const CString& sitePath) {
  CString path;
  int hasTail = 0;
  CString tail;
  SplitLinkTail(sitePath, path, hasTail, tail);
  path.MakeLower();
  CountedStringPtr key;
  SiteStringPool().Intern(key, path.View());
  return key;
}

SiteFile* SiteMgr::FindFile(const CString& sitePath) const {
  const CountedStringPtr key = KeyOf(sitePath);
  const auto found = m_Files.find(key.Get());
  return found == m_Files.end() ? nullptr : found->second;
}

SiteFile* SiteMgr::GetFile(const CString& sitePath, bool resolveDefault) {
  const CountedStringPtr key = KeyOf(sitePath);
  // A node already held under this very path wins over the default document. The nested call
  // passes false, so the search goes one level deep at most.
  if (const auto found = m_Files.find(key.Get()); found != m_Files.end()) return found->second;
  CString defaultDocument;
  if (resolveDefault && ResolveDefaultDocument(sitePath, defaultDocument)) return GetFile(defaultDocument, false);
  CString local;
  // What leaves the local root is never probed, read or rewritten.
  const bool external = HasKnownScheme(sitePath) || !SitePathToLocalPath(sitePath, local);
  auto* node = new SiteFile(this, external, sitePath);
  EnterFile(key, node);
  return node;
}

// The map holds only the bare key pointer, so the node gets the counted key as well; PruneFiles
// uses it to find the entry again. Order numbers keep rising and are not reset by ClearCache.
void SiteMgr::EnterFile(const CountedStringPtr& key, SiteFile* node) {
  m_Files[key.Get()] = node;
  node->SetKey(key);
  node->SetOrder(m_NextOrder++);
}

SiteFile* SiteMgr::GetFileForLocalPath(const CString& localPath, bool resolveDefault) {
  CString sitePath;
  if (!LocalPathToSitePath(localPath, sitePath)) return nullptr;
  return GetFile(sitePath, resolveDefault);
}

std::vector<SiteFile*> SiteMgr::GetFilesInOrder() const {
  std::vector<SiteFile*> nodes;
  nodes.reserve(m_Files.size());
  for (const auto& entry : m_Files) nodes.push_back(entry.second);
  // The hash map has no order of its own, so the number given by EnterFile restores the order in
  // which nodes were entered.
  std::sort(nodes.begin(), nodes.end(),
            [](const SiteFile* a, const SiteFile* b) { return a->GetOrder() < b->GetOrder(); });
  return nodes;
}

int SiteMgr::IndexOfFile(const SiteFile* node) const {
  const auto found = m_FileIndex.find(node);
  return found == m_FileIndex.end() ? -1 : found->second;
}

SiteFile* SiteMgr::FileAtIndex(LONG index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_FilesByIndex.size()) return nullptr;
  return m_FilesByIndex[static_cast<size_t>(index)];
}

void SiteMgr::AddColor(const CString& text) {
  CountedStringPtr color;
  SiteStringPool().Intern(color, LowerKeyText(text).View());
  // Interned texts are equal exactly when they are the same string.
  if (std::find(m_Colors.begin(), m_Colors.end(), color) == m_Colors.end()) m_Colors.push_back(color);
}

void SiteMgr::ClearCache() {
  m_Pending.clear();
  m_PendingHead = 0;
  m_Aliases.clear();
  m_Visited.clear();
  // Every node goes, so none needs to unlink its links from the others.
  const int wasDestroying = m_Destroying;
  // The former value is put back afterwards, so a cleared manager can be filled again, while one
  // in its destructor stays marked.
  m_Destroying = 1;
  for (const auto& entry : m_Files) delete entry.second;
  m_Files.clear();
  m_Destroying = wasDestroying;
  m_Colors.clear();
  m_Complete = 0;
}

// Works in two passes: every node is judged before one is deleted. If dead b is linked only from
// dead c, both go in one call; a link from a page that exists keeps b.
void SiteMgr::PruneFiles(std::vector<SiteFile*>& nodes) {
  std::vector<SiteFile*> collected;
  for (SiteFile* node : nodes) {
    if (!node || node->Exists()) continue;
    // A source's update may drop its links, so the sources are taken first.
    std::vector<SiteFile*> sources;
    for (const SiteLink* link : node->Incoming()) sources.push_back(link->GetSource());
    const bool reached =
        std::any_of(sources.begin(), sources.end(), [](SiteFile* source) { return source && source->Exists(); });
    if (!reached && std::find(collected.begin(), collected.end(), node) == collected.end()) collected.push_back(node);
  }
  const CString home = m_pSite ? LowerKeyText(m_pSite->m_HomePage) : CString();
  for (SiteFile* node : collected) {
    // The node leaves the caller's list even when it is the home page, which stays in the map.
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    if (!home.IsEmpty() && LowerKeyText(node->GetLocalPath()) == home) continue;
    const auto mapped = m_Files.find(node->GetKey().Get());
    // Guards against deleting a node the map does not hold under its key.
    if (mapped == m_Files.end() || mapped->second != node) continue;
    m_Files.erase(mapped);
    m_Visited.erase(node);
    // Entries are set to null rather than removed, so m_PendingHead keeps its place; readers of
    // m_Pending must expect null.
    std::replace(m_Pending.begin(), m_Pending.end(), node, static_cast<SiteFile*>(nullptr));
    delete node;
  }
}

void SiteMgr::PruneAll() {
  std::vector<SiteFile*> nodes = GetFilesInOrder();
  PruneFiles(nodes);
}

int SiteMgr::NotifyListeners(const CStringArray& paths) { return m_Listeners.Broadcast(this, &paths); }

void SiteMgr::ShowChangeLinksDialog() { GetSiteCacheHost().RunChangeLinksDialog(*this); }
