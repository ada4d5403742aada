/*
 * Deletes what is selected in the file browser's tree, or text when a name is being edited in
 * place. OnEditDelete collects the paths of the deletable rows, has them confirmed once, then
 * walks the rows again and deletes each one. Folders recurse: DeleteLocalFolder has
 * DeleteLocalTree empty the folder, and that calls back for what it finds inside. One
 * LocalDeleteRun passes through all of it by reference, carrying the last read-only answer, the
 * stop flag and the files gone. A row leaves the tree only after its deletion on disk succeeded.
 */
#include "siteviews/files/commands/file_view_delete.h"

#include <map>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "siteviews/files/commands/local_file_delete.h"
#include "siteviews/files/commands/read_only_delete_question.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kDeletingFileText = 7236;
constexpr int kCannotDeleteRowText = 7131;

bool IsBackspaceHeld() { return (::GetKeyState(VK_BACK) & 0x8000) != 0; }

// A null item answers false, so ItemOf's result can be passed in unchecked; an item without limits
// counts as unrestricted.
bool IsDeletableRecord(const SiteTreeItem* item) {
  return item && !item->isServerItem && !(item->limits && item->limits->noRename);
}

CString LocalPathOfRecord(const SiteTreeItem& item) {
  CString path = item.parentKey + item.name;
  StripFileBrowserPrefix(path);
  return path;
}

// The status dialog's cancel, checked after it had its chance to show.
bool DeleteCancelled() {
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.ShowIfDue();
  return status.IsCancelled();
}

// Each site's cache hears of the files deleted from it.
void TellSiteCachesOfDeletedFiles(const std::vector<CString>& deleted) {
  // Grouped by site so that each site gets one notice with all its files; a path that belongs to
  // no site is dropped.
  std::map<CSiteInfo*, CStringArray> bySite;
  for (const CString& path : deleted)
    if (CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path)) bySite[site].Add(path);
  for (const auto& [site, paths] : bySite) NotifySiteFilesDeleted(paths, site);
}

}  // namespace

void CFileView::OnEditDelete() {
  WaitCursorScope wait;
  if (CEditInlineTree* editor = Editor()) {
    int start = 0;
    int end = 0;
    editor->GetSel(start, end);
    // With nothing selected, one character is selected first so that Clear has something to
    // remove: with the caret at 4 in page.htm, 4 to 5 takes the dot.
    if (start == end) {
      if (IsBackspaceHeld() && start > 0)
        --start;
      else
        ++end;
      editor->SetSel(start, end);
    }
    editor->SendMessage(EM_SCROLLCARET);
    editor->Clear();
    return;
  }
  FocusTree();
  SiteWindowLink* link = CurrentSiteWindowLink();
  // Saved before any deletion, because DeleteLocalFileRow writes its own text for each file.
  const CString savedStatus = link ? link->GetStatusText() : CString();
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  std::vector<int> selected;
  GetSelectedItems(selected);
  // A selection that starts on a server is not this command's; later
  // server rows are skipped one by one below.
  if (selected.empty()) return;
  if (const SiteTreeItem* first = ItemOf(selected.front()); first && first->isServerItem) return;
  // From here on there is no early return: redraw, the status operation and the status text are
  // all put back at the end.
  SetRedraw(FALSE);
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(1, CSites::Get().GetSiteFrame());
  status.SetProgress(-1, -1);
  CStringArray paths;
  bool cancelled = false;
  for (auto row = selected.rbegin(); row != selected.rend() && !cancelled; ++row) {
    cancelled = DeleteCancelled();
    const SiteTreeItem* item = ItemOf(*row);
    if (!cancelled && IsDeletableRecord(item)) paths.Add(LocalPathOfRecord(*item));
  }
  // A lone server row has left already: a lone row here is a local one.
  if (!cancelled && selected.size() == 1 && paths.GetSize() == 0)
    AfxMessageBox(LookupNumberedString(kCannotDeleteRowText), MB_ICONSTOP);
  LocalDeleteRun run;
  if (!cancelled && paths.GetSize() > 0 && SiteMgr::ConfirmDelete(paths)) {
    // With the rows in rising order, going backwards keeps the remaining numbers valid: removing
    // row 7 moves row 8 but not row 3.
    for (auto row = selected.rbegin(); row != selected.rend() && !run.stopped; ++row) {
      if (DeleteCancelled()) break;
      const SiteTreeItem* item = ItemOf(*row);
      if (!IsDeletableRecord(item)) continue;
      // Copied out, since RemoveRowsOfPath frees the record that item points at.
      const CString path = LocalPathOfRecord(*item);
      if (item->isFolder)
        DeleteLocalFolder(path, run);
      else
        DeleteLocalFileRow(path, run);
    }
  }
  TellSiteCachesOfDeletedFiles(run.deletedFiles);
  // The map shows what is left.
  if (link && !run.deletedFiles.empty()) link->RefreshSiteMap(link->SiteBarMode() == 2);
  status.EndOperation();
  if (link) link->SetStatusText(savedStatus);
  FocusTree();
  SetRedraw(TRUE);
  OnSelectionDone();
}

// Empties the folder but leaves the folder itself. Only a stop returns -1; an entry that could not
// be deleted still gives 0, and the caller's RemoveDirectoryW then fails on the folder that is not
// empty.
int CFileView::DeleteLocalTree(const CString& folder, LocalDeleteRun& run) {
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(1, CSites::Get().GetSiteFrame());
  status.SetProgress(-1, -1);
  const CString inside = folder.Right(1) == u"\\" ? folder : folder + u"\\";
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((inside + u"*").GetString(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const CString name(entry.cFileName);
      // In a do-while, continue goes to the condition, so the next entry is still fetched.
      if (name == u"." || name == u"..") continue;
      if (DeleteCancelled()) {
        run.stopped = true;
        break;
      }
      // A linked folder goes as an entry: what it points at is not the
      // folder's to delete.
      const bool linkedFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                                (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // Tested before the plain folder case, because a link carries the directory attribute too
      // and would otherwise be recursed into.
      if (linkedFolder) {
        if (RemoveDirectoryW((inside + name).GetString())) RemoveRowsOfPath(inside + name);
      } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteLocalFolder(inside + name, run);
      } else {
        DeleteLocalFileRow(inside + name, run);
      }
    } while (!run.stopped && FindNextFileW(search, &entry));
    FindClose(search);
  }
  status.EndOperation();
  return run.stopped ? -1 : 0;
}

void CFileView::DeleteLocalFolder(const CString& path, LocalDeleteRun& run) {
  if (DeleteLocalTree(path, run) == -1) return;
  if (!RemoveDirectoryW(path.GetString())) return;
  RemoveRowsOfPath(path);
  ForgetExpandedKey(path);
  ForgetExpandedKey(kFileBrowserPrefix + path);
}

void CFileView::DeleteLocalFileRow(const CString& path, LocalDeleteRun& run) {
  const CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  if (SiteWindowLink* link = CurrentSiteWindowLink()) {
    CString text;
    link->SetStatusText(FormatNumberedString(text, kDeletingFileText, name));
  }
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a failed query would pass
  // for read-only.
  const DWORD attributes = GetFileAttributesW(path.GetString());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    using Answer = ReadOnlyDeleteAnswer;
    // Yes and No hold for one file and are asked again; only the two answers for all are kept for
    // the rest of the run.
    if (run.readOnlyAnswer != Answer::kYesToAll && run.readOnlyAnswer != Answer::kNoToAll)
      run.readOnlyAnswer = AskDeleteReadOnly(name, this);
    if (run.readOnlyAnswer == Answer::kCancel) {
      run.stopped = true;
      return;
    }
    if (run.readOnlyAnswer == Answer::kNo || run.readOnlyAnswer == Answer::kNoToAll) return;
    SetFileAttributesW(path.GetString(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if (!DeleteLocalFileWithCompanions(path)) return;
  RemoveRowsOfPath(path);
  run.deletedFiles.push_back(path);
}

void CFileView::RemoveRowsOfPath(const CString& path) {
  for (const CString& key : {CString(kFileBrowserPrefix) + path, path}) {
    const int row = FindItemByKey(0, key);
    CString found;
    // The comma operator fills found first and then compares, so a row whose key is not exactly
    // the one sought stays.
    if (row < 0 || (GetItemKey(row, found), found != key)) continue;
    CSftTree* tree = Tree();
    // The records are freed by hand from the last dependent up, and each slot is cleared so that
    // DeleteItem meets no freed pointer. Row 5 with 3 dependents goes 8, 7, 6, 5.
    for (int i = row + tree->GetDependentCount(row, TRUE); i >= row; --i) {
      delete RecordOf(i);
      tree->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(i), 0);
    }
    tree->DeleteItem(row);
  }
}
