// A local item moved by a paste or drop: a rename that never replaces what
// is there; between file systems a copy, and then only what was copied
// leaves the source. Links move as links and are never walked into.
#include "foundation/config/app_folders.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/system/last_error.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "shell/app/messages/app_message_box.h"
#include "siteviews/files/file_view.h"

namespace {

constexpr int kLocalMoveFailedText = 7017;

// True when every entry went; an entry that could not be copied stays
// where it was, and with it the folders that hold it.
bool MoveAcrossFileSystems(const CString& source, const CString& target) {
  const DWORD attributes = GetFileAttributesW(source.GetString());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return CopyLinkW(source.GetString(), target.GetString()) && DeleteFileW(source.GetString());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (!CopyFileW(source.GetString(), target.GetString(), TRUE)) return false;
    if (DeleteFileW(source.GetString())) return true;
    DeleteFileW(target.GetString());
    return false;
  }
  if (!CreateDirectoryW(target.GetString(), nullptr)) return false;
  bool all = true;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((source + u"\\*").GetString(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const CString name(entry.cFileName);
      if (name == u"." || name == u"..") continue;
      all = MoveAcrossFileSystems(source + u"\\" + name, target + u"\\" + name) && all;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  return all && RemoveDirectoryW(source.GetString());
}

}  // namespace

bool CFileView::MoveLocalFile(const CString& name, const CString& source, const CString& target, bool ask,
                              bool& keepGoing) {
  keepGoing = true;
  if (MoveFileExW(source.GetString(), target.GetString(), 0)) return true;
  if (GetLastError() == ERROR_NOT_SAME_DEVICE && GetFileAttributesW(target.GetString()) == INVALID_FILE_ATTRIBUTES &&
      MoveAcrossFileSystems(source, target))
    return true;
  if (ask) {
    CString text;
    keepGoing = AppMessageBox(nullptr, FormatNumberedString(text, kLocalMoveFailedText, name),
                              MB_OKCANCEL | MB_ICONERROR, 0) == IDOK;
  }
  return false;
}

void CFileView::MoveDesignNote(const CString& source, const CString& target) {
  const CString note = GetDesignNotesFilePath(source);
  if (GetFileAttributesW(note.GetString()) == INVALID_FILE_ATTRIBUTES) return;
  const CString targetNote = GetDesignNotesFilePath(target);
  const CString notesFolder = targetNote.Left(targetNote.ReverseFind(u'\\'));
  CreateDirectoryW(notesFolder.GetString(), nullptr);
  bool keepGoing = true;
  // A note that cannot follow leaves the move of its file as it is.
  if (MoveLocalFile(note, note, targetNote, false, keepGoing))
    RemoveDirectoryW(note.Left(note.ReverseFind(u'\\')).GetString());
}
