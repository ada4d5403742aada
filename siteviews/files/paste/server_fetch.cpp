// Server items pasted into a local folder: the file browser's own cut or
// copied server rows and the server tree's, fetched in clipboard order into
// the folder given (the site's local root is never rewritten for it). After
// a cut only what was fetched leaves the server, and nothing when the run
// was stopped.
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/gets/server_gets.h"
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
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kFetchItemGoneText = 7058;
constexpr int kFetchConnectionClosed = 421;

// Where fetched items land: a folder of the site itself (relative to its
// local root) or any other folder (absolute).
struct FetchPlace {
  CString folder;
  bool inSite = false;
};

FetchPlace FetchPlaceOf(CString target, CSiteInfo* site) {
  const bool browser = StripFileBrowserPrefix(target);
  if (browser) NormalizePathDots(target);
  if (!target.IsEmpty() && target.Right(1) != u"\\") target += u"\\";
  const CString root = site->m_LocalDirectory;
  if (!browser && !root.IsEmpty() && target.Left(root.GetLength()).CompareNoCase(root) == 0)
    return FetchPlace{target.Mid(root.GetLength()), true};
  return FetchPlace{target, false};
}

struct FetchItem {
  CString remoteParent;
  CString name;
  bool isFolder = false;
  int64_t size = -1;
};

int FetchServerItem(const FetchItem& item, const FetchPlace& place, bool checkOut, GetAnswers& answers,
                    CSiteInfo* site) {
  if (item.isFolder) {
    const GetFolderRequest request{place.folder, item.remoteParent, item.name, CString(),
                                   checkOut,     &answers,          false,     site};
    return place.inSite ? GetServerFolder(request) : GetServerFolderToFolder(request);
  }
  GetFileRequest request;
  request.localFolder = place.folder;
  request.remoteFolder = item.remoteParent;
  request.fileName = item.name;
  request.size = item.size;
  request.checkOut = checkOut;
  request.answers = &answers;
  request.site = site;
  const int got = place.inSite ? GetServerFile(request) : GetServerFileToFolder(request);
  // Only the site's own files keep design notes.
  if (got == 0 && place.inSite && site->m_UseMetafile)
    GetDesignNoteFile(DesignNoteRequest{place.folder, item.remoteParent, item.name, false, false, site});
  return got;
}

// OK goes on with the next item, Cancel stops.
bool AskAboutGoneItem(const CString& name) {
  CString text;
  return AppMessageBox(nullptr, FormatNumberedString(text, kFetchItemGoneText, name), MB_OKCANCEL | MB_ICONERROR, 0) ==
         IDOK;
}

bool FetchStops(int result) { return result == -1 || result == kFetchConnectionClosed; }

// A folder walk answers 0 whatever its files gave: the item counts as
// fetched only when it is there, of its kind.
bool FetchLanded(const FetchItem& item, const FetchPlace& place, const CSiteInfo& site) {
  const CString path = (place.inSite ? site.m_LocalDirectory : CString()) + place.folder + item.name;
  const DWORD attributes = GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == item.isFolder;
}

}  // namespace

void CFileView::AddFetchedRow(const CString& path) {
  if (FindItemByKey(0, path) < 0 && FindItemByKey(0, CString(kFileBrowserPrefix) + path) < 0) AddCopiedRow(path);
}

void CFileView::RemoveFetchedCutServerFolders(CSiteInfo* site, const std::vector<CString>& fetched) {
  if (fetched.empty()) return;
  std::vector<CString> cut = clipboardKeys;
  clipboardKeys = fetched;
  RemoveCutServerFolders(site);
  clipboardKeys = cut;
}

int CFileView::GetServerItemsIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site) {
  TreeWaitCursor wait;
  if (!site) return 0;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return 0;
  const FetchPlace place = FetchPlaceOf(targetFolder, site);
  ClearHandledItems();
  SetRedraw(FALSE);
  const CString root = RemoteRootOf(*site);
  const CString siteHead = CString(kServerMarker) + site->m_SiteName + u"\\";
  GetAnswers answers;
  std::vector<CString> fetched;
  int last = 0;
  const std::vector<CString> entries = clipboardKeys;
  for (const CString& entry : entries) {
    CString key = entry;
    FetchItem item;
    item.isFolder = key.Right(1) == u"/";
    if (item.isFolder) key = key.Left(key.GetLength() - 1);
    const int row = FindItemByKey(0, CString(kFileBrowserPrefix) + key);
    const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
    if (record && record->parentKey == FileBrowserRootKey(kServersMarker)) {
      // The server's own row: the whole site.
      item.isFolder = true;
      // The server itself never leaves after a cut.
      last = FetchServerItem(item, place, checkOut, answers, site);
      if (FetchStops(last)) break;
      continue;
    }
    if (record && !record->isServerItem) continue;
    if (record) {
      item.remoteParent = record->remoteParent;
      item.name = record->name;
      item.isFolder = record->isFolder != 0;
      item.size = record->isFolder ? -1 : static_cast<int64_t>(record->FullSize());
    } else {
      const int slash = key.ReverseFind(u'\\');
      if (slash < 0 || key.Left(siteHead.GetLength()) != siteHead) continue;
      item.name = key.Mid(slash + 1);
      item.remoteParent = key.Mid(siteHead.GetLength(), slash + 1 - siteHead.GetLength());
      item.remoteParent.Replace(u"\\", u"/");
      if (!agent->ItemExists(root + item.remoteParent + item.name, site)) continue;
    }
    if (record)
      Tree()->SetImage(row, !item.isFolder            ? GetItemImage(row)
                            : Tree()->IsExpanded(row) ? GetOpenFolderImage()
                                                      : GetClosedFolderImage());
    if (record && !agent->ItemExists(root + item.remoteParent + item.name, site)) {
      if (!AskAboutGoneItem(item.name)) {
        last = -1;
        break;
      }
      continue;
    }
    last = FetchServerItem(item, place, checkOut, answers, site);
    if (last == 0 && FetchLanded(item, place, *site)) {
      fetched.push_back(entry);
      if (!place.inSite) AddFetchedRow(place.folder + item.name);
    }
    if (FetchStops(last)) break;
  }
  GetSiteViews().BringSiteWindowToTop();
  SetRedraw(TRUE);
  GetSiteCacheHost().MarkSiteFilesChanged();
  NotifySiteFilesChanged();
  if (last == -1) return -1;
  if (clipboardCut && last != kFetchConnectionClosed) RemoveFetchedCutServerFolders(site, fetched);
  return 0;
}

int CFileView::GetRemoteClipboardInto(const CString& target, CSiteInfo* site) {
  TreeWaitCursor wait;
  CSiteFileView* remote = Partner();
  if (!site || !remote) return 0;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return 0;
  const FetchPlace place = FetchPlaceOf(target, site);
  ClearHandledItems();
  SetRedraw(FALSE);
  const CString root = RemoteRootOf(*site);
  GetAnswers answers;
  std::vector<CString> fetched;
  int last = 0;
  const std::vector<CString> keys = remote->clipboardKeys;
  for (const CString& key : keys) {
    const int row = remote->FindItemByKey(0, key);
    const SiteTreeItem* record = row >= 0 ? remote->ItemOf(row) : nullptr;
    if (!record) continue;
    if (row == 0) {
      FetchItem whole;
      whole.isFolder = true;
      last = FetchServerItem(whole, place, false, answers, site);
      break;
    }
    remote->Tree()->SetImage(row, !record->isFolder                 ? remote->GetItemImage(row)
                                  : remote->Tree()->IsExpanded(row) ? kOpenedFolderPicture
                                                                    : kClosedFolderPicture);
    const FetchItem item{record->remoteParent, record->name, record->isFolder != 0,
                         record->isFolder ? -1 : static_cast<int64_t>(record->FullSize())};
    if (!agent->ItemExists(root + item.remoteParent + item.name, site)) {
      if (!AskAboutGoneItem(item.name)) {
        last = -1;
        break;
      }
      continue;
    }
    last = FetchServerItem(item, place, false, answers, site);
    if (last == 0 && FetchLanded(item, place, *site)) {
      fetched.push_back(key);
      if (!place.inSite) AddFetchedRow(place.folder + item.name);
    }
    if (FetchStops(last)) break;
  }
  GetSiteViews().BringSiteWindowToTop();
  SetRedraw(TRUE);
  GetSiteCacheHost().MarkSiteFilesChanged();
  NotifySiteFilesChanged();
  if (last == -1) return -1;
  if (remote->clipboardCut && last != kFetchConnectionClosed && !fetched.empty()) {
    // The server tree deletes its selected rows: only those fetched. Its
    // delete is a site operation of its own.
    remote->SelectItem(-1, FALSE);
    for (const CString& key : fetched)
      if (const int row = remote->FindItemByKey(0, key); row >= 0) remote->SelectItem(row, TRUE);
    SiteWindowLink* window = CurrentSiteWindowLink();
    if (window) window->SetOperationInProgress(false);
    remote->OnEditDelete();
    if (window) window->SetOperationInProgress(true);
  }
  return 0;
}
