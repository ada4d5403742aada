// New folders made from the file browser beside or inside the selected
// row under a free default name, then named in place.
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/system/last_error.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/prefs/new_document_type.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kNewItemBaseNameText = 7251;
constexpr int kNoFreeFolderNameText = 7066;
constexpr int kNoFreeFileNameText = 7065;
constexpr int kNewFolderNotMadeText = 7123;
constexpr int kNewItemTries = 100;
constexpr int kNewItemLongestPath = 260;

bool NewItemStartsWith(const CString& text, const char16_t* head) {
  return text.Left(CString(head).GetLength()) == head;
}

}  // namespace

bool CFileView::StartNewItem(NewItemPlace& place) {
  const int first = Tree()->GetFirstSelected();
  place.target = first >= 0 ? first : 0;
  const SiteTreeItem* targetRecord = ItemOf(place.target);
  // Server rows make their items through the site's transfer agent.
  if (targetRecord && targetRecord->isServerItem) return false;
  if (!CanHaveNewChildren(place.target)) return false;
  CSftTree* tree = Tree();
  if (targetRecord->isFolder) {
    place.folder = targetRecord->parentKey + targetRecord->name + u"\\";
    place.level = tree->GetLevel(place.target) + 1;
    if (!IsExpandedKey(place.target)) ToggleExpand(place.target, 0, 0);
  } else {
    place.folder = targetRecord->parentKey;
    place.level = tree->GetLevel(place.target);
  }
  place.diskFolder = place.folder;
  StripFileBrowserPrefix(place.diskFolder);
  if (NewItemStartsWith(place.diskFolder, kDesktopFilesMarker) && AnyFolderExists() && !desktopFolders_.empty()) {
    CString desktop = desktopFolders_.front();
    if (desktop.Right(1) != u"\\") desktop += u"\\";
    place.diskFolder = desktop + place.diskFolder.Mid(CString(kDesktopFilesMarker).GetLength() + 1);
  }
  return true;
}

void CFileView::ShowNewItem(const NewItemPlace& place, const CString& name) {
  CSftTree* tree = Tree();
  SetRedraw(FALSE);
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((place.diskFolder + name).GetString(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    int position = place.target + 1;
    while (position < tree->GetCount() && tree->GetLevel(position) >= place.level) ++position;
    CString rowFolder = place.folder;
    StripFileBrowserPrefix(rowFolder);
    AddFileSystemRow(kFileBrowserPrefix, rowFolder, CString(), entry, place.level, position);
  }
  SelectItem(-1, FALSE);
  const int row = FindItemByKey(0, place.folder + name);
  SetRedraw(TRUE);
  if (row < 0) return;
  SelectItem(row, TRUE);
  tree->SetCaretIndex(row);
  SetNamingNewItem(true);
  BeginInPlaceEdit(row, ColumnIndexes().name);
}

void CFileView::NewFolder() {
  TreeWaitCursor wait;
  // A name being typed is applied first; one refused keeps the editor.
  if (Editor()) {
    RenameItem();
    if (Editor()) return;
  }
  SiteOperationScope operation;
  NewItemPlace place;
  if (!operation.Entered() || !StartNewItem(place)) return;
  const CString& diskFolder = place.diskFolder;
  const CString base = LookupNumberedString(kNewItemBaseNameText);
  CString name;
  for (int counter = -1;; ++counter) {
    name = base;
    if (counter >= 0) name.AppendFormat(u"%d", counter);
    const CString path = diskFolder + name;
    if (counter > kNewItemTries || path.GetLength() > kNewItemLongestPath) {
      AppMessageBox(nullptr, LookupNumberedString(kNoFreeFolderNameText), MB_OK | MB_ICONERROR, 0);
      return;
    }
    if (CreateDirectoryW(path.GetString(), nullptr)) break;
    // Only a taken name moves on; any other failure is the folder's own.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      CString text;
      AppMessageBox(nullptr, FormatNumberedString(text, kNewFolderNotMadeText, name), MB_OK | MB_ICONERROR, 0);
      return;
    }
  }
  ShowNewItem(place, name);
}

void CFileView::NewFile() {
  TreeWaitCursor wait;
  // A name being typed is applied first; one refused keeps the editor.
  if (Editor()) {
    RenameItem();
    if (Editor()) return;
  }
  SiteOperationScope operation;
  NewItemPlace place;
  if (!operation.Entered() || !StartNewItem(place)) return;
  // A site with a server model makes pages of that model's first type.
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(place.diskFolder);
  const BlankDocumentProfile* type =
      site && site->m_ServerModelObject ? FindDocumentTypeForServerModel(site->m_ServerModelObject) : nullptr;
  CString typeId;
  CString extension;
  if (type) {
    typeId = type->id;
    extension = type->defaultExtension;
  } else {
    int kind = -1;
    GetDefaultNewDocumentType(typeId, extension, kind);
    type = FindDocumentType(typeId);
  }
  if (!extension.IsEmpty() && extension[0] != u'.') extension = CString(u".") + extension;
  const CString base = type && !type->newDocumentName.IsEmpty() ? type->newDocumentName
                                                                : CString(LookupNumberedString(kNewItemBaseNameText));
  CString name;
  for (int counter = 0;; ++counter) {
    name = base;
    if (counter > 0) name.AppendFormat(u"%d", counter);
    name += extension;
    const CString path = place.diskFolder + name;
    if (counter >= kNewItemTries || path.GetLength() > kNewItemLongestPath) {
      AppMessageBox(nullptr, LookupNumberedString(kNoFreeFileNameText), MB_OK | MB_ICONERROR, 0);
      return;
    }
    if (GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES) break;
  }
  // The page's own routine tells the user when it cannot be written.
  if (NewLocalPageFile(place.diskFolder + name, typeId) != 0) return;
  ShowNewItem(place, name);
}
