#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "script/translators/translation_scope.h"
#include "shell/app/outside/launch_and_edit.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_browser_services.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/server_file_opening.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr char16_t kDesignNotesMenuItem[] = u"TLContext_LocalSite_DesignNotes";

// The series state the document opening code and the launch read: one
// file or several, the answer kept for the rest of the series, the
// check-out questions' memories.
void SetOpeningSeries(bool several) {
  CSites& sites = CSites::Get();
  sites.m_MultiFileOpen = several;
  sites.m_ReadOnlyAnswer = -1;
  sites.m_CheckOutPromptState[0] = sites.m_CheckOutPromptState[1] = 1;
}

void OpenLocalFile(const CString& path) {
  BeginJSDeferredUpdates();
  LaunchAndEdit(path);
  EndJSDeferredUpdates();
}

}  // namespace

void CFileView::OpenPaths(const std::vector<CString>& paths) {
  ClearHandledItems();
  SiteViews& views = GetSiteViews();
  views.SetFileTreeRedraw(false);
  SetOpeningSeries(paths.size() > 1);
  CSites::Get().m_MultiFileCancelled = false;
  SiteStatusReporter& status = GetSiteStatusDialog();
  for (CString path : paths) {
    status.ShowIfDue();
    if (status.IsCancelled()) break;
    StripFileBrowserPrefix(path);
    // Each path finds its own row: the list need not follow the selection.
    int row = FindItemByKey(0, path);
    if (row < 0) row = FindItemByKey(0, kFileBrowserPrefix + path);
    CSiteInfo* site = row >= 0 ? GetSiteOfServerRow(row) : nullptr;
    if (site) {
      const SiteTreeItem* record = ItemOf(row);
      if (record && record->isFolder) continue;
      if (GetServerFileForOpening(site, path) != 0) OpenLocalFile(path);
    } else {
      OpenLocalFile(path);
    }
    if (CSites::Get().m_MultiFileCancelled) {
      views.BringSiteWindowToTop();
      break;
    }
  }
  SetOpeningSeries(false);
  // Files fetched for opening, or made writable, changed the site's files.
  NotifySiteFilesChanged();
  views.SetFileTreeRedraw(true);
}

void CFileView::OpenSelection() {
  CTreeListView::FocusTree();
  CSftTree* tree = Tree();
  const int column = static_cast<int>(tree->SendMessage(kTreeKitLastClickedColumn));
  if (column >= 0 && column == ColumnIndexes().notes) {
    // The notes cell opens the design notes of its own row, nothing else.
    const int row = tree->GetCaretIndex();
    SelectItem(-1, FALSE);
    if (row >= 0) SelectItem(row, TRUE);
    const FileBrowserServices& services = GetFileBrowserServices();
    const int command = services.menuCommandOf ? services.menuCommandOf(kDesignNotesMenuItem) : -1;
    if (command != -1 && services.runMenuCommand) services.runMenuCommand(command);
    return;
  }
  SiteOperationScope guard;
  if (!guard.Entered() || Tree()->GetSelectedCount() <= 0) return;
  std::vector<CString> files;
  std::vector<int> folders;
  for (const FileViewSelectedRow& row : CountedSelection()) {
    if (row.folder)
      folders.push_back(row.row);
    else if (!row.special)
      files.push_back(row.path);
  }
  if (!files.empty()) OpenPaths(files);
  // Folders toggle from the last up: a listing inserts rows below its own.
  for (auto row = folders.rbegin(); row != folders.rend(); ++row) ToggleExpand(*row, FALSE, FALSE);
  // The opened documents keep the focus the next selection change would take.
  statusSkip = true;
}
