// New folders and pages made from the file browser beside or inside the
// selected row under a free default name, then named in place.
#include <memory>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/system/last_error.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/prefs/store/new_document_type.h"
#include "shell/app/prefs/store/prefs_model.h"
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

int CFileView::NewItemTarget() {
  const int first = Tree()->GetFirstSelected();
  return first >= 0 ? first : 0;
}

bool CFileView::IsServerNewItemTarget() {
  const SiteTreeItem* record = ItemOf(NewItemTarget());
  return record && record->isServerItem;
}

CFileView::NewFileType CFileView::ChooseNewFileType(const CSiteInfo* site) {
  NewFileType chosen;
  // A site with a server model makes pages of that model's first type.
  const BlankDocumentProfile* type =
      site && site->m_ServerModelObject ? FindDocumentTypeForServerModel(site->m_ServerModelObject) : nullptr;
  if (type) {
    chosen.typeId = type->id;
    chosen.extension = type->defaultExtension;
    chosen.kind = type->internalType;
  } else {
    GetDefaultNewDocumentType(chosen.typeId, chosen.extension, chosen.kind);
    type = FindDocumentType(chosen.typeId);
  }
  if (!chosen.extension.IsEmpty() && chosen.extension[0] != u'.') chosen.extension = CString(u".") + chosen.extension;
  chosen.base = type && !type->newDocumentName.IsEmpty() ? type->newDocumentName
                                                         : CString(LookupNumberedString(kNewItemBaseNameText));
  return chosen;
}

CString CFileView::NewFileName(const NewFileType& type, int counter) {
  CString name = type.base;
  if (counter > 0) name.AppendFormat(u"%d", counter);
  return name + type.extension;
}

bool CFileView::StartNewItem(NewItemPlace& place) {
  place.target = NewItemTarget();
  const SiteTreeItem* targetRecord = ItemOf(place.target);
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
  // Opened at once: an empty folder shows no expand button, and what
  // another program puts into it is watched like any opened folder.
  if (const SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr; record && record->isFolder)
    ToggleExpand(row, 0, 0);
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
  // Server rows make their folders through the site's transfer agent.
  if (IsServerNewItemTarget()) {
    NewServerFolder();
    return;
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
  // Server rows make their pages through the site's transfer agent.
  if (IsServerNewItemTarget()) {
    NewServerFile();
    return;
  }
  SiteOperationScope operation;
  NewItemPlace place;
  if (!operation.Entered() || !StartNewItem(place)) return;
  const NewFileType type = ChooseNewFileType(CSites::Get().FindSiteByLocalPath(place.diskFolder));
  CString name;
  for (int counter = 0;; ++counter) {
    name = NewFileName(type, counter);
    const CString path = place.diskFolder + name;
    if (counter >= kNewItemTries || path.GetLength() > kNewItemLongestPath) {
      AppMessageBox(nullptr, LookupNumberedString(kNoFreeFileNameText), MB_OK | MB_ICONERROR, 0);
      return;
    }
    if (GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES) break;
  }
  // The page's own routine tells the user when it cannot be written.
  if (NewLocalPageFile(place.diskFolder + name, type.typeId) != 0) return;
  if ((type.kind == INTERNAL_TYPE_HTML || type.kind == INTERNAL_TYPE_HTML4) && GetPrefsModel().newDocument.defaultXHTML)
    MakeNewPageXhtml(place.diskFolder + name);
  ShowNewItem(place, name);
}

void CFileView::MakeNewPageXhtml(const CString& path) {
  // A page no window shows: its save runs none of the save scripts.
  const auto page = std::make_unique<TempCorvelDoc>();
  int error = 0;
  if (!page->OpenWithErrorCode(path.GetString(), &error)) return;
  page->ConvertToXHTML(true, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  page->SaveWithErrorCode(path.GetString(), &error);
}
