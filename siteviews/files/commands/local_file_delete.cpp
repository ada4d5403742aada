/*
 * Deletes a local file first and its companions after it. The companions' paths are gathered
 * beforehand, so a file that cannot be deleted keeps its lock and notes. The view's marks are
 * refreshed last, when the disk is in its final state.
 */
#include "siteviews/files/commands/local_file_delete.h"

#include <vector>

#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "platform/fs/file_ops.h"
#include "platform/shell/recycle_bin.h"
#include "siteviews/files/file_view.h"

namespace {

// The design-notes library writes a note under the file's whole name and
// reads the 27-character form older notes carry; both belong to the file.
std::vector<CString> DesignNotePathsOf(const CString& folder, const CString& name, const CString& path) {
  // The two paths can be the same, and then only one is listed.
  std::vector<CString> notes{GetDesignNotesFilePath(path)};
  const CString whole = folder + u"_notes\\" + name + u".qno";
  if (whole != notes.front()) notes.push_back(whole);
  return notes;
}

bool RemoveLocalEntry(const CString& path, bool trash) {
  if (trash && pl::SendToRecycleBin(path.GetString())) return true;
  return DeleteFileW(path.GetString()) != FALSE;
}

}  // namespace

bool DeleteLocalFileWithCompanions(const CString& path) {
  const int slash = path.ReverseFind(u'\\');
  const CString folder = path.Left(slash + 1);
  const CString name = path.Mid(slash + 1);
  // FolderExists is asked about files here as well as folders. A path ending in a backslash has an
  // empty name and is refused.
  if (name.IsEmpty() || !FolderExists(path)) return false;
  std::vector<CString> companions;
  for (const CString& lock : LockFileNamesOf(name))
    if (FolderExists(folder + lock)) companions.push_back(folder + lock);
  for (const CString& note : DesignNotePathsOf(folder, name, path))
    if (FolderExists(note)) companions.push_back(note);
  const bool trashed = pl::SendToRecycleBin(path.GetString());
  if (!trashed && !DeleteFileW(path.GetString())) return false;
  // Companions go the way the file went: if the trash refused it, they are deleted directly too.
  for (const CString& companion : companions) RemoveLocalEntry(companion, trashed);
  const CString notesFolder = folder + u"_notes";
  // RemoveDirectoryW fails on a folder that is not empty, which keeps the notes of other files.
  if (FolderExists(notesFolder)) RemoveDirectoryW(notesFolder.GetString());
  if (CFileView* view = CFileView::ProgramFileView()) view->RefreshLocalMarks(path);
  return true;
}
