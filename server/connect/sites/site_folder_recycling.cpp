/*
 * Renames a site's local folder on its way to the trash by moving it into Documents first.
 * RecycleSiteFolder runs the steps in a fixed order: find Documents, clean the source path, pick a
 * free target, move, recycle. Once the first move has succeeded, the drafts live at the target
 * path, so each later exit has to deal with that copy.
 */
#include "server/connect/sites/site_folder_recycling.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/file_naming.h"
#include "foundation/files/folder_trees.h"
#include "platform/fs/file_ops.h"
#include "platform/shell/recycle_bin.h"
#include "platform/shell/shell_folders.h"

namespace {

CString WithTrailingBackslash(CString folder) {
  if (folder.Right(1) != u"\\") folder += u"\\";
  return folder;
}

CString WithoutTrailingBackslashes(CString folder) {
  folder.TrimRight(u'\\');
  return folder;
}

bool PathExists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

CString GetMyDocumentsFolder() {
  char16_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) return CString();
  return WithTrailingBackslash(CString(path));
}

CString MakeUniqueTargetPath(const CString& folder, const CString& name) {
  CString safeName = name;
  MakeSafeFileName(safeName);
  if (safeName.IsEmpty()) safeName = u"DeletedSite";
  const CString base = WithTrailingBackslash(folder);
  CString candidate = safeName;
  // The plain name is tried first. With "Blog" and "Blog_0" taken, n = 0 gives "Blog_0", n = 1
  // gives "Blog_1", and the loop ends there.
  for (int n = 0; PathExists(base + candidate); ++n) candidate.Format(u"%s_%d", safeName.GetString(), n);
  return base + candidate;
}

bool RecycleSiteFolder(const CSiteInfo& site) {
  const CString documents = GetMyDocumentsFolder();
  const CString source = WithoutTrailingBackslashes(site.m_LocalDirectory);
  // A recorded folder made only of backslashes is empty by now and is refused here too.
  if (documents.IsEmpty() || source.IsEmpty()) return false;
  const CString target = MakeUniqueTargetPath(documents, site.m_SiteName);
  if (!MoveFileW(source, target)) return false;
  if (pl::SendToRecycleBin(target.GetString())) return true;
  // The trash refused it: the drafts go back to the recorded folder, or at
  // least leave nothing behind in Documents.
  if (!MoveFileW(target, source)) DeleteFileOrFolder(target);
  return false;
}
