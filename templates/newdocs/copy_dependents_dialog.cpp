/*
 * Offers to copy the files a new page depends on into a folder of the user's choice. The
 * constructor collects the files, RunCopyDependentsDialog shows the dialog only if there are some,
 * and OK copies them and then collects again with the save path and the folder. folder_ carries
 * the choice between these steps; it starts as the folder of the save path and is kept ending in a
 * backslash, so file names can be appended directly.
 */
#include "templates/newdocs/copy_dependents_dialog.h"

#include <algorithm>

#include "SiteFTP/transfer/notes_cache.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_times.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/time/wintime.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/control_styles.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/controls/choosers/question_dialogs.h"
#include "shell/controls/choosers/relative_links.h"
#include "shell/dialogs/editors/dir_picker.h"
#include "templates/newdocs/link_converter.h"
#include "templates/newdocs/sample_sources.h"

namespace {

constexpr int kCopyAnswerYesToAll = 20001;
constexpr int kCopyAnswerNo = 20010;
constexpr int kCopyAnswerStop = 20011;

CString CopyFileNameOf(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

// An empty folder stays empty; a lone backslash would mean the root of the drive.
CString WithSeparator(const CString& folder) {
  return folder.IsEmpty() || folder.Right(1) == u"\\" ? folder : folder + u"\\";
}

bool PathExists(const CString& path) {
  WIN32_FIND_DATAW found{};
  const HANDLE find = FindFirstFileW(path.GetString(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// The copy's note naming the file it was made from names the copied source
// instead, by a link from the site root of the copy.
void RetargetSourceNote(const CString& copy, const CString& folder, const char16_t* key) {
  // Only the file name of the old note is kept: with "../x/main.html" and the folder "C:\site\"
  // the target is main.html in C:\site. A copy without the note gets none.
  CString note;
  if (!NotesCacheGetNote(copy, key, note) || note.IsEmpty()) return;
  CString target;
  PathToFileURL((folder + note.Mid(note.ReverseFind(u'/') + 1)).GetString(), target);
  CString folderURL;
  CString rootURL;
  MakeFolderFileURLs(copy, folderURL, rootURL);
  CString link;
  if (MakeRelativeLinkPath(folderURL, rootURL, target, link, kRelativeToRoot, FALSE) == kLinkMade && !link.IsEmpty())
    NotesCacheSetNote(copy, key, link);
}

}  // namespace

CopyDependentsDialog::CopyDependentsDialog(CWnd* parent, CorvelDoc* document, const CString& savePath)
    : CorvelDialog(kTemplate, parent), document_(document), savePath_(savePath) {
  // Collected here and not in OnInitDialog, so that HasFilesToCopy can be asked before any window
  // is shown.
  files_.CollectDependents(document, CString(), CString());
}

BOOL CopyDependentsDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // The cut keeps the backslash: "C:\site\page.html" gives "C:\site\".
  folder_ = savePath_.Left(savePath_.ReverseFind(u'\\') + 1);
  SetDlgItemText(kFolder, CString(pl::ToDisplayPath(folder_.View())));
  if (CWnd* help = GetDlgItem(kHelpButton)) help->ShowWindow(SW_HIDE);
  RECT area{};
  // The hidden placeholder gives the list its position; its screen rectangle is mapped as two
  // points into the dialog's own coordinates.
  if (CWnd* place = GetDlgItem(kListPlace)) {
    place->GetWindowRect(&area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    place->ShowWindow(SW_HIDE);
  }
  list_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, area, this, kList);
  list_.SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
  int width = area.right - area.left;
  list_.SendMessage(kTreeKitColumns, 1, reinterpret_cast<LPARAM>(&width));
  for (const CString& path : files_.Paths()) list_.InsertItem(CopyFileNameOf(path).GetString());
  return TRUE;
}

BOOL CopyDependentsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
    Browse();
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}

void CopyDependentsDialog::Browse() {
  CString title;
  GetLocalizedString(title, u"newDocumentDialog/BrowseDepFilesDest");
  CorvelDirPicker picker(title, folder_, this);
  if (picker.DoModal() != IDOK) return;
  folder_ = WithSeparator(picker.GetFolderPath());
  // OnOK takes the folder from this field and not from folder_, so the field has to follow each
  // choice.
  SetDlgItemText(kFolder, CString(pl::ToDisplayPath(folder_.View())));
}

// The folder as the user types it, in the POSIX form shown, or in the
// Windows form the copies are made in.
void CopyDependentsDialog::SetFolder(const CString& folder) { folder_ = WithSeparator(WindowsFormOfPath(folder)); }

// The typed folder is read before the base class closes the dialog. The second collection comes
// after the copying, when folder_ has its final value.
void CopyDependentsDialog::OnOK() {
  CString typed;
  GetDlgItemText(kFolder, typed);
  CorvelDialog::OnOK();
  SetFolder(typed);
  CopyDependentFiles();
  files_.CollectDependents(document_, savePath_, folder_);
}

bool CopyDependentsDialog::CopyDependentFiles() {
  // The closing backslash is cut off for the test, because FindFirstFileW does not find a folder
  // by a path that ends in one.
  if (!folder_.IsEmpty() && !PathExists(folder_.Left(folder_.GetLength() - 1))) CreateFolderPath(folder_);
  bool allCopied = true;
  bool yesToAll = false;
  QVNotesCache caching(NotesCacheContents);
  for (const CString& source : files_.Paths()) {
    const CString name = CopyFileNameOf(source);
    const CString destination = folder_ + name;
    FILETIME created{}, accessed{}, written{};
    // A source whose times cannot be read is passed over without counting as a failed copy.
    if (!GetFileTimesAndSize(source.GetString(), &created, &accessed, &written, nullptr)) continue;
    if (PathExists(destination)) {
      FILETIME destinationCreated{}, destinationWritten{};
      GetFileTimesAndSize(destination.GetString(), &destinationCreated, nullptr, &destinationWritten, nullptr);
      // Equal write times are taken to mean the same file, which is neither asked about nor copied
      // again.
      if (CompareFileTime(&written, &destinationWritten) == 0) continue;
      if (!yesToAll) {
        // Newer refers to the file already there: a source written at 10:00 against a destination
        // written at 11:00 compares below zero.
        const bool newer = CompareFileTime(&written, &destinationWritten) < 0;
        CString question;
        FormatLocalizedString(question, newer ? u"newDocumentDialog/FileNewerStr" : u"newDocumentDialog/FileOlderStr",
                              name, folder_);
        CYNDlg prompt(question, TRUE, TRUE, this);
        const INT_PTR answer = prompt.DoModal();
        // Stop ends the loop, but what has been copied up to then stays.
        if (answer == kCopyAnswerStop) break;
        // Closing the question keeps the file there, as No does.
        if (answer == kCopyAnswerNo || answer == IDCANCEL) continue;
        if (answer == kCopyAnswerYesToAll) yesToAll = true;
      }
    }
    // FALSE lets the copy overwrite an existing file, which the user has agreed to by now. One
    // failure does not hold up the remaining files.
    if (!CopyFileW(source.GetString(), destination.GetString(), FALSE)) {
      allCopied = false;
      continue;
    }
    const CString notesFolder = folder_ + u"_notes";
    if (!PathExists(notesFolder)) CreateFolderPath(notesFolder + u"\\");
    // The result is not looked at, since a source need not have a notes file.
    CopyFileW(GetDesignNotesFilePath(source).GetString(), GetDesignNotesFilePath(destination).GetString(), FALSE);
    // Has to come after the notes file is replaced and before the retargeting, which reads the
    // notes through the cache and could otherwise get those of the overwritten file.
    NotesCacheForgetFile(destination);
    RetargetSourceNote(destination, folder_, u"kq_source");
    RetargetSourceNote(destination, folder_, u"vy_source");
    if (destination.Right(4).CompareNoCase(u".css") == 0) {
      // All copies land side by side in one folder, so links inside a style sheet are cut down to
      // bare file names.
      LinkConverter converter;
      CString text;
      if (converter.ConvertStyleSheetFile(destination, text, LinkConverter::kBareFileNames) && !text.IsEmpty() &&
          WriteStyleSheetFile(destination, text, StyleSheetEncoding()))
        SetFileTimesOfPath(destination.GetString(), &created, &accessed, &written);
    }
  }
  return allCopied;
}

bool RunCopyDependentsDialog(CorvelDoc* document, const CString& savePath) {
  if (!document || savePath.IsEmpty()) return false;
  // The page is saved under its POSIX path; the copies are worked out in
  // the Windows form the sample's own files have.
  CopyDependentsDialog dialog(GetActiveCorvelView(), document, WindowsFormOfPath(savePath));
  // With nothing to copy no dialog appears, and the call still succeeds.
  if (dialog.HasFilesToCopy()) dialog.DoModal();
  // Done whether the dialog was accepted, cancelled or never shown, but only after it, since OK
  // collects from the document once more.
  ForgetSourceSamplePath(*document);
  return true;
}
