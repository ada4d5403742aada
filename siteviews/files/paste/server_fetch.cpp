// Server items pasted into a local folder: the file browser's own cut or
// copied server rows and the server tree's, fetched in clipboard order into
// the folder given (the site's local root is never rewritten for it), each
// looked up on the server first and taken past cloaking when its row is
// cloaked. After a cut only what was fetched leaves the server, and nothing
// when the run was stopped.
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/design_note_get.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/paste/server_fetch_run.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kFetchItemGoneText = 7058;
constexpr int kFetchConnectionClosed = 421;

// Where fetched items land: a folder of the site itself (relative to its
// local root) or any other folder (absolute).
void SetFetchPlace(ServerFetchRun& run, CString target) {
  const bool browser = StripFileBrowserPrefix(target);
  if (browser) NormalizePathDots(target);
  if (!target.IsEmpty() && target.Right(1) != u"\\") target += u"\\";
  const CString root = run.site->m_LocalDirectory;
  run.inSite = !browser && !root.IsEmpty() && target.Left(root.GetLength()).CompareNoCase(root) == 0;
  run.folder = run.inSite ? target.Mid(root.GetLength()) : target;
}

int FetchServerItem(const ServerFetchItem& item, ServerFetchRun& run) {
  CSiteInfo* site = run.site;
  // The row's cloaking is no bar to fetching the row itself.
  const CloakingBypassScope bypass(item.cloaked);
  if (item.isFolder) {
    const GetFolderRequest request{run.folder,   item.remoteParent, item.name, CString(),
                                   run.checkOut, &run.answers,      false,     site};
    return run.inSite ? GetServerFolder(request) : GetServerFolderToFolder(request);
  }
  GetFileRequest request;
  request.localFolder = run.folder;
  request.remoteFolder = item.remoteParent;
  request.fileName = item.name;
  request.size = item.size;
  request.checkOut = run.checkOut;
  request.answers = &run.answers;
  request.site = site;
  const int got = run.inSite ? GetServerFile(request) : GetServerFileToFolder(request);
  // Only the site's own files keep design notes.
  if (got == 0 && run.inSite && site->m_UseMetafile)
    GetDesignNoteFile(DesignNoteRequest{run.folder, item.remoteParent, item.name, false, false, site});
  return got;
}

// OK goes on with the next item, Cancel stops.
bool AskAboutGoneItem(const CString& name) {
  CString text;
  return AppMessageBox(nullptr, FormatNumberedString(text, kFetchItemGoneText, name), MB_OKCANCEL | MB_ICONERROR, 0) ==
         IDOK;
}

bool FetchStops(int result) { return result == -1 || result == kFetchConnectionClosed; }

// A folder by its existence, a file by its entry in its folder's listing
// (the run's first file lists the folder afresh).
bool FetchItemPresent(const ServerFetchItem& item, ServerFetchRun& run) {
  const CString folder = RemoteRootOf(*run.site) + item.remoteParent;
  if (item.isFolder) {
    CTransferAgent* agent = GetTransferAgentForSite(run.site);
    return agent && agent->ItemExists(folder + item.name, run.site);
  }
  const bool listed = GetRemoteFileInfo(folder, item.name, nullptr, nullptr, nullptr, run.firstFile, run.site) == 0;
  if (listed) run.firstFile = false;
  return listed;
}

// A folder walk answers 0 whatever its files gave: the item counts as
// fetched only when it is there, of its kind.
bool FetchLanded(const ServerFetchItem& item, const ServerFetchRun& run) {
  const CString path = (run.inSite ? run.site->m_LocalDirectory : CString()) + run.folder + item.name;
  const DWORD attributes = GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == item.isFolder;
}

}  // namespace

void CFileView::AddFetchedRow(const CString& path) {
  if (FindItemByKey(0, path) < 0 && FindItemByKey(0, CString(kFileBrowserPrefix) + path) < 0) AddCopiedRow(path);
}

bool CFileView::BeginServerFetch(ServerFetchRun& run, const CString& targetFolder, CSiteInfo* site) {
  if (!site) return false;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return false;
  run.site = site;
  SetFetchPlace(run, targetFolder);
  ClearHandledItems();
  return true;
}

bool CFileView::FetchClipboardEntry(ServerFetchRun& run, const CString& entry) {
  CSiteInfo* site = run.site;
  CString key = entry;
  ServerFetchItem item;
  item.isFolder = key.Right(1) == u"/";
  if (item.isFolder) key = key.Left(key.GetLength() - 1);
  const int row = FindItemByKey(0, CString(kFileBrowserPrefix) + key);
  const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
  // Rows of another server belong to a run of their own.
  if (record && (!record->isServerItem || GetSiteOfServerRow(row) != site)) return true;
  if (record && record->parentKey == FileBrowserRootKey(kServersMarker)) {
    // The server's own row: the whole site. After a cut only the files
    // fetched leave it; the server's top folder and its row stay.
    item.isFolder = true;
    run.last = FetchServerItem(item, run);
    if (run.last == 0) run.fetched.push_back(entry);
    return !FetchStops(run.last);
  }
  if (record) {
    item.remoteParent = record->remoteParent;
    item.name = record->name;
    item.isFolder = record->isFolder != 0;
    item.size = record->isFolder ? -1 : static_cast<int64_t>(record->FullSize());
    item.cloaked = record->cloaked != 0;
    Tree()->SetImage(row, !item.isFolder            ? GetItemImage(row)
                          : Tree()->IsExpanded(row) ? GetOpenFolderImage()
                                                    : GetClosedFolderImage());
  } else {
    const CString siteHead = CString(kServerMarker) + site->m_SiteName + u"\\";
    const int slash = key.ReverseFind(u'\\');
    if (slash < 0 || key.Left(siteHead.GetLength()) != siteHead) return true;
    item.name = key.Mid(slash + 1);
    item.remoteParent = key.Mid(siteHead.GetLength(), slash + 1 - siteHead.GetLength());
    item.remoteParent.Replace(u"\\", u"/");
    CTransferAgent* agent = GetTransferAgentForSite(site);
    if (!agent->ItemExists(RemoteRootOf(*site) + item.remoteParent + item.name, site)) return true;
  }
  return FetchPresentServerItem(run, item, entry);
}

bool CFileView::FetchPresentServerItem(ServerFetchRun& run, const ServerFetchItem& item, const CString& entry) {
  if (!FetchItemPresent(item, run)) {
    if (AskAboutGoneItem(item.name)) return true;
    run.last = -1;
    return false;
  }
  run.last = FetchServerItem(item, run);
  if (run.last == 0 && FetchLanded(item, run)) {
    run.fetched.push_back(entry);
    if (!run.inSite) AddFetchedRow(run.folder + item.name);
  }
  return !FetchStops(run.last);
}

int CFileView::EndServerFetchKeepingCut(const ServerFetchRun& run) {
  GetSiteViews().BringSiteWindowToTop();
  SetRedraw(TRUE);
  GetSiteCacheHost().MarkSiteFilesChanged();
  NotifySiteFilesChanged();
  return run.last == -1 ? -1 : 0;
}

int CFileView::EndServerFetch(ServerFetchRun& run) {
  if (EndServerFetchKeepingCut(run) == -1) return -1;
  if (clipboardCut && run.last != kFetchConnectionClosed && !run.fetched.empty()) {
    const std::vector<CString> cut = clipboardKeys;
    clipboardKeys = run.fetched;
    RemoveCutServerFolders(run.site);
    // A refresh on the way forgot the clipboard: it stays forgotten.
    if (!clipboardKeys.empty()) clipboardKeys = cut;
  }
  return 0;
}

int CFileView::GetServerItemsIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site) {
  TreeWaitCursor wait;
  ServerFetchRun run;
  run.checkOut = checkOut;
  if (!BeginServerFetch(run, targetFolder, site)) return 0;
  SetRedraw(FALSE);
  const std::vector<CString> entries = clipboardKeys;
  for (const CString& entry : entries)
    if (!FetchClipboardEntry(run, entry)) break;
  return EndServerFetch(run);
}

int CFileView::GetRemoteClipboardInto(const CString& target, CSiteInfo* site) {
  TreeWaitCursor wait;
  CSiteFileView* remote = Partner();
  ServerFetchRun run;
  if (!remote || !BeginServerFetch(run, target, site)) return 0;
  SetRedraw(FALSE);
  const std::vector<CString> keys = remote->clipboardKeys;
  for (const CString& key : keys) {
    const int row = remote->FindItemByKey(0, key);
    const SiteTreeItem* record = row >= 0 ? remote->ItemOf(row) : nullptr;
    if (!record) continue;
    if (row == 0) {
      ServerFetchItem whole;
      whole.isFolder = true;
      run.last = FetchServerItem(whole, run);
      break;
    }
    remote->Tree()->SetImage(row, !record->isFolder                 ? remote->GetItemImage(row)
                                  : remote->Tree()->IsExpanded(row) ? kOpenedFolderPicture
                                                                    : kClosedFolderPicture);
    ServerFetchItem item{record->remoteParent, record->name, record->isFolder != 0,
                         record->isFolder ? -1 : static_cast<int64_t>(record->FullSize()), false};
    // Only a folder's walk is taken past the row's cloaking.
    item.cloaked = item.isFolder && record->cloaked != 0;
    if (!FetchPresentServerItem(run, item, key)) break;
  }
  GetSiteViews().BringSiteWindowToTop();
  SetRedraw(TRUE);
  GetSiteCacheHost().MarkSiteFilesChanged();
  NotifySiteFilesChanged();
  if (run.last == -1) return -1;
  if (remote->clipboardCut && run.last != kFetchConnectionClosed && !run.fetched.empty()) {
    // The server tree deletes its selected rows: only those fetched. Its
    // delete is a site operation of its own.
    remote->SelectItem(-1, FALSE);
    for (const CString& key : run.fetched)
      if (const int row = remote->FindItemByKey(0, key); row >= 0) remote->SelectItem(row, TRUE);
    SiteWindowLink* window = CurrentSiteWindowLink();
    if (window) window->SetOperationInProgress(false);
    remote->OnEditDelete();
    if (window) window->SetOperationInProgress(true);
  }
  return 0;
}
