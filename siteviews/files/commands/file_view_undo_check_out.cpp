/*
 * Takes back the check-out of the rows selected in the file browser, and decides when that command
 * is offered. The offer rests on site settings and on lock files found on the local disk, without
 * asking the server. The command itself turns the selection into bare paths, then for each one
 * selects and connects its site, finds the row again and hands a whole site, a folder or a single
 * file to the undo steps. The user's answers are shared by all steps of a run, whose flags can end
 * the loop early and have open documents refreshed afterwards.
 */
#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "SiteFTP/transfer/undo/undo_check_out.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/outside_changes.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kUndoWholeSiteText = 7247;
constexpr int kUndoListingFailedText = 7080;
// 421 is FTP's reply for a server that closes the connection; it ends the run, as the remaining
// rows could not be handled over it.
constexpr int kUndoConnectionClosed = 421;

CString WithoutClosingBackslash(const CString& path) {
  return path.Right(1) == u"\\" ? path.Left(path.GetLength() - 1) : path;
}

// The closing backslash is added to the folder before comparing, so C:\site2\a.htm is not taken
// for part of C:\site. Case is ignored.
bool LiesInFolder(const CString& path, const CString& folder) {
  const CString root = WithoutClosingBackslash(folder) + u"\\";
  return path.GetLength() >= root.GetLength() && path.Left(root.GetLength()).CompareNoCase(root) == 0;
}

// The row's folder relative to the site's local root, as the steps take it.
CString RelativeLocalFolder(const SiteTreeItem& item, const CSiteInfo& site) {
  CString folder = item.parentKey;
  StripFileBrowserPrefix(folder);
  if (folder.Left(site.m_LocalDirectory.GetLength()).CompareNoCase(site.m_LocalDirectory) == 0)
    folder = folder.Mid(site.m_LocalDirectory.GetLength());
  return folder;
}

// The file browser's rows carry no server folder: it mirrors the local one.
CString RemoteFolderOf(const SiteTreeItem& item, const CSiteInfo& site) {
  if (!item.remoteParent.IsEmpty()) return item.remoteParent;
  CString folder = RelativeLocalFolder(item, site);
  folder.Replace(u"\\", u"/");
  return folder;
}

// The answers of one run, shared by every step of it.
struct UndoRunState {
  UndoAnswers answers;
  // Set once a folder or file step returns 0, which makes the open documents be checked at the
  // end.
  bool done = false;
  bool ended = false;
};

}  // namespace

void CFileView::OnUpdateUndoCheckOut(CCmdUI* command) {
  std::vector<int> selected;
  GetSelectedItems(selected);
  // all_of is true for no rows at all, hence the separate test for an empty selection.
  const bool enabled = !selected.empty() && std::all_of(selected.begin(), selected.end(), [this](int row) {
    const SiteTreeItem* item = ItemOf(row);
    if (!item) return false;
    // A folder is accepted without looking inside it for lock files.
    if (item->isFolder) return true;
    CString path = item->Key();
    StripFileBrowserPrefix(path);
    const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path);
    if (!site || site->m_RemoteAccess.m_AccessType == kAccessNone || !site->m_RemoteAccess.m_EnableCheckInOut)
      return false;
    const CString folder = path.Left(path.ReverseFind(u'\\') + 1);
    for (const CString& lock : LockFileNamesOf(item->name))
      if (GetFileAttributesW((folder + lock).GetString()) != INVALID_FILE_ATTRIBUTES) return true;
    return false;
  });
  command->Enable(enabled);
}

void CFileView::UndoCheckOut() {
  WaitCursorScope wait;
  FocusTree();
  SiteWindowLink* link = CurrentSiteWindowLink();
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  std::vector<int> selected;
  GetSelectedItems(selected);
  if (selected.empty()) return;
  CSiteFileView* server = Partner();
  auto redraw = [&](bool on) {
    if (!link) return;
    link->SetFileViewRedraw(*this, on);
    if (server) link->SetFileViewRedraw(*server, on);
  };
  redraw(false);
  ClearHandledItems();
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(1, CSites::Get().GetSiteFrame());
  status.SetProgress(0, static_cast<int64_t>(selected.size()));
  // Keys are kept in place of row numbers, and each row is looked up again when its turn comes, as
  // numbers may shift during the run. Special roots and server rows are left out here.
  std::vector<CString> keys;
  for (int row : selected) {
    CString key;
    GetItemKey(row, key);
    StripFileBrowserPrefix(key);
    if (!key.IsEmpty() && !IsSpecialRootKey(key) && key.Find(kServersMarker) < 0) keys.push_back(key);
  }
  SaveSelection();
  UndoRunState run;
  int handled = 0;
  for (size_t index = 0; index < keys.size() && !run.ended; ++index) {
    const CString key = keys[index];
    if (link && link->IsOperationInProgress()) {
      link->SetOperationInProgress(false);
      CSites::Get().SelectSiteForLocalPath(key);
      link->SetOperationInProgress(true);
    } else {
      CSites::Get().SelectSiteForLocalPath(key);
    }
    CSiteInfo* site = CSites::Get().FindSiteByLocalPath(key);
    if (!site) continue;
    ConnectRequest connect;
    connect.site = site;
    // Errors are to be reported while no row has been handled yet; later connections ask for
    // silence.
    connect.reportErrors = handled == 0;
    if (ConnectToSite(connect) != 0) {
      status.EndOperation();
      redraw(true);
      return;
    }
    CTransferAgent* agent = GetTransferAgentForSite(site);
    int row = FindItemByKey(0, key);
    CString found;
    // A hit counts when the row's own key equals the one asked for. Failing that, the key is tried
    // again with the file browser's prefix, and a second mismatch sets the row to -1.
    if (row < 0 || (GetItemKey(row, found), found != key)) {
      row = FindItemByKey(0, kFileBrowserPrefix + key);
      if (row >= 0 && (GetItemKey(row, found), found != kFileBrowserPrefix + key)) row = -1;
    }
    const SiteTreeItem* item = ItemOf(row);
    if (!item || !agent) continue;
    status.ShowIfDue();
    if (status.IsCancelled()) break;
    const CString user = site->m_RemoteAccess.m_User;
    if (WithoutClosingBackslash(key).CompareNoCase(WithoutClosingBackslash(site->m_LocalDirectory)) == 0) {
      if (AfxMessageBox(LookupNumberedString(kUndoWholeSiteText), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) break;
      UndoFolderRequest whole;
      whole.reserved = user;
      whole.answers = &run.answers;
      whole.site = site;
      UndoCheckOutFolder(whole);
      const CString root = site->m_LocalDirectory;
      // Undoing the whole site covers what lies below its root, so later keys there are dropped.
      // Starting at index + 1 keeps the current position valid: from C:\site\, C:\site\a.htm and
      // D:\b.htm the first and last stay, and the loop goes on with D:\b.htm.
      keys.erase(std::remove_if(keys.begin() + static_cast<std::ptrdiff_t>(index) + 1, keys.end(),
                                [&](const CString& other) { return LiesInFolder(other, root); }),
                 keys.end());
      continue;
    }
    int result = 0;
    if (item->isFolder) {
      UndoFolderRequest folder;
      folder.localParent = RelativeLocalFolder(*item, *site);
      folder.remoteParent = RemoteFolderOf(*item, *site);
      folder.folderName = item->name;
      folder.reserved = user;
      folder.answers = &run.answers;
      folder.site = site;
      // The bypass holds for this one cloaked row and is taken back right after the call, so that
      // it does not reach the next row.
      SetCloakingBypass(item->cloaked != 0);
      result = UndoCheckOutFolder(folder);
      SetCloakingBypass(false);
    } else {
      const CString remoteFolder = RemoteFolderOf(*item, *site);
      std::vector<ListingEntry> entries;
      std::vector<LockEntry> locks;
      agent->FlushDeferredWork(site);
      // The folder is listed anew to learn the file's time on the server; after a 421 the listing
      // is not tried.
      int listed = agent->ChangeFolder(RemoteRootOf(*site) + remoteFolder, site);
      if (listed != kUndoConnectionClosed) listed = agent->ListCurrentFolder(entries, locks, site, CString());
      // -1 and -2 end the run without a message; other failures, 421 among them, are shown first.
      if (listed == -1 || listed == -2) break;
      if (listed != 0) {
        CString text;
        AfxMessageBox(
            FormatNumberedString(text, kUndoListingFailedText, agent->GetDescription(), agent->GetLastErrorText()));
        break;
      }
      UndoFileRequest file;
      file.localFolder = RelativeLocalFolder(*item, *site);
      file.remoteFolder = remoteFolder;
      file.fileName = item->name;
      file.size = static_cast<int64_t>(item->FullSize());
      file.reserved = user;
      file.answers = &run.answers;
      file.site = site;
      // Names must match exactly here; without a match serverTime keeps its initial value.
      const auto entry = std::find_if(entries.begin(), entries.end(),
                                      [&](const ListingEntry& listed) { return listed.name == item->name; });
      if (entry != entries.end()) ListingEntryToFileTime(*entry, &file.serverTime, false);
      SetCloakingBypass(item->cloaked != 0);
      result = UndoCheckOutFile(file);
      SetCloakingBypass(false);
    }
    if (result == kUndoConnectionClosed || result == -1) run.ended = true;
    if (result == 0) run.done = true;
    status.SetProgress(++handled, static_cast<int64_t>(selected.size()));
  }
  status.EndOperation();
  if (run.done) {
    // Open pages of the replaced files, and the pictures they show, take
    // the server's copies.
    CheckOpenDocumentsForOutsideChanges(true, 1);
    const CorvelApp* app = GetCorvelApp();
    CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
    if (CorvelFrame* frame = frames ? frames->GetActiveFrame() : nullptr) {
      frame->UpdateDocuments();
      frame->RepaintViews();
    }
  }
  // The selection and focus are settled before redrawing is allowed again, so the trees are
  // painted in their final state.
  RestoreSelection();
  FocusTree();
  redraw(true);
}
