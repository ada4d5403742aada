#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/messages/app_message_box.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

constexpr int kServerItemGoneText = 7058;

bool IsServerEntryRow(const SiteTreeItem* record) {
  return record && record->isServerItem && HasFileBrowserPrefix(record->parentKey) &&
         record->parentKey != FileBrowserRootKey(kServersMarker);
}

// A server file or folder (empty name: the whole site) into a local folder.
int GetServerItemIntoFolder(const CString& remoteParent, const CString& name, bool isFolder, int64_t size,
                            bool checkOut, const CString& folder, GetAnswers& answers, CSiteInfo* site) {
  if (isFolder)
    return GetServerFolderToFolder(
        GetFolderRequest{folder, remoteParent, name, CString(), checkOut, &answers, false, site});
  GetFileRequest request;
  request.localFolder = folder;
  request.remoteFolder = remoteParent;
  request.fileName = name;
  request.size = size;
  request.checkOut = checkOut;
  request.answers = &answers;
  request.site = site;
  return GetServerFileToFolder(request);
}

// A row's server item, asked about when it is gone from the server (OK goes
// on, Cancel stops: -1); a row marked cloaked is fetched whole.
int GetServerRowItemIntoFolder(CTransferAgent& agent, const SiteTreeItem& record, bool checkOut, const CString& folder,
                               GetAnswers& answers, CSiteInfo* site) {
  if (!agent.ItemExists(RemoteRootOf(*site) + record.remoteParent + record.name, site)) {
    CString text;
    return AppMessageBox(nullptr, FormatNumberedString(text, kServerItemGoneText, record.name), MB_OKCANCEL, 0) == IDOK
               ? 0
               : -1;
  }
  const int64_t size = record.sizeText.IsEmpty() ? -1 : static_cast<int64_t>(record.FullSize());
  CloakingBypassScope cloaked(record.cloaked != 0);
  return GetServerItemIntoFolder(record.remoteParent, record.name, record.isFolder != 0, size, checkOut, folder,
                                 answers, site);
}

// Connected for a new operation, which has fetched nothing yet.
CTransferAgent* ConnectedAgent(CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return nullptr;
  ClearHandledItems();
  return agent;
}

CString ServerGetTargetFolder(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u"\\";
  return folder;
}

}  // namespace

int CFileView::GetSelectedServerItemsIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site) {
  if (SaveSelectedKeys(false) == 0 || !site) return 0;
  CTransferAgent* agent = ConnectedAgent(site);
  if (!agent) return 0;
  const std::vector<CString> keys = savedSelection_;
  const CString folder = ServerGetTargetFolder(targetFolder);
  GetAnswers answers;
  for (const CString& key : keys) {
    // The rows are found again: a get may have refreshed the tree.
    const int row = FindItemByKey(0, key);
    const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
    if (!IsServerEntryRow(record)) continue;
    const int got = GetServerRowItemIntoFolder(*agent, *record, checkOut, folder, answers, site);
    if (got == -1) return -1;
    if (got == kConnectionLost) break;
  }
  return 0;
}

int CFileView::GetClipboardItemIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site,
                                          const CString& key) {
  bool listed = false;
  for (const CString& entry : clipboardKeys) listed = listed || entry == key;
  if (!listed || !site) return 0;
  CString bare = key;
  if (bare.Right(1) == u"/") bare = bare.Left(bare.GetLength() - 1);
  const int row = FindItemByKey(0, CString(kFileBrowserPrefix) + bare);
  const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
  const CString folder = ServerGetTargetFolder(targetFolder);
  GetAnswers answers;
  if (row == 0)
    return GetServerItemIntoFolder(CString(), CString(), true, -1, checkOut, folder, answers, site) == -1 ? -1 : 0;
  if (!IsServerEntryRow(record)) return 0;
  CTransferAgent* agent = ConnectedAgent(site);
  if (!agent) return 0;
  return GetServerRowItemIntoFolder(*agent, *record, checkOut, folder, answers, site) == -1 ? -1 : 0;
}

BOOL CFileView::GetServerRowIntoFolder(int sourceRow, int targetRow, const CString& key) {
  if (!CanHaveNewChildren(targetRow)) return FALSE;
  CSiteInfo* site = GetSiteOfServerRow(sourceRow);
  if (!site) return FALSE;
  // The local folder the row shows, or holds for a file.
  CString target;
  GetItemKey(targetRow, target);
  StripFileBrowserPrefix(target);
  const SiteTreeItem* record = ItemOf(targetRow);
  if (record && !record->isFolder) target = target.Left(target.ReverseFind(u'\\') + 1);
  if (record && record->isFolder && !IsExpandedKey(targetRow)) ToggleExpand(targetRow, 0, 0);
  NotifyTransferGroup(true, false);
  GetClipboardItemIntoFolder(false, targetRow == 0 ? CString() : target, site, key);
  return TRUE;
}
