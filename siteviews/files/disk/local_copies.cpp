// Copies of local folders and files made by drops and pastes: nothing is
// ever overwritten, each item that cannot be copied is asked about (OK
// skips it, Cancel stops), and a cancelled or failed file copy leaves no
// partial file.
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/notices/file_ops_events.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/fs/crt_io.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/path_within.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "siteviews/files/disk/copy_buffer.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kCopyTargetExistsText = 7013;
constexpr int kCopyFolderNotMadeText = 7123;
constexpr int kCopySourceNotOpenedText = 7022;
constexpr int kCopyTargetNotMadeText = 7021;
constexpr int kCopyNoBufferText = 7011;
constexpr int kCopyWriteFailedText = 7043;
constexpr int kCopyProgressText = 7234;
constexpr int kCopyLongestPath = 260;

// Without a backslash ReverseFind gives -1, so Mid(0) returns the whole text; C:\site\a.htm gives
// a.htm.
CString CopyNameOf(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

// OK skips the item (the answer given), Cancel stops everything.
int AskAboutCopy(int textId, const CString& path, int skipAnswer) {
  CString text;
  FormatNumberedString(text, textId, CopyNameOf(path));
  // Skip answers run from -2 to -6, so a caller can tell a skipped item from -1, which ends the
  // whole copy.
  return AppMessageBox(nullptr, text, MB_OKCANCEL | MB_ICONERROR, 0) == IDOK ? skipAnswer : -1;
}

// With no site window there is nobody to ask for a stop, so the copy goes on.
bool CopyStopRequested() {
  const SiteWindowLink* window = CurrentSiteWindowLink();
  return window && window->IsStopRequested();
}

CString CopyProgressLine(const CString& target, ULONGLONG copied, ULONGLONG size) {
  CString done;
  done.Format(u"%llu", copied);
  CString total;
  total.Format(u"%llu", size);
  CString line;
  return FormatNumberedString(line, kCopyProgressText, CopyNameOf(target), done, total);
}

}  // namespace

// Returns 0 when the folder was made, -1 to stop everything, -2 or -3 when the folder itself was
// skipped. Items skipped inside it do not change the 0.
int CFileView::CopyLocalFolder(const CString& source, const CString& target) {
  if (FolderExists(target)) return AskAboutCopy(kCopyTargetExistsText, target, -2);
  // A folder copied into itself would copy its own copy without end.
  if (pl::IsResolvedWithin(source.GetString(), target.GetString()))
    return AskAboutCopy(kCopyFolderNotMadeText, target, -3);
  // A path of exactly 260 characters passes the length test, 261 does not. Making the folder also
  // fails when a file already has the name, so that file stays as it is.
  if (target.GetLength() > kCopyLongestPath || !CreateDirectoryW(target.GetString(), nullptr))
    return AskAboutCopy(kCopyFolderNotMadeText, target, -3);
  // The folder's row must come before its contents, because AddCopiedRow places each child by
  // looking up its parent's row.
  AddCopiedRow(target);
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((source + u"\\*").GetString(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int result = 0;
  do {
    const CString name(entry.cFileName);
    // In this do-while loop, continue still runs FindNextFileW, so the search moves on.
    if (name == u"." || name == u"..") continue;
    if (CopyStopRequested()) {
      result = -1;
      break;
    }
    const CString from = source + u"\\" + name;
    const CString to = target + u"\\" + name;
    int copied = 0;
    // Tested before the directory attribute, since a link to a folder carries both and would
    // otherwise be walked into as a real folder.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // A link is copied as the link, never as what it leads to.
      copied = CopyLinkW(from.GetString(), to.GetString()) ? 0 : AskAboutCopy(kCopyTargetNotMadeText, to, -4);
      if (copied == 0) AddCopiedRow(to);
    } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      copied = CopyLocalFolder(from, to);
    } else {
      // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High
      // 1 and low 5 make 4294967301.
      const ULONGLONG size = (static_cast<ULONGLONG>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
      copied = CopyLocalFile(from, to, size, 0);
      // The folder's label may name a site now holding a file.
      CString label = CopyNameOf(target);
      GetFolderLabel(target, label);
      // The folder may be listed under its plain path or under the browser prefix, so both keys
      // are tried and a missing row is passed over.
      for (const CString& key : {target, CString(kFileBrowserPrefix) + target}) {
        const int row = FindItemByKey(0, key);
        if (row >= 0) Tree()->SetItemText(row, label.GetString());
      }
    }
    // Only -1 ends the loop; a skipped item's -2 to -6 lets the next entry go ahead. What was
    // copied before a stop stays on disk.
    if (copied == -1) {
      result = -1;
      break;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return result;
}

// The size serves the progress display only; the loop reads until the source ends, whatever size
// was passed.
int CFileView::CopyLocalFile(const CString& source, const CString& target, ULONGLONG size, int notify) {
  if (FolderExists(target)) return AskAboutCopy(kCopyTargetExistsText, target, -2);
  const int from = _wopen(source.GetString(), _O_RDONLY | _O_BINARY);
  if (from < 0) return AskAboutCopy(kCopySourceNotOpenedText, source, -3);
  // Made exclusively: a name that appeared since the check is not written.
  const int to = _wopen(target.GetString(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY);
  if (to < 0) {
    _close(from);
    return AskAboutCopy(kCopyTargetNotMadeText, target, -4);
  }
  // The target already exists as an empty file here, so a failed allocation has to close and
  // remove it before asking.
  CopyBuffer buffer = AllocateCopyBuffer(&AllocateCopyBytes);
  if (!buffer.bytes) {
    _close(from);
    _close(to);
    _wunlink(target.GetString());
    return AskAboutCopy(kCopyNoBufferText, source, -5);
  }
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(1, AfxGetMainWnd());
  status.SetFileName(CopyProgressLine(target, 0, size));
  status.SetProgress(0, static_cast<int64_t>(size));
  status.ShowIfDue();
  ULONGLONG copied = 0;
  bool writeFailed = false;
  for (;;) {
    const int got = _read(from, buffer.bytes.get(), static_cast<unsigned int>(buffer.ChunkSize()));
    // Zero is the end of the source, a negative count a read error, which is reported with the
    // same text as a failed write.
    if (got <= 0) {
      writeFailed = got < 0;
      break;
    }
    // A short write, as on a full disk, counts as a failure.
    if (_write(to, buffer.bytes.get(), static_cast<unsigned int>(got)) != got) {
      writeFailed = true;
      break;
    }
    copied += static_cast<ULONGLONG>(got);
    status.SetFileName(CopyProgressLine(target, copied, size));
    status.SetProgress(static_cast<int64_t>(copied), static_cast<int64_t>(size));
    status.ShowIfDue();
    // Checked after each written chunk. The user has already chosen to cancel, so -1 goes back
    // without another question and also stops a surrounding folder copy.
    if (status.IsCancelled()) {
      _close(from);
      _close(to);
      _wunlink(target.GetString());
      status.EndOperation();
      return -1;
    }
  }
  _close(from);
  // Closing can still report a write error, so its result is taken before deciding whether to keep
  // the target.
  if (_close(to) != 0) writeFailed = true;
  status.EndOperation();
  if (writeFailed) {
    _wunlink(target.GetString());
    return AskAboutCopy(kCopyWriteFailedText, target, -6);
  }
  if (notify)
    FileOpsManager().NotifyCopied(source, target, kFileOpsLocalFile, CSites::Get().FindSiteByLocalPath(target));
  AddCopiedRow(target);
  return 0;
}

void CFileView::AddCopiedRow(const CString& target) {
  const int slash = target.ReverseFind(u'\\');
  const CString parent = slash >= 0 ? target.Left(slash) : CString();
  CString parentKey = parent;
  AnyFolderExists();
  // Items directly on the desktop hang under the marker's row, not under a row keyed by the
  // desktop's path.
  if (!desktopFolders_.empty() && parent.CompareNoCase(desktopFolders_.front()) == 0) parentKey = kDesktopFilesMarker;
  CSftTree* tree = Tree();
  CSiteInfo* site = CSites::Get().FindSiteByLocalPath(target);
  int row = parent.IsEmpty() ? 0 : FindItemByKey(0, parentKey);
  bool browserRow = false;
  if (row < 0) {
    row = FindItemByKey(0, CString(kFileBrowserPrefix) + parentKey);
    browserRow = row >= 0;
  }
  // A row under the browser prefix needs no site, but a site listing row cannot be added without
  // one.
  if (row < 0 || tree->GetCount() == 0 || (!browserRow && !site)) return;
  // A folder shown with its placeholder only is listed when it opens.
  if (tree->GetDependentCount(row, TRUE) == 1 && !HasRealChildren(row)) return;
  // The entry is read back from disk, so the row shows what is there now, and a target that has
  // vanished gets none.
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(target.GetString(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  FindClose(search);
  CString relative;
  // The added backslash lets the site's top folder match too. With a local directory of C:\site\,
  // parent C:\site\img gives img/ and parent C:\site gives an empty path.
  if (site && (parent + u"\\").Left(site->m_LocalDirectory.GetLength()).CompareNoCase(site->m_LocalDirectory) == 0) {
    relative = (parent + u"\\").Mid(site->m_LocalDirectory.GetLength());
    relative.Replace(u"\\", u"/");
  }
  const bool wasExpanded = tree->IsExpanded(row) != 0;
  // The new row goes below the parent's present dependents: row 4 with three of them gives
  // position 8.
  int position = row + tree->GetDependentCount(row, TRUE) + 1;
  const int level = tree->GetLevel(row) + 1;
  if (browserRow)
    AddFileSystemRow(kFileBrowserPrefix, parent + u"\\", relative, entry, level, position);
  else
    AddSiteListingRow(relative, CString(), entry, level, position, false, false, site);
  // A parent that was closed before the insertion is left closed.
  if (!wasExpanded) tree->Expand(row, FALSE);
}
