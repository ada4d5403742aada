// A local row of the file browser renamed in place: the file or folder on
// disk with its lock file and design note, then the row and every row
// below it re-keyed, so that the tree and the remembered folders stay
// right without a new listing.
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "siteviews/files/disk/moved_file_links.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

// Ids for the string tables. This first one is no message: its text is the set of characters
// CheckNewName looks for.
constexpr int kForbiddenNameCharactersText = 7003;
constexpr int kRenameForbiddenCharacterText = 7004;
constexpr int kRenameFailedText = 7024;
constexpr int kRenameEmptyText = 7133;
constexpr int kRenameCheckedOutText = 7148;
constexpr int kRenameReadOnlyText = 7149;
constexpr int kRenameTooLongText = 7180;
// RenameItem refuses a new path of this length or more, so the longest that passes has 259
// characters.
constexpr int kRenameLongestPath = 260;

// Set by ShowNewItem before the editor opens on a new folder or page. While it is set, a finished
// rename offers no link update and asks for no window refresh. A refused name leaves it set, so
// the next try still counts as naming the new item.
bool renamingNewItem = false;

void ShowRenameStop(int textId, const CString& name) {
  CString text;
  AppMessageBox(nullptr, FormatNumberedString(text, textId, name), MB_OK | MB_ICONSTOP, 0);
}

// Anything but OK counts as a no.
bool AskRenameGoOn(int textId, const CString& name) {
  CString text;
  return AppMessageBox(nullptr, FormatNumberedString(text, textId, name), MB_OKCANCEL | MB_ICONQUESTION, 0) == IDOK;
}

void EndRenameOperation() {
  if (SiteWindowLink* window = CurrentSiteWindowLink()) window->SetOperationInProgress(false);
}

// Keeps the closing backslash: "C:\a\b.txt" gives "C:\a\". Without a backslash ReverseFind gives
// -1, so the result is empty.
CString RenameFolderOf(const CString& path) { return path.Left(path.ReverseFind(u'\\') + 1); }

// The lock file a name has in its folder (the name it is written under
// when there is none yet).
CString ExistingLockOf(const CString& folder, const CString& name) {
  // The first name found wins. The fallback path need not exist; RenameItem ignores a failed move
  // of the lock.
  for (const CString& lock : LockFileNamesOf(name))
    if (FolderExists(folder + lock)) return folder + lock;
  return folder + LockFileName(name);
}

}  // namespace

void SetNamingNewItem(bool on) { renamingNewItem = on; }
bool IsNamingNewItem() { return renamingNewItem; }

// Gives 0 for a usable name, 2 for an empty one and 3 for one with a forbidden character.
// RefusedName picks its message by that number.
int CFileView::CheckNewName(const CString& name) {
  if (name.IsEmpty()) return 2;
  return name.FindOneOf(LookupNumberedString(kForbiddenNameCharactersText)) >= 0 ? 3 : 0;
}

void CFileView::BeginEditAtCaret() {
  if (Editor()) return;
  // A row that may not be renamed never opens for editing.
  const int row = Tree()->GetCaretIndex();
  // A row without a record is not stopped here but left to the base class.
  if (ItemOf(row) && !CanRename(row)) return;
  CSiteFileView::BeginEditAtCaret();
}

void CFileView::BeginInPlaceEdit(int item, int column) {
  if (column != 0) {
    // Beside the name the cells describe the file, which a read-only one
    // keeps.
    CString path;
    GetItemKey(item, path);
    StripFileBrowserPrefix(path);
    const DWORD attributes = GetFileAttributesW(path.GetString());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a path that cannot be
    // read would pass for read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return;
  }
  // One editor at a time: an open one is dropped unapplied.
  if (Editor()) CancelInPlaceEdit();
  // RenameItem gets neither row nor column from its caller and reads them from here.
  renameRow_ = item;
  renameColumn_ = column;
  CSiteFileView::BeginInPlaceEdit(item, column);
}

BOOL CFileView::PreTranslateMessage(MSG* msg) {
  // Both keys are taken before the edit control sees them; returning TRUE ends their handling.
  if (Editor() && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    RenameItem();
    return TRUE;
  }
  // Escape leaves the name as it was, also after a refused one.
  if (Editor() && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    // Read while the editor's window still exists. The tree gets the focus only if the editor had
    // it, so a focus the user has moved elsewhere stays there.
    const bool hadFocus = ::GetFocus() == Editor()->m_hWnd;
    CancelInPlaceEdit();
    renamingNewItem = false;
    if (hadFocus) FocusTree();
    EndRenameOperation();
    return TRUE;
  }
  return CSiteFileView::PreTranslateMessage(msg);
}

// Ends an edit that leaves the row as it was: the name is unchanged, the user said no to a
// question, or the row has no record.
void CFileView::FinishRename(bool hadFocus) {
  EndInPlaceEdit();
  renamingNewItem = false;
  Tree()->Invalidate();
  if (hadFocus) FocusTree();
  EndRenameOperation();
}

// Leaves the editor open with the typed text for another try. The site window's operation still
// ends, since the user may now take any time.
void CFileView::KeepRenameEditing() {
  FocusInPlaceEdit();
  EndRenameOperation();
}

// On true the message has been shown and the editor is still open, so the caller has only to
// return.
bool CFileView::RefusedName(const CString& name) {
  const int check = CheckNewName(name);
  if (!check) return false;
  AppMessageBox(nullptr, LookupNumberedString(check == 2 ? kRenameEmptyText : kRenameForbiddenCharacterText),
                MB_OK | MB_ICONSTOP, 0);
  KeepRenameEditing();
  return true;
}

// Checks come first, then the disk, then the tree, so a refusal or a failed move leaves the row
// untouched. An editor still open afterwards means that the name was not accepted; NewFolder and
// NewFile test for exactly that.
void CFileView::RenameItem() {
  CEditInlineTree* editor = Editor();
  if (!editor) return;
  const bool hadFocus = ::GetFocus() == editor->m_hWnd;
  CString newName;
  editor->GetWindowText(newName);
  const int row = renameRow_;
  // The other columns change no file name: their text goes straight to the cell.
  if (renameColumn_ != ColumnIndexes().name) {
    EndInPlaceEdit();
    SetCellText(row, renameColumn_, newName);
    Tree()->Invalidate();
    if (hadFocus) FocusTree();
    return;
  }
  if (RefusedName(newName)) return;
  SiteTreeItem* record = ItemOf(row);
  if (!record) {
    FinishRename(hadFocus);
    return;
  }
  if (record->isServerItem) {
    RenameServerItem();
    return;
  }
  // Keys carry the browser's prefix, which the disk does not know: "::FB::C:\site\" with "a.html"
  // becomes "C:\site\a.html".
  CString oldPath = record->parentKey + record->name;
  StripFileBrowserPrefix(oldPath);
  CString newPath = record->parentKey + newName;
  StripFileBrowserPrefix(newPath);
  if (record->isCodeBehindUnit && (GetFileAttributesW(oldPath.GetString()) & FILE_ATTRIBUTE_READONLY)) {
    EndInPlaceEdit();
    CString text = LookupLocalizedString(u"codebehind/renamelocalcodebehind");
    text += CString(u"\n\n") + LookupLocalizedString(u"codebehind/renamelocalcodebehindres1");
    AppMessageBox(nullptr, text, MB_OK | MB_ICONSTOP, 0);
    if (hadFocus) FocusTree();
    EndRenameOperation();
    return;
  }
  if (newPath.GetLength() >= kRenameLongestPath) {
    ShowRenameStop(kRenameTooLongText, newName);
    KeepRenameEditing();
    return;
  }
  // The comparison minds case, so changing "a.html" to "A.html" still goes on to the disk.
  if (newPath == oldPath) {
    FinishRename(hadFocus);
    return;
  }
  bool readOnlyCleared = false;
  if (oldPath.Find(u'\\') >= 0) {
    const DWORD attributes = GetFileAttributesW(oldPath.GetString());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      if (!AskRenameGoOn(kRenameReadOnlyText, record->name)) {
        FinishRename(hadFocus);
        return;
      }
      SetFileAttributesW(oldPath.GetString(), attributes & ~FILE_ATTRIBUTE_READONLY);
      readOnlyCleared = true;
    }
    // A no to this second question must also undo what a yes to the first one did to the read-only
    // attribute.
    if (record->checkedOutByMe && !AskRenameGoOn(kRenameCheckedOutText, record->name)) {
      if (readOnlyCleared)
        SetFileAttributesW(oldPath.GetString(), GetFileAttributesW(oldPath.GetString()) | FILE_ATTRIBUTE_READONLY);
      FinishRename(hadFocus);
      return;
    }
  }
  // Lock and note are found by the old name, so both paths are settled before the record takes the
  // new one.
  const CString folder = RenameFolderOf(oldPath);
  const CString oldLock = ExistingLockOf(folder, record->name);
  const CString oldNote = GetDesignNotesFilePath(oldPath);
  // The move never replaces an existing entry.
  const bool moved = MoveFileW(oldPath.GetString(), newPath.GetString()) != FALSE;
  if (readOnlyCleared) {
    // The attribute goes back to wherever the file is now: the new path after a move, the old one
    // after a failure.
    const CString& now = moved ? newPath : oldPath;
    SetFileAttributesW(now.GetString(), GetFileAttributesW(now.GetString()) | FILE_ATTRIBUTE_READONLY);
  }
  if (!moved) {
    ShowRenameStop(kRenameFailedText, newName);
    KeepRenameEditing();
    return;
  }
  // A file without a lock makes this move fail, which is no error, so the result is ignored.
  MoveFileW(oldLock.GetString(), (folder + LockFileName(newName)).GetString());
  if (FolderExists(oldNote)) {
    MoveFileW(oldNote.GetString(), GetDesignNotesFilePath(newPath).GetString());
    // RemoveDirectoryW removes only an empty folder, so a "_notes" that still holds notes stays.
    RemoveDirectoryW((folder + u"_notes").GetString());
  }
  EndInPlaceEdit();
  // Copied before the record changes, because the remembered folders and the rows below are still
  // found by the old key.
  const CString oldKey = record->Key();
  const CString newKey = record->parentKey + newName;
  Tree()->SetItemText(row, newName.GetString());
  SetCellText(row, ColumnIndexes().key, newKey);
  // A file's type follows its name, as when "a.htm" becomes "a.gif"; a folder keeps its own.
  if (!record->isFolder) {
    record->typeText = FileTypeText(newName);
    SetCellText(row, ColumnIndexes().type, record->typeText);
  }
  Tree()->Invalidate();
  if (const int at = FindExpanded(oldKey, 0); at >= 0) ReplaceExpandedKey(at, newKey);
  // Must run before record->name is replaced, since the old remote path is built from it.
  if (record->isFolder)
    RekeySubtree(row, oldKey, newKey, record->remoteParent + record->name, record->remoteParent + newName);
  record->name = newName;
  RefreshLocalFolder(newPath);
  // Nothing links to a name just given to a new item yet.
  if (!renamingNewItem) OfferLinkUpdateOfRename(oldPath, newPath);
  // The site map shows the new name at once; the file lists catch up on
  // the window's next activation.
  if (SiteWindowLink* window = CurrentSiteWindowLink(); window && !renamingNewItem) {
    if (window->SiteBarMode() == 2)
      window->RepaintFilesPanel();
    else
      window->RequestRefresh();
  }
  // Cleared only here, after both tests above have read it.
  renamingNewItem = false;
  if (hadFocus) FocusTree();
  EndRenameOperation();
}

// Swaps the head of each lower row's paths and keeps the rest. With "img" renamed to "pics", the
// parent key "::FB::C:\site\img\old\" becomes "::FB::C:\site\pics\old\". The renamed row itself is
// the caller's work.
void CFileView::RekeySubtree(int row, const CString& oldKey, const CString& newKey, const CString& oldRemote,
                             const CString& newRemote) {
  CSftTree* tree = Tree();
  const int last = row + tree->GetDependentCount(row, TRUE);
  // The closing separator keeps a folder "images" from matching "img" or "image".
  const CString oldFolder = oldKey + u"\\";
  const CString oldRemoteFolder = oldRemote + u"/";
  for (int i = row + 1; i <= last; ++i) {
    SiteTreeItem* child = ItemOf(i);
    if (!child) continue;
    // Taken before parentKey changes, as the remembered folders still hold this old key.
    const CString childOldKey = child->Key();
    if (child->parentKey.Left(oldFolder.GetLength()) == oldFolder)
      child->parentKey = newKey + u"\\" + child->parentKey.Mid(oldFolder.GetLength());
    if (child->remoteParent.Left(oldRemoteFolder.GetLength()) == oldRemoteFolder)
      child->remoteParent = newRemote + u"/" + child->remoteParent.Mid(oldRemoteFolder.GetLength());
    SetCellText(i, ColumnIndexes().key, child->Key());
    if (const int at = FindExpanded(childOldKey, 0); at >= 0) ReplaceExpandedKey(at, child->Key());
  }
}
