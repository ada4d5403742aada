// Put and check in of the selected rows to a site's server: items first,
// design notes after them, then the time stamps of what went.
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/puts/put_finish.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/fs/file_ops.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

constexpr int kPutWholeSiteText = 15922;
constexpr int kCheckInWholeSiteText = 7032;
// Ends the pass over the rows and skips the stamping, which needs the server to list its folders.
constexpr int kConnectionClosed = 421;

// One selected row as the steps take it.
struct PutItem {
  int row = -1;
  const SiteTreeItem* record = nullptr;
  // The folder it lies in, absolute, ending in "\".
  CString localFolder;
};

}  // namespace

bool IsInSiteRoot(const CString& localFolder, const CSiteInfo& site) {
  const CString& root = site.m_LocalDirectory;
  return !root.IsEmpty() && localFolder.Left(root.GetLength()).CompareNoCase(root) == 0;
}

CString PutStepFolder(const CString& localFolder, const CSiteInfo& site) {
  return IsInSiteRoot(localFolder, site) ? localFolder.Mid(site.m_LocalDirectory.GetLength()) : localFolder;
}

void CFileView::StampPutFiles(CTransferAgent& agent, const std::vector<PutFileStamp>& files, CSiteInfo* site) {
  if (files.empty()) return;
  // A replace that a lost connection cut off earlier is settled first, so
  // that the listings show every file under its own name.
  agent.FlushDeferredWork(site);
  agent.ClearListingCache();
  // A start value that is no folder path, so the first file always triggers a listing, even if its
  // folder were an empty string.
  CString previous = u"@@,,//";
  bool listed = false;
  for (const PutFileStamp& file : files) {
    // A listing is chosen only when the folder changes, and its outcome in listed holds for the
    // whole run of files from that folder.
    if (file.remoteFolder != previous) {
      previous = file.remoteFolder;
      // The cache is asked for the folder without its closing slash, /www/img for /www/img/, while
      // ChangeFolder gets the full form.
      const CString folder = file.remoteFolder.Left(file.remoteFolder.GetLength() - 1);
      listed = agent.SelectCachedListing(folder) ||
               (agent.ChangeFolder(file.remoteFolder, site) == 0 && agent.RefreshListing(site) == 0);
    }
    // A folder that cannot be listed leaves its files as they are.
    if (listed)
      MatchLocalFileToServer(MatchRequest{file.localPath, file.remotePath, file.name, file.permissions, site});
  }
  agent.FlushDeferredWork(site);
  agent.ClearListingCache();
}

// The untyped pointers must point to a CString and a CSiteInfo. A null folder becomes an empty
// string, and a null site makes PutSelection return at once.
int CFileView::PutFiles(BOOL checkIn, int useGivenFolder, void* folder, void* site) {
  return PutSelection(checkIn != FALSE, useGivenFolder != 0, folder ? *static_cast<const CString*>(folder) : CString(),
                      static_cast<CSiteInfo*>(site));
}

// Returns -1 only when the user cancelled. A missing site, a failed connection and an error on an
// item all give 0, so the result does not tell whether everything went.
int CFileView::PutSelection(bool checkIn, bool useGivenFolder, const CString& folder, CSiteInfo* site) {
  if (!site) return 0;
  TreeWaitCursor wait;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(kStatusDelaySeconds, AfxGetMainWnd());
  status.ShowIfDue();
  ClearHandledItems();
  SiteViews& views = GetSiteViews();
  views.SetFileTreeRedraw(false);
  auto connect = [&] { return agent && ConnectToSite(ConnectRequest{site, CString(), 0, true, nullptr}) == 0; };
  if (!connect()) {
    status.EndOperation();
    views.SetFileTreeRedraw(true);
    return 0;
  }
  SaveSelectedKeys(false);
  // The passes work from keys and look each row up again, so a row that moved in the tree
  // meanwhile is still found.
  const std::vector<CString> keys = savedSelection_;
  CString givenFolder = folder;
  // File names are appended directly to the folder, so www/img has to become www/img/. An empty
  // folder stays empty.
  if (!givenFolder.IsEmpty() && givenFolder.Right(1) != u"/") givenFolder += u"/";
  auto remoteFolderOf = [&](const SiteTreeItem& record) { return useGivenFolder ? givenFolder : record.remoteParent; };
  // The rows a pass works on, in the saved order; the first one connects
  // again. False when the connection failed.
  auto rowsOf = [&](auto&& visit) {
    bool first = true;
    for (const CString& key : keys) {
      const int row = key.IsEmpty() ? -1 : FindItemByKey(0, key);
      if (row < 0) continue;
      // Connecting comes after the row lookup, so a pass in which no key has a row makes no
      // connection and still counts as successful.
      if (first && !connect()) return false;
      first = false;
      status.ShowIfDue();
      if (status.IsCancelled()) {
        // The empty item only carries the news of the cancel. It has no record, just like the
        // whole-site item, so a visitor must test its second argument first.
        visit(PutItem{}, true);
        break;
      }
      CString path = key;
      StripFileBrowserPrefix(path);
      // The closing backslash lets a selected site folder equal the site's local directory:
      // Q:\site becomes Q:\site\.
      if (FolderExists(path) && path.Right(1) != u"\\") path += u"\\";
      const bool wholeSite = row == 0 || path.CompareNoCase(site->m_LocalDirectory) == 0;
      const SiteTreeItem* record = ItemOf(row);
      PutItem item{row, record, CString()};
      if (record) {
        CString parent = record->parentKey;
        item.localFolder = StripFileBrowserPrefix(parent) ? parent : site->m_LocalDirectory + parent;
      }
      if (wholeSite) {
        visit(PutItem{0, nullptr, site->m_LocalDirectory}, false);
        // The whole site covers everything else, so the rows after it are not visited.
        break;
      }
      if (!record || !Tree()->IsShown(row)) continue;
      if (!visit(item, false)) break;
    }
    return true;
  };
  PutAnswers answers;
  std::vector<PutFileStamp> stamps;
  int last = 0;
  bool cancelled = false;
  bool wholeSiteAsked = false;
  const bool connected = rowsOf([&](const PutItem& item, bool stopped) {
    if (stopped) {
      cancelled = true;
      return false;
    }
    // A row without a record was already dropped by rowsOf, so only the whole-site item gets here.
    if (!item.record) {
      // Set before the question, so the separate notes pass is skipped whether the user agrees or
      // declines.
      wholeSiteAsked = true;
      if (AppMessageBox(nullptr, LookupNumberedString(checkIn ? kCheckInWholeSiteText : kPutWholeSiteText),
                        MB_OKCANCEL | MB_ICONQUESTION, 0) != IDOK)
        return false;
      last = PutLocalFolder(PutFolderRequest{CString(), useGivenFolder ? givenFolder : CString(), CString(), CString(),
                                             checkIn, &answers, false, site});
      cancelled = last == -1;
      return false;
    }
    const SiteTreeItem& record = *item.record;
    const bool inSite = IsInSiteRoot(item.localFolder, *site);
    const CString stepFolder = PutStepFolder(item.localFolder, *site);
    const CString remoteFolder = remoteFolderOf(record);
    // Lasts until the end of this visit, so the bypass follows the cloaked state of this row alone
    // and does not carry over to the next.
    const CloakingBypassScope bypass(record.cloaked != 0);
    if (record.isFolder) {
      const PutFolderRequest request{stepFolder, remoteFolder, record.name, CString(), checkIn, &answers, false, site};
      last = inSite ? PutLocalFolder(request) : PutLocalFolderFromFolder(request);
    } else {
      PutFileRequest request;
      request.localFolder = stepFolder;
      request.remoteFolder = remoteFolder;
      request.fileName = record.name;
      request.size = static_cast<int64_t>(record.FullSize());
      request.checkIn = checkIn;
      request.answers = &answers;
      request.site = site;
      int permissions = 0;
      // The put writes through this pointer, and the value is read for the stamp only after the
      // call has returned.
      request.permissions = &permissions;
      last = inSite ? PutLocalFile(request) : PutLocalFileFromFolder(request);
      // Only a file that went is stamped; the folder branch adds no stamps of its own.
      if (last == 0)
        stamps.push_back(PutFileStamp{item.localFolder + record.name, RemoteRootOf(*site) + remoteFolder + record.name,
                                      RemoteRootOf(*site) + remoteFolder, record.name, permissions});
    }
    if (last == -1) cancelled = true;
    // A cancel or a closed connection ends the pass. After any other error the next row is still
    // tried.
    return !cancelled && last != kConnectionClosed;
  });
  // The notes of the site's own pages follow once every item went.
  if (connected && site->m_UseMetafile && !cancelled && !wholeSiteAsked && last == 0) {
    rowsOf([&](const PutItem& item, bool stopped) {
      if (stopped) {
        cancelled = true;
        return false;
      }
      if (!item.record) return false;
      if (item.record->isFolder || !IsInSiteRoot(item.localFolder, *site)) return true;
      const CString remoteFolder = remoteFolderOf(*item.record);
      const int note = PutDesignNoteFile(
          NotePutRequest{PutStepFolder(item.localFolder, *site), remoteFolder, item.record->name, -1, site});
      // A page without a design note is no failure; the pass goes on to the next row.
      if (note == kNoLocalNote) return true;
      if (note == 0) {
        const CString localNote = GetDesignNotesFilePath(item.localFolder + item.record->name);
        const CString noteName = localNote.Mid(localNote.ReverseFind(u'\\') + 1);
        // Notes lie in a _notes folder beside their page, so with the root /www/ and the folder
        // img/ the note goes to /www/img/_notes/.
        const CString notesFolder = RemoteRootOf(*site) + remoteFolder + u"_notes/";
        stamps.push_back(PutFileStamp{localNote, notesFolder + noteName, notesFolder, noteName, 0});
        return true;
      }
      last = note;
      cancelled = note == -1;
      return false;
    });
  }
  // This also runs after a cancel, so the files that went before it still get their stamps.
  if (connected && last != kConnectionClosed) StampPutFiles(*agent, stamps, site);
  status.EndOperation();
  views.BringSiteWindowToTop();
  RestoreSelectedKeys();
  if (cancelled) CTreeListView::FocusTree();
  NotifySiteFilesChanged();
  // Redraw was switched off before the first connection, so every way out from there has to switch
  // it on again; here it follows the restored selection.
  views.SetFileTreeRedraw(true);
  return cancelled ? -1 : 0;
}
