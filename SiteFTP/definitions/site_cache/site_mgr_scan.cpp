// Building and refreshing the cache from the local folder: the stepwise
// scan the scan dialog drives, the walk that marks every local file after a
// load, the changed list, and refreshing the files the program changed.
#include <algorithm>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_file.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/dispatch_waiting.h"

namespace {

constexpr int kTextChangedListWrite = 11002;
constexpr int kTextChangedListRead = 11021;
constexpr int kTextLowMemory = 11039;
constexpr int kTextMarkedFiles = 11049;
constexpr int kMarkProgressEvery = 200;
constexpr int kPumpAfterFiles = 10000;

bool IsLocalFolder(const CString& path) {
  CFileStatus status;
  return !path.IsEmpty() && CFile::GetStatus(path, status) && (status.m_attribute & CFile::directory);
}

// Looks at the node alone, not at the disk. Null is allowed, because GetFileForLocalPath gives
// null for a path outside the site.
bool HasLocalFile(const SiteFile* node) { return node && !node->IsCloaked() && node->CanHaveLinks(); }

// parse reads a file's links when they were never read or went stale;
// reParse reads them anyway.
void Refresh(SiteFile* node, bool parse, bool reParse) {
  if (reParse) node->MarkLinksStale();
  node->Update(parse || reParse, 0, false, false, false);
}

}  // namespace

// With m_UseVisited set, a node already in m_Visited is skipped, however often it turns up;
// without it each call refreshes, and m_Visited is left alone.
void SiteMgr::UpdateVisited(SiteFile* node, bool reRead, bool reParse, LPARAM) {
  if (m_UseVisited && !m_Visited.insert(node).second) return;
  Refresh(node, reRead, reParse);
}

// Starts a scan: ScanStep queues pages until it returns false, ParseNextPending takes them until
// it returns null, and EndScan closes. The paths array is kept by pointer, so it must live until
// EndScan, which also resumes the views suspended here.
void SiteMgr::BeginScan(const CStringArray* paths, LPARAM arg, int& outCount, int& outExtra, bool option) {
  m_pScanPaths = paths;
  m_ScanPos = 0;
  m_ScanArg = arg;
  m_ScanOption = option;
  m_pScanSite = m_pSite;
  m_ScanFolders.Clear();
  m_InFolder = 0;
  outCount = 0;
  outExtra = 0;
  GetSiteCacheHost().SuspendSiteViews();
  m_Complete = 0;
}

// Handles at most maxEntries files and returns whether work is left. Folders and missing paths
// cost no budget. With one folder of ten files and a budget of 10, the first call takes all ten
// yet returns true, as m_InFolder is still set; the next finds the folder spent and returns false.
bool SiteMgr::ScanStep(int maxEntries, int& pendingCount, int& entryCount, bool flag) {
  const auto listedLeft = [this] { return m_pScanPaths && m_ScanPos < m_pScanPaths->GetSize(); };
  for (int budget = maxEntries; budget > 0;) {
    CString file;
    if (m_InFolder) {
      if (!m_ScanFolders.Next(file)) {
        m_InFolder = 0;
        continue;
      }
    } else {
      if (!listedLeft()) break;
      const CString path = (*m_pScanPaths)[m_ScanPos++];
      CFileStatus status;
      if (path.IsEmpty() || !CFile::GetStatus(path, status)) continue;
      if (status.m_attribute & CFile::directory) {
        m_ScanFolders.Start(path);
        m_InFolder = 1;
        continue;
      }
      file = path;
    }
    SiteFile* node = GetFileForLocalPath(file, false);
    if (HasLocalFile(node)) {
      m_Pending.push_back(node);
      ++pendingCount;
      if (flag) Refresh(node, false, false);
    }
    ++entryCount;
    --budget;
  }
  return m_InFolder || listedLeft();
}

// Returns the page it parsed, or null both at the end of the queue and when memory is low; in a
// scan m_Complete becomes 1 only in the first case.
SiteFile* SiteMgr::ParseNextPending(LPARAM arg) {
  if (GetSiteCacheHost().IsMemoryLow()) {
    AfxMessageBox(kTextLowMemory);
    return nullptr;
  }
  while (m_PendingHead < m_Pending.size() && !m_Pending[m_PendingHead]) ++m_PendingHead;
  // Draining the queue is what makes a scanned cache complete; abandoning the scan earlier leaves
  // the 0 that BeginScan set.
  if (m_PendingHead >= m_Pending.size()) {
    m_Pending.clear();
    m_PendingHead = 0;
    m_Complete = 1;
    return nullptr;
  }
  SiteFile* node = m_Pending[m_PendingHead++];
  UpdateVisited(node, true, true, arg);
  // A target's update may drop links (a page that went away), so the
  // targets are taken first.
  std::vector<SiteFile*> targets;
  for (const SiteLink* link : node->Outgoing()) targets.push_back(link->GetTarget());
  for (SiteFile* target : targets) {
    if (target && m_Visited.insert(target).second) Refresh(target, false, false);
  }
  return node;
}

void SiteMgr::EndScan() {
  m_Pending.clear();
  m_PendingHead = 0;
  m_ScanFolders.Clear();
  m_InFolder = 0;
  m_pScanPaths = nullptr;
  GetSiteCacheHost().ResumeSiteViews(true);
}

// Having no local directory leaves m_Complete as it was. A missing root, a finished walk and a
// cancelled one all end with it set to 1; cancelling merely stops the walk early.
void SiteMgr::MarkLocalFiles() {
  if (!m_pSite || m_pSite->m_LocalDirectory.IsEmpty()) return;
  if (IsLocalFolder(m_pSite->m_LocalDirectory)) {
    FileIterator walk;
    walk.Start(m_pSite->m_LocalDirectory);
    int count = 0;
    for (CString file; walk.Next(file);) {
      SiteFile* node = GetFileForLocalPath(file, false);
      if (HasLocalFile(node)) UpdateVisited(node, true, false, 0);
      if (++count % kMarkProgressEvery != 0) continue;
      if (m_StatusDialog && m_StatusDialog->HasWindow()) {
        if (m_StatusDialog->PumpAndCheckCancel()) break;
        CString text;
        m_StatusDialog->SetStatusText(FormatNumberedString(text, kTextMarkedFiles, count));
      }
      // Tested at multiples of 200, so the first pump outside the dialog comes at 10200 files, not
      // at 10000.
      if (count > kPumpAfterFiles) DispatchWaitingMessages();
    }
  }
  m_Complete = 1;
}

// Records changes only while the cache is in use but not complete; ApplyChangedList refreshes
// those files after a later load. For a complete cache the callers have already refreshed the
// nodes, so nothing is written.
void SiteMgr::WriteChangedList(const CStringArray& paths) {
  CString path;
  if (!UsesCache() || m_Complete || !GetChangedListPath(path)) return;
  CStringArray expanded;
  ExpandFolders(paths, expanded);
  CStringList lines;
  for (INT_PTR i = 0; i < expanded.GetSize(); ++i) {
    if (!expanded[i].IsEmpty()) lines.AddTail(expanded[i]);
  }
  if (lines.IsEmpty()) return;
  if (!WriteConfigurationTextLines(path, lines, true)) AfxMessageBox(kTextChangedListWrite);
}

void SiteMgr::ApplyChangedList() {
  // The set also filters repeats in the list below, whatever m_UseVisited says, so it starts empty
  // unless it has to carry over earlier visits.
  if (!m_UseVisited) m_Visited.clear();
  CString path;
  if (!UsesCache() || !m_Complete || !GetChangedListPath(path) || !ConfigurationFileExists(path)) return;
  CStringList lines;
  if (!ReadConfigurationTextLines(path, lines)) {
    AfxMessageBox(kTextChangedListRead);
  } else {
    for (POSITION at = lines.GetHeadPosition(); at;) {
      CString line = lines.GetNext(at);
      line.Trim();
      if (line.IsEmpty()) continue;
      SiteFile* node = GetFileForLocalPath(line, false);
      if (node && m_Visited.insert(node).second) Refresh(node, true, false);
    }
  }
  // modeCreate cuts the list to nothing, also after a failed read, so the same changes are not
  // applied again at the next load.
  ConfigFile emptied;
  if (emptied.Open(path.GetString(), CFile::modeCreate | CFile::modeReadWrite)) emptied.Abort();
}

void SiteMgr::UpdateFiles(std::vector<SiteFile*>& nodes) {
  CStringArray paths;
  for (SiteFile* node : nodes) {
    if (!node) continue;
    Refresh(node, true, true);
    const CString local = node->GetLocalPath();
    if (!local.IsEmpty()) paths.Add(local);
  }
  WriteChangedList(paths);
}

void SiteMgr::RefreshFiles(const CStringArray& paths) {
  CStringArray expanded;
  ExpandFolders(paths, expanded);
  for (INT_PTR i = 0; i < expanded.GetSize(); ++i) {
    if (expanded[i].IsEmpty()) continue;
    if (SiteFile* node = GetFileForLocalPath(expanded[i], true)) Refresh(node, true, true);
  }
  WriteChangedList(expanded);
}

void SiteMgr::RefreshOpenDocuments() {
  CStringArray open;
  GetSiteCacheHost().GetOpenDocumentPaths(open);
  for (INT_PTR i = 0; i < open.GetSize(); ++i) {
    if (!m_pSite || CSites::Get().FindSiteByLocalPath(open[i]) != m_pSite) continue;
    if (SiteFile* node = GetFileForLocalPath(open[i], false)) Refresh(node, true, true);
  }
}

// Paths that are not folders pass unchanged, so a deleted file still reaches the refresh.
void SiteMgr::ExpandFolders(const CStringArray& paths, CStringArray& out) {
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    if (!IsLocalFolder(paths[i])) {
      out.Add(paths[i]);
      continue;
    }
    FileIterator walk;
    walk.Start(paths[i]);
    for (CString file; walk.Next(file);) out.Add(file);
  }
}

// Looks at the new places, since the move has already happened on disk; surplus entries in the
// longer array are ignored.
void SiteMgr::ExpandMovedFolders(const CStringArray& oldPaths, const CStringArray& newPaths, CStringArray& outOld,
                                 CStringArray& outNew) {
  const INT_PTR count = std::min(oldPaths.GetSize(), newPaths.GetSize());
  for (INT_PTR i = 0; i < count; ++i) {
    const CString& newFolder = newPaths[i];
    if (!IsLocalFolder(newFolder)) {
      outOld.Add(oldPaths[i]);
      outNew.Add(newFolder);
      continue;
    }
    const CString newRoot = newFolder.Right(1) == u"\\" ? newFolder : newFolder + u"\\";
    const CString oldRoot = oldPaths[i].Right(1) == u"\\" ? oldPaths[i] : oldPaths[i] + u"\\";
    FileIterator walk;
    walk.Start(newRoot);
    for (CString file; walk.Next(file);) {
      // The part after the new root is put behind the old one. Moving C:\site\old to C:\site\new,
      // the file C:\site\new\sub\y.htm shares 12 characters with its root, leaving sub\y.htm and
      // so C:\site\old\sub\y.htm.
      int common = 0;
      while (common < file.GetLength() && common < newRoot.GetLength() && file[common] == newRoot[common]) ++common;
      outOld.Add(oldRoot + file.Mid(common));
      outNew.Add(file);
    }
  }
}

void SiteMgr::RefreshPath(const CString& localPath, CSiteInfo* site) {
  SiteMgr* manager = GetForSite(site, true);
  if (!manager) return;
  CStringArray paths;
  paths.Add(localPath);
  manager->RefreshFiles(paths);
  manager->Release();
}

// Listeners hear the paths as given, empty ones included, before the nodes are refreshed. Pruning
// follows the update so that it works on refreshed nodes. The closing Release pairs with the
// reference GetForSite gave.
void SiteMgr::RefreshPaths(const CStringArray& paths, CSiteInfo* site) {
  SiteMgr* manager = GetForSite(site, true);
  if (!manager) return;
  manager->m_Refreshing = 1;
  manager->NotifyListeners(paths);
  std::vector<SiteFile*> nodes;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    if (paths[i].IsEmpty()) continue;
    if (SiteFile* node = manager->GetFileForLocalPath(paths[i], true)) nodes.push_back(node);
  }
  manager->UpdateFiles(nodes);
  manager->PruneFiles(nodes);
  manager->m_Refreshing = 0;
  manager->Release();
}

// Does nothing when no manager is held, as there is no cache to correct. RefreshPaths takes and
// releases a reference of its own; the one held here keeps that release from being the last.
void NotifySiteFilesDeleted(const CStringArray& paths, CSiteInfo* site) {
  if (!site) site = CSites::Get().GetCurrentSite();
  SiteMgr* held = SiteMgr::GetForSite(site, false);
  if (!held) return;
  SiteMgr::RefreshPaths(paths, site);
  held->Release();
}
