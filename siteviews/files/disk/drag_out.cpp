// Files dragged out of the file tree onto a page: the drag carries them as
// a file list, and the program-wide drag state says which site file it is
// and whose site, so that a page of that site applies a template, inserts a
// library item or places any other file.
#include <cstring>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/edit/paste/doc_drop.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/site_file_endings.h"
#include "platform/base/system/global_memory.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/windows/window_state.h"
#include "shell/app/drag/corvel_drag_source.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

// A CF_HDROP block of the paths, in the wide form.
HGLOBAL FileListBlock(const std::vector<CString>& paths) {
  std::u16string names;
  for (const CString& path : paths) names += std::u16string(path.View()) + u'\0';
  names += u'\0';
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  const size_t size = sizeof header + names.size() * 2;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  auto* bytes = block ? static_cast<char*>(::GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) ::GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + sizeof header, names.data(), names.size() * 2);
  ::GlobalUnlock(block);
  return block;
}

// The first file says what the drag is to a page: a file of a site.
void DescribeSiteFile(CorvelDragSource& source, const CString& path) {
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path);
  if (!site) return;
  PathToFileURL(path.GetString(), source.fileURL);
  PathToFileURL(site->m_LocalDirectory.GetString(), source.siteRootURL);
  source.kind = kDraggedSiteFileKind;
  source.templateFile = IsTemplateFileName(path);
  source.libraryItemFile = EndsWithLibraryItemExtension(path);
}

}  // namespace

bool CFileView::DragFilesOut() {
  std::vector<int> rows;
  GetSelectedItems(rows);
  std::vector<CString> paths;
  for (int row : rows) {
    const SiteTreeItem* record = ItemOf(row);
    if (!record || record->isFolder || record->isServerItem) continue;
    // The file browser's rows name their files by their keys alone.
    CString path = record->localPath;
    if (path.IsEmpty()) {
      path = record->Key();
      StripFileBrowserPrefix(path);
    }
    if (!path.IsEmpty()) paths.push_back(path);
  }
  if (paths.empty()) return false;
  HGLOBAL files = FileListBlock(paths);
  if (!files) return false;
  CorvelDragSource source;
  source.CacheGlobalData(CF_HDROP, files);
  DescribeSiteFile(source, paths.front());
  // The tree lets go of the mouse, which ends its own drag and takes its
  // drop highlight away, before the program's drag takes the mouse over.
  ::ReleaseCapture();
  ClearDropHighlight();
  CloseAutoOpened();
  source.DoDragDrop(DROPEFFECT_COPY);
  return true;
}
