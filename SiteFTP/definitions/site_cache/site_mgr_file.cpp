// The cache file of a site: written whole through a framework archive and
// read back with every count, index and link checked, so that a damaged or
// hostile file is only ever unreadable (and the cache rebuilt).
#include <algorithm>
#include <memory>
#include <new>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_cache/site_scan_dialog.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/wnd.h"
#include "platform/base/objects/archive.h"
#include "platform/fs/file.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kTextOutOfMemoryReading = 11011;
constexpr int kTextLoading = 11012;
constexpr int kTextLoadingEntry = 11013;
constexpr int kTextUnreadable = 11014;
constexpr int kTextSaving = 11016;
constexpr int kTextCannotWrite = 11017;
constexpr int kTextDiskFull = 11018;
constexpr int kTextOutOfMemoryWriting = 11020;
constexpr int kTextCacheFolder = 11028;
constexpr int kTextLoadTitle = 11048;
constexpr int kProgressEvery = 100;
// Reserved ahead of reading at most; counts come from the file.
constexpr size_t kMaxReserved = 1 << 16;

// A site name is a file name here: nothing in it may lead elsewhere.
CString CacheFileNameOf(const CString& siteName) {
  // Both separators are in the set, so a name stays one path component: ..\x becomes .._x.
  CString name = siteName;
  for (const char16_t c : std::u16string_view(u"\\/:*?\"<>|")) name.Replace(c, u'_');
  return name;
}

}  // namespace

// out is taken to end in a separator: the lookup drops its last character, and callers append the
// file name straight to it. When preparing a missing folder fails, a second look at the disk
// decides.
bool SiteMgr::GetCacheFolder(CString& out) const {
  FormatNumberedString(out, kTextCacheFolder, GetAppConfigurationFolder(), CString(u"\\"));
  if (out.IsEmpty()) return false;
  const CString folder = out.Left(out.GetLength() - 1);
  if (GetFileAttributeFlags(folder) == -1 && !PrepareUserConfigurationFile(out, nullptr)) {
    return GetFileAttributeFlags(folder) != -1;
  }
  return true;
}

bool SiteMgr::GetCacheFilePath(CString& out) const {
  if (!m_pSite || m_pSite->m_SiteName.IsEmpty() || !GetCacheFolder(out)) return false;
  out += CacheFileNameOf(m_pSite->m_SiteName) + u".tls";
  return true;
}

bool SiteMgr::GetChangedListPath(CString& out) const {
  if (!m_pSite || m_pSite->m_SiteName.IsEmpty() || !GetCacheFolder(out)) return false;
  out += CacheFileNameOf(m_pSite->m_SiteName) + u"Changed.txt";
  return true;
}

// Writes the node count, then a key and an object for each node. m_FileIndex numbers the nodes in
// writing order, the order in which ReadEntries fills m_FilesByIndex, so number 3 is the same page
// on both sides. The map holds bare pointers and is emptied on both ways out.
void SiteMgr::WriteEntries(CArchive& ar) {
  const std::vector<SiteFile*> nodes = GetFilesInOrder();
  ar << static_cast<LONG>(nodes.size());
  m_FileIndex.clear();
  m_FileIndex.reserve(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) m_FileIndex[nodes[i]] = static_cast<int>(i);
  try {
    for (SiteFile* node : nodes) {
      ar << CString(std::u16string_view(node->GetKey()->Text()));
      ar.WriteObject(node);
    }
  } catch (...) {
    m_FileIndex.clear();
    throw;
  }
  m_FileIndex.clear();
}

void SiteMgr::ReadEntries(CArchive& ar) {
  LONG count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  m_FilesByIndex.clear();
  // The count is unproven at this point, so the reservation stops at 65536 slots; a file claiming
  // two billion nodes reserves no more than that before the archive runs out of data. Longer lists
  // simply grow.
  m_FilesByIndex.reserve(std::min(static_cast<size_t>(count), kMaxReserved));
  m_Files.reserve(std::min(static_cast<size_t>(count), kMaxReserved));
  int shown = 0;
  for (LONG i = 0; i < count; ++i) {
    CString key;
    ar >> key;
    key.MakeLower();
    auto* node = static_cast<SiteFile*>(ar.ReadObject(RUNTIME_CLASS(SiteFile)));
    // A node named twice, or a back-reference to one already entered, would
    // be owned twice.
    if (!node || node->GetKey()) AfxThrowArchiveException(CArchiveException::badIndex);
    CountedStringPtr interned;
    SiteStringPool().Intern(interned, key.View());
    if (m_Files.count(interned.Get())) {
      // Not yet in m_Files, the node has no owner to free it once the exception leaves, so it is
      // deleted here.
      delete node;
      AfxThrowArchiveException(CArchiveException::badIndex);
    }
    EnterFile(interned, node);
    m_FilesByIndex.push_back(node);
    if (m_StatusDialog && m_StatusDialog->HasWindow() && i - shown >= kProgressEvery) {
      shown = i;
      CString text;
      m_StatusDialog->SetStatusText(FormatNumberedString(text, kTextLoadingEntry, static_cast<int>(i)));
    }
  }
  // Links are resolved after the whole list is in, since a page can link to one that comes later
  // in the file; m_FilesByIndex stays filled until this pass ends.
  for (const auto& entry : m_Files) {
    entry.second->SetManager(this);
    entry.second->ResolveLinks();
  }
  m_FilesByIndex.clear();
  CheckLoadedLinks();
  // Emptied only after the check has passed. If the check throws, the set still names the links
  // that FreeLoadedLinks has to delete.
  m_LoadedLinks.clear();
}

// Each link read belongs to exactly one page's outgoing list, names that
// page as its source, and is listed once by its target and by no other node.
void SiteMgr::CheckLoadedLinks() const {
  std::unordered_map<const SiteLink*, int> incoming;
  incoming.reserve(m_LoadedLinks.size());
  for (const auto& entry : m_Files) {
    for (const SiteLink* link : entry.second->Outgoing()) {
      if (!m_LoadedLinks.count(const_cast<SiteLink*>(link)) || link->GetSource() != entry.second ||
          !incoming.emplace(link, 0).second) {
        AfxThrowArchiveException(CArchiveException::badIndex);
      }
    }
  }
  // The entries are distinct members of m_LoadedLinks, so equal sizes mean none was left out: five
  // links read but four listed by pages is a damaged file.
  if (incoming.size() != m_LoadedLinks.size()) AfxThrowArchiveException(CArchiveException::badIndex);
  for (const auto& entry : m_Files) {
    for (const SiteLink* link : entry.second->Incoming()) {
      const auto found = incoming.find(link);
      if (found == incoming.end() || link->GetTarget() != entry.second || ++found->second > 1) {
        AfxThrowArchiveException(CArchiveException::badIndex);
      }
    }
  }
  // A link with a target must have been listed once, one without a target not at all; a target
  // with a count of 0 fails here.
  for (const auto& [link, listed] : incoming) {
    if ((link->GetTarget() != nullptr) != (listed == 1)) AfxThrowArchiveException(CArchiveException::badIndex);
  }
}

// Unwinds a failed load. The nodes let go of their lists first, and the set is copied and emptied
// before the deletions, so neither keeps a pointer to a deleted link. It walks m_Files, so it has
// to run before ClearCache.
void SiteMgr::FreeLoadedLinks() {
  for (const auto& entry : m_Files) entry.second->DropLinkLists();
  std::vector<SiteLink*> links(m_LoadedLinks.begin(), m_LoadedLinks.end());
  m_LoadedLinks.clear();
  for (SiteLink* link : links) {
    link->ClearEnds();
    delete link;
  }
  m_FilesByIndex.clear();
}

// The storing branch and ReadCache must keep the same field order: magic, version, site name,
// local directory, home page, complete flag, colours, entries. Without a site, storing writes
// nothing. A failed load is undone and then rethrown, so the caller still learns the cause.
void SiteMgr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (!m_pSite) return;
    ar << static_cast<DWORD>(kCacheMagic) << static_cast<DWORD>(kCacheVersion);
    ar << m_pSite->m_SiteName << m_pSite->m_LocalDirectory << m_pSite->m_HomePage;
    ar << static_cast<LONG>(m_Complete);
    ar.WriteCount(m_Colors.size());
    for (const CountedStringPtr& color : m_Colors) ar << CString(std::u16string_view(color->Text()));
    WriteEntries(ar);
    return;
  }
  CSiteInfo* const before = m_pSite;
  try {
    ReadCache(ar);
  } catch (...) {
    // Nothing of a damaged file stays: its links and nodes go.
    FreeLoadedLinks();
    ClearCache();
    m_pSite = before;
    throw;
  }
}

void SiteMgr::ReadCache(CArchive& ar) {
  DWORD magic = 0;
  DWORD version = 0;
  ar >> magic;
  if (magic != kCacheMagic) AfxThrowArchiveException(CArchiveException::badSchema);
  ar >> version;
  if (version != kCacheVersion) AfxThrowArchiveException(CArchiveException::badSchema);
  CString name;
  CString localRoot;
  CString homePage;
  ar >> name;
  // The site comes from the name in the file and may differ from the one the load was started for;
  // LoadCache compares the two and calls Reattach. An unknown name ends the load.
  CSiteInfo* site = CSites::Get().FindSiteByName(name);
  if (!site) AfxThrowFileException(CFileException::invalidFile);
  m_pSite = site;
  LONG complete = 0;
  // The local directory and home page are read to move the archive past them; the site's own
  // settings are not changed.
  ar >> localRoot >> homePage >> complete;
  m_Complete = complete != 0 ? 1 : 0;
  const DWORD_PTR colors = ar.ReadCount();
  for (DWORD_PTR i = 0; i < colors; ++i) {
    CString color;
    ar >> color;
    CountedStringPtr interned;
    SiteStringPool().Intern(interned, color.View());
    m_Colors.push_back(interned);
  }
  // s_Loading names the manager being filled for the time of ReadEntries. The former value is
  // restored on success and on failure, so a nested load gives the outer one back.
  SiteMgr* const former = s_Loading;
  s_Loading = this;
  try {
    ReadEntries(ar);
  } catch (...) {
    s_Loading = former;
    throw;
  }
  s_Loading = former;
}

bool SiteMgr::SaveCache() {
  const WaitCursorScope wait;
  CString path;
  if (!GetCacheFilePath(path)) return false;
  CString userPath;
  if (GetUserConfigurationPath(path, userPath, false) && !userPath.IsEmpty()) path = userPath;
  CFile file;
  // modeCreate empties an existing file at once, so from here a failure cannot keep the earlier
  // cache; the partial file is deleted below instead.
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
    ShowNumberedMessage(kTextCannotWrite, path);
    return false;
  }
  bool written = false;
  try {
    CArchive ar(&file, CArchive::store, 4096);
    Serialize(ar);
    // Close flushes the 4096-byte buffer and can still throw on a full disk, so written is set
    // after it.
    ar.Close();
    written = true;
  } catch (CMemoryException* e) {
    e->Delete();
    ShowNumberedMessage(kTextOutOfMemoryWriting, path);
  } catch (CFileException* e) {
    const bool full = e->m_cause == CFileException::diskFull || e->m_cause == CFileException::directoryFull;
    e->Delete();
    ShowNumberedMessage(full ? kTextDiskFull : kTextCannotWrite, path);
  } catch (CException* e) {
    e->Delete();
    ShowNumberedMessage(kTextCannotWrite, path);
  }
  // Abort closes without throwing. It comes before the deletion because an open handle can keep
  // Windows from removing the file.
  file.Abort();
  if (!written) DeleteConfigurationFile(path);
  return written;
}

void SiteMgr::SaveIfComplete() {
  if (UsesCache() && m_Complete) SaveCache();
}

// Tells three outcomes apart: true for a good read, false with outOfMemory set when memory ran
// out, and plain false for other failures. LoadCache rebuilds on the last but not on the second.
bool SiteMgr::ReadCacheFile(const CString& path, bool& outOfMemory) {
  // The overlay picks the copy that counts; the archive reads its bytes as
  // they are, which the configuration text file would decode.
  CString copy;
  {
    ConfigFile chosen;
    if (!chosen.Open(path.GetString(), CFile::modeRead)) return false;
    copy = chosen.GetOpenedPath();
    chosen.Abort();
  }
  CFile file;
  if (copy.IsEmpty() || !file.Open(copy, CFile::modeRead)) return false;
  bool read = false;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    Serialize(ar);
    ar.Close();
    read = true;
  } catch (CMemoryException* e) {
    e->Delete();
    outOfMemory = true;
    ShowNumberedMessage(kTextOutOfMemoryReading, path);
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
    // The standard containers signal lack of memory this way rather than by CMemoryException; the
    // handler must precede the one for std::exception, its base.
    outOfMemory = true;
    ShowNumberedMessage(kTextOutOfMemoryReading, path);
  } catch (const std::exception&) {
  }
  file.Abort();
  return read;
}

// Returns 1 after a good read and, after a successful rebuild, the m_Complete it left; otherwise
// 0. A missing file takes the same path as an unreadable one. Site views stay suspended from
// before the clearing until every branch is done.
int SiteMgr::LoadCache() {
  CString path;
  if (!m_pSite || !GetCacheFilePath(path)) return 0;
  const WaitCursorScope wait;
  const FocusKeeper focus;
  SiteCacheHost& host = GetSiteCacheHost();
  bool failed = !ConfigurationFileExists(path);
  host.SuspendSiteViews();
  ClearCache();
  CSiteInfo* const remembered = m_pSite;
  const bool splash = host.IsSplashShowing();
  if (splash) {
    CString text;
    host.SetSplashText(GetLocalizedString(text, u"site/sitemgr/loadingSiteCache"));
  } else if ((m_StatusDialog = host.CreateStatusDialog())) {
    CWnd* focusWindow = CWnd::FromHandle(::GetFocus());
    if (m_StatusDialog->Create(focusWindow ? focusWindow->GetTopLevelParent() : nullptr)) {
      CString text;
      m_StatusDialog->SetTitle(FormatNumberedString(text, kTextLoadTitle, remembered->m_SiteName));
      m_StatusDialog->ShowCancelControls(false);
      m_StatusDialog->SetStatusText(FormatNumberedString(text, kTextLoading));
      m_StatusDialog->BringToTop();
    }
  }
  m_Cancelled = 0;
  bool outOfMemory = false;
  bool read = false;
  if (!failed) {
    read = ReadCacheFile(path, outOfMemory);
    failed = !read && !outOfMemory;
  }
  int result = 0;
  if (failed) {
    m_pSite = remembered;
    if (!pl::IsAutomatedTestMode()) AfxMessageBox(kTextUnreadable);
    if (RebuildCache(nullptr)) {
      result = m_Complete;
    } else {
      // RebuildCache is false also when the scan finished but saving failed; either way the site
      // stops using a cache.
      remembered->m_UseCache = false;
    }
  } else if (m_Cancelled) {
    ClearCache();
  } else if (read) {
    if (m_pSite != remembered) Reattach(remembered);
    // Pages refreshed from the list are remembered in m_Visited, so with m_UseVisited set the walk
    // in MarkLocalFiles does not refresh them again.
    ApplyChangedList();
    if (!splash && m_StatusDialog && m_StatusDialog->HasWindow()) m_StatusDialog->ShowCancelControls(true);
    if (!splash) MarkLocalFiles();
    PruneAll();
    result = 1;
  } else {
    m_pSite = remembered;
    DeleteCacheFiles();
  }
  if (m_StatusDialog && m_StatusDialog->HasWindow()) m_StatusDialog->Close();
  m_StatusDialog.reset();
  host.ResumeSiteViews(true);
  focus.Restore();
  return result;
}

bool SiteMgr::RebuildCache(CWnd* parent) {
  ModalWindowState modal;
  modal.Enter(nullptr);
  ClearCache();
  SiteScanDialog dialog(this, parent);
  bool result = dialog.Create() && dialog.RunScan();
  if (result && m_Complete) {
    CString text;
    dialog.SetLineOne(FormatNumberedString(text, kTextSaving));
    result = SaveCache();
  }
  modal.Leave(true);
  dialog.DestroyWindow();
  return result;
}

// Missing, read-only and starred paths are passed over without counting as failures. The cache in
// memory is cleared unless a deletion was tried and failed, so it goes even when there was no
// file.
bool SiteMgr::DeleteCacheFiles() {
  CString cacheFile;
  CString changedList;
  bool deleted = true;
  if (GetCacheFilePath(cacheFile) && GetChangedListPath(changedList)) {
    for (const CString& path : {cacheFile, changedList}) {
      if (!ConfigurationFileExists(path)) continue;
      if ((GetFileAttributeFlags(path) & CFile::readOnly) || path.Find(u'*') >= 0) continue;
      if (!DeleteConfigurationFile(path)) deleted = false;
    }
  }
  if (deleted) {
    SiteCacheHost& host = GetSiteCacheHost();
    host.SuspendSiteViews();
    ClearCache();
    host.ResumeSiteViews(true);
  }
  return deleted;
}

bool SiteMgr::IsCacheFileLarge() const {
  CString path;
  CFileStatus status;
  return GetCacheFilePath(path) && GetConfigurationFileStatus(path, status) && status.m_size > kLargeCacheFile;
}

// Returns whether the cache is complete, not whether a load was tried. The question appears only
// for a non-empty text and a large file; answering No leaves the cache unloaded.
bool SiteMgr::EnsureLoaded(bool ask, const CString& question) {
  if (ask && !m_Complete && UsesCache()) {
    if (!question.IsEmpty() && IsCacheFileLarge() &&
        AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION) == IDNO) {
      return m_Complete != 0;
    }
    LoadCache();
  }
  return m_Complete != 0;
}
