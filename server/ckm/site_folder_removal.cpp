/*
 * Deletes a site's local folder and its assets folder from the disk. Each path goes through the
 * same steps: skipped when empty or absent, confirmed by the user unless it lies in the program's
 * data folder, then deleted.
 */
#include "server/ckm/site_folder_removal.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"

namespace {

CString WithoutTrailingBackslash(const CString& folder) {
  CString trimmed = folder;
  while (!trimmed.IsEmpty() && trimmed[trimmed.GetLength() - 1] == u'\\')
    trimmed = trimmed.Left(trimmed.GetLength() - 1);
  return trimmed;
}

void RemoveFolder(const CString& folder) {
  // Tested before the question, so the user is not asked about a folder that is already gone.
  if (folder.IsEmpty() || GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) return;
  if (!IsProgramMadeFolder(folder) &&
      LocalizedMessageBoxFormat(u"AdminServer/delete site folder", MB_YESNO | MB_ICONQUESTION, folder) != IDYES)
    return;
  DeleteFileOrFolder(WithoutTrailingBackslash(folder));
}

}  // namespace

bool IsProgramMadeFolder(const CString& folder) {
  const CString base = CSiteInfo::GetProgramDataFolder();
  // A path that climbs out is judged by where it climbs to: never inside.
  if (base.IsEmpty() || folder.Find(u"\\..") >= 0 || folder.Find(u"/..") >= 0) return false;
  // The path must be longer than the base, so the data folder itself does not count as inside and
  // would need the user's consent.
  return folder.GetLength() > base.GetLength() && folder.Left(base.GetLength()) == base;
}

void RemoveSiteFolders(const CSiteInfo& site) {
  RemoveFolder(site.m_LocalDirectory);
  RemoveFolder(SiteAssetsTempFolderOf(site));
}
