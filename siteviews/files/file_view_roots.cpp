/*
 * Builds the top rows of the files tree, either the site section when a server configuration is
 * current or the browser's roots, narrowed by the text chosen in the site combo. A row is inserted
 * first, given its level, and then joined to a heap-allocated SiteTreeItem through AttachRecord.
 * Roots that can be opened get a placeholder child in place of their contents. The insertion
 * helpers take an index and most hand back the next free one, so the order of calls is the order
 * of rows. A fill that adds no row returns 0, and the callers then fall back to the full set of
 * roots.
 */
#include <algorithm>

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_find.h"
#include "platform/shell/shell_desktop.h"
#include "platform/shell/shell_drives.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_icon_cache.h"
#include "siteviews/files/file_view.h"

namespace {

constexpr char16_t kRootItemText[] = u"site/filebrowser/rootitemname";
constexpr char16_t kServersItemText[] = u"site/filebrowser/serversitemname";
constexpr char16_t kDesktopFilesItemText[] = u"site/filebrowser/desktopitemname";
constexpr char16_t kNoSiteText[] = u"site/local/nositedefined";
constexpr char16_t kDefineSiteText[] = u"site/local/defineasite";

CString RootsText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

}  // namespace

// Returns -1 both when the cache has no entry and when the entry's kind is not 0; callers store
// that -1 in the record and skip SetImage.
int CFileView::PictureOfIconKey(const CString& key, const CString& path, bool special) {
  const FileIconCache::Entry* entry = SiteFileIcons().Lookup(key, path, special, true, !special, 0);
  return entry && entry->kind == 0 ? entry->picture : -1;
}

// The marker key goes into parentKey and name stays empty, so parentKey + name is the marker
// itself. A caller that sets name afterwards, as InsertServerItems does, gets a key below that
// marker instead.
SiteTreeItem* CFileView::NewRootRecord(const CString& key, bool serverItem) {
  auto* record = new SiteTreeItem;
  record->SetIsFolder(1);
  record->isServerItem = serverItem ? 1 : 0;
  record->parentKey = key;
  return record;
}

// The row must already be in the tree, because its index is written into the record and used to
// address the message. The tree receives the raw pointer, so the record has to stay alive as long
// as the row refers to it. The key is also kept as text in the key column.
int CFileView::AttachRecord(int row, SiteTreeItem* record, const CString& key) {
  record->row = row;
  record->itemIndex = row;
  Tree()->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(record));
  SetCellText(row, ColumnIndexes().key, key);
  return row;
}

// The picture goes into the record even when it is -1, so the record tells that the row has none.
int CFileView::InsertRootRow(int at, int level, const CString& text, SiteTreeItem* record, int picture) {
  CSftTree* tree = Tree();
  const int row = tree->InsertItem(text.GetString(), at);
  tree->SetLevel(row, level);
  record->imageId = picture;
  if (picture != -1) tree->SetImage(row, picture);
  return AttachRecord(row, record, record->parentKey + record->name);
}

// Gives the parent a child so that it can be opened before its contents are listed. The child goes
// directly below the parent, so call this before inserting the parent's next sibling, and count
// one more row afterwards. No record is attached to the placeholder, so code that walks rows must
// expect a row without one.
int CFileView::InsertPlaceholder(int parent, int level) {
  CSftTree* tree = Tree();
  const int row = tree->InsertItem(kTreePlaceholder, parent + 1);
  tree->SetLevel(row, level);
  tree->Expand(parent, FALSE);
  return row;
}

// Returns the number of rows added, placeholders included. In the site section a nonzero flag asks
// for row 0 to be expanded and zero asks for row 1.
int CFileView::FillTree(int flag) {
  // The cut marks and the records are dealt with while the old rows still exist; after
  // DeleteItem(-1) there would be no row left to reach them from.
  MarkCutServerFolders();
  DeleteAllItemData();
  Tree()->DeleteItem(-1);
  // The site list never names a current site; a server configuration
  // chosen as current shows its site section.
  if (CSites::Get().GetCurrentServerConfiguration()) return FillSiteRoot(flag ? 0 : 1);
  const FileBrowserServices& services = GetFileBrowserServices();
  CString selection = services.siteComboText ? services.siteComboText() : CString();
  int result = FillBrowserRoots(0, selection);
  // Nothing matched the combo's text, for example because the chosen drive is gone. The empty
  // selection stands for all roots, and the combo is set to match what is now shown.
  if (result == 0) {
    selection.Empty();
    result = FillBrowserRoots(0, selection);
    if (services.selectSiteComboText) services.selectSiteComboText(selection);
  }
  return result;
}

// An empty selection or the root's own text gives the full tree. Other texts are tried in turn as
// a drive, the servers root, a server address and the desktop files root, and one that fits none
// of them leaves the tree empty. The result counts placeholders as well, so 0 means that no root
// matched.
int CFileView::FillBrowserRoots(int at, const CString& selection) {
  MarkCutServerFolders();
  DeleteAllItemData();
  CSftTree* tree = Tree();
  tree->DeleteItem(-1);
  const CString rootText = RootsText(kRootItemText);
  const bool full = selection.IsEmpty() || selection == rootText;
  // A single chosen root stands at level 0; in the full tree the desktop row takes level 0 and the
  // others move to level 1 below it.
  int level = 0;
  int i = at;
  if (full) {
    SiteTreeItem* record = NewRootRecord(FileBrowserRootKey(kDesktopMarker), false);
    SetNoRename(record);
    SetNoCopy(record);
    SetNoNewChildren(record);
    InsertRootRow(i, 0, rootText, record, PictureOfIconKey(u".desktop", CString(), true));
    level = 1;
    ++i;
    for (pl::DesktopItem& item : pl::ListDesktopItems()) {
      // The shell allocates both ID lists, so they are freed in the same pass, once the two
      // comparisons are done.
      LPITEMIDLIST drives = nullptr, network = nullptr;
      SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives);
      SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &network);
      const bool isComputer = ILIsEqual(item.id, drives);
      const bool isNetwork = ILIsEqual(item.id, network);
      ILFree(drives);
      ILFree(network);
      // Of the desktop's items just Computer and Network become rows here, and those only when the
      // shell reports them as folders.
      if ((!isComputer && !isNetwork) || !(item.attributes & SFGAO_FOLDER)) continue;
      SiteTreeItem* child = NewRootRecord(FileBrowserRootKey(isComputer ? kComputerMarker : kNetworkMarker), false);
      SetNoRename(child);
      SetNoNewChildren(child);
      SetNoCopy(child);
      const int row = InsertRootRow(i, level, CString(item.displayName.c_str()), child,
                                    PictureOfIconKey(isComputer ? u".computer" : u".network", CString(), true));
      ++i;
      // Computer gets its placeholder without asking, while Network needs the shell's word that it
      // has subfolders.
      if (isComputer || (item.attributes & SFGAO_HASSUBFOLDER)) {
        InsertPlaceholder(row, level + 1);
        ++i;
      }
    }
  }
  // In the full tree the drives are left to the Computer row's placeholder; they become roots
  // themselves only when one was chosen by name.
  if (!full) i = InsertDriveItems(i, level, selection);
  const CString serversText = RootsText(kServersItemText);
  if (full || selection == serversText) {
    SiteTreeItem* record = NewRootRecord(FileBrowserRootKey(kServersMarker), true);
    SetNoRename(record);
    SetNoCopy(record);
    SetNoNewChildren(record);
    const int row = InsertRootRow(i, level, serversText, record, PictureOfIconKey(u".FTPKVPserver", CString(), false));
    ++i;
    if (CSites::Get().CountServerConfigurations() > 0) {
      InsertPlaceholder(row, level + 1);
      ++i;
    }
  }
  // Both schemes are six characters long, hence Left(6). The whole text must then equal a server's
  // display name for a row to appear.
  if (selection.Left(6) == u"ftp://" || selection.Left(6) == u"kvp://") i = InsertServerItems(i, level, selection);
  const CString desktopFilesText = RootsText(kDesktopFilesItemText);
  if (full || selection == desktopFilesText) {
    // New children stay allowed here, unlike on the other roots, because this row stands for real
    // folders.
    SiteTreeItem* record = NewRootRecord(FileBrowserRootKey(kDesktopFilesMarker), false);
    SetNoRename(record);
    SetNoCopy(record);
    const int row =
        InsertRootRow(i, level, desktopFilesText, record, PictureOfIconKey(u".dirclosed", CString(), false));
    ++i;
    if (AnyFolderExists()) {
      InsertPlaceholder(row, level + 1);
      ++i;
    }
  }
  RecomputeHorizontalExtent();
  // Expansion is restored once the roots are in place. Row 0 is toggled only if it is not among
  // the expanded keys, since a toggle on an open row would close it.
  RestoreExpandedItems();
  if (tree->GetCount() > 0 && !IsExpandedKey(0)) ToggleExpand(0, TRUE, TRUE);
  // A first row is selected only when restoring left no selection and the view's state is not
  // frozen.
  if (!IsStateFrozen() && tree->GetCount() > 0 && tree->GetSelectedCount() <= 0) {
    SelectItem(0, TRUE);
    UpdateStatusText(0);
  }
  return i - at;
}

// Does nothing before the window exists. Going to the full tree first forgets which single servers
// were open, so they come back closed.
void CFileView::ShowBrowserRoot(const CString& selection) {
  if (!m_hWnd) return;
  CString chosen = selection;
  if (chosen.IsEmpty() || chosen == RootsText(kRootItemText)) {
    const CString servers = FileBrowserRootKey(kServersMarker);
    std::vector<CString> keys;
    GetExpandedKeys(keys);
    // Drops keys that name a server directly below the servers root. With the root key followed by
    // "Shop" the key goes; followed by "Shop\img" it stays because of the backslash, and the root
    // key itself stays because it is not longer than the root.
    std::erase_if(keys, [&](const CString& key) {
      return key.Left(servers.GetLength()) == servers && key.GetLength() > servers.GetLength() &&
             key.Mid(servers.GetLength()).Find(u'\\') < 0;
    });
    SetExpandedKeys(keys);
  }
  if (FillBrowserRoots(0, chosen) == 0) {
    chosen.Empty();
    FillBrowserRoots(0, chosen);
  }
  if (const auto select = GetFileBrowserServices().selectSiteComboText) select(chosen);
}

// Adds a folder row at level 0 and a link row at level 1 below it, and returns the index after the
// link. With the tree cleared beforehand, as FillTree does, that is 2.
int CFileView::FillSiteRoot(int rowToExpand) {
  CSftTree* tree = Tree();
  const SiteColumnIndexes& columns = ColumnIndexes();
  auto blankCells = [&](int row) {
    for (int column : {columns.modified, columns.checkedOut, columns.size, columns.type}) SetCellText(row, column, {});
  };
  // Both records share the same parentKey and have no name; what tells the rows apart is the text
  // put into the key cell by AttachRecord.
  auto makeRecord = [](int isFolder) {
    auto* record = new SiteTreeItem;
    record->parentKey = kNoSiteMarker;
    record->SetIsFolder(isFolder);
    SetNoRename(record);
    SetNoCopy(record);
    SetNoNewChildren(record);
    return record;
  };
  const int noSite = tree->InsertItem(RootsText(kNoSiteText).GetString(), -1);
  SiteTreeItem* noSiteRecord = makeRecord(1);
  noSiteRecord->imageId = PictureOfIconKey(u".sitedirclosed", CString(), false);
  if (noSiteRecord->imageId != -1) tree->SetImage(noSite, noSiteRecord->imageId);
  AttachRecord(noSite, noSiteRecord, kNoSiteMarker);
  blankCells(noSite);
  tree->SetLevel(noSite, 0);
  const CString defineText = RootsText(kDefineSiteText);
  const int link = tree->InsertItem(defineText.GetString(), noSite + 1);
  AttachRecord(link, makeRecord(0), defineText);
  SetCellLook(link, TreeCellLook{columns.name, kCheckedOutLinkColour, kTreeCellUnderlined});
  blankCells(link);
  tree->SetLevel(link, 1);
  tree->Expand(rowToExpand, TRUE);
  tree->Expand(noSite, FALSE);
  return link + 1;
}

// Returns the next free index, which is row + 1 without a placeholder and row + 2 with one.
int CFileView::InsertDriveItem(int at, int level, const CString& displayName, const CString& prefix, bool noPlaceholder,
                               const CString& typeName, UINT driveType) {
  CSftTree* tree = Tree();
  const int row = tree->InsertItem(displayName.GetString(), at);
  tree->SetLevel(row, level);
  auto* record = new SiteTreeItem;
  // The display name must end in the drive in brackets: "Local Disk (C:)" loses its ")" and the
  // last two characters give "C:". This name, with a backslash added, is the path used for the
  // size and the icon.
  CString name = displayName;
  name.TrimRight(u")");
  record->name = name.Right(2);
  record->typeText = typeName;
  SetCellText(row, ColumnIndexes().type, typeName);
  // Removable and network drives are not asked for their size, as the query can stall on missing
  // media or a slow connection. If the query fails for another drive, the size cell just stays
  // empty.
  if (driveType != DRIVE_REMOVABLE && driveType != DRIVE_REMOTE) {
    ULONGLONG total = 0;
    if (GetDiskFreeSpaceExW((record->name + u"\\").GetString(), nullptr, &total, nullptr)) {
      // The 64-bit total is split into two halves: 5,000,000,000 bytes become low 705,032,704 and
      // high 1.
      record->sizeLow = static_cast<DWORD>(total);
      SetSizeHigh(record, static_cast<DWORD>(total >> 32));
      record->sizeText = DiskSizeText(total);
      SetCellText(row, ColumnIndexes().size, record->sizeText);
    }
  }
  record->SetIsFolder(1);
  record->parentKey = prefix;
  record->imageId = PictureOfIconKey(IconKeyForPath(record->name + u"\\", false, false), record->name + u"\\", false);
  if (record->imageId != -1) tree->SetImage(row, record->imageId);
  SetNoRename(record);
  SetNoCopy(record);
  AttachRecord(row, record, record->Key());
  if (noPlaceholder) return row + 1;
  InsertPlaceholder(row, level + 1);
  return row + 2;
}

int CFileView::InsertDriveItems(int at, int level, const CString& onlyName) {
  char16_t drives[256] = {};
  const DWORD length = GetLogicalDriveStringsW(256, drives);
  // Zero means the call failed. A value above 255 is the length it would have needed, so the
  // buffer does not hold the list.
  if (length == 0 || length > 255) return at;
  const bool every = onlyName.IsEmpty() || onlyName == RootsText(kRootItemText);
  // The buffer holds strings such as "C:\" one after another, each ended by a null, with an empty
  // string at the end. Stepping by length + 1, here 4, lands on the next drive.
  for (const char16_t* drive = drives; *drive; drive += std::char_traits<char16_t>::length(drive) + 1) {
    const UINT type = GetDriveTypeW(drive);
    const CString display(pl::DriveDisplayName(drive[0]).c_str());
    const CString typeName(pl::DriveTypeName(type).c_str());
    if (!every) {
      // The chosen text is compared by type name and drive letter. For "Local Disk (C:)" open is
      // 10 and close is 14, so Left(10) is "Local Disk" and Mid(12, 2) is "C:". The test for close
      // < 2 keeps the start of Mid from going negative.
      const int open = onlyName.Find(u" (");
      const int close = onlyName.ReverseFind(u')');
      if (open < 0 || close < 2 || onlyName.Left(open) != typeName ||
          onlyName.Mid(close - 2, 2) != display.Mid(display.ReverseFind(u'(') + 1, 2))
        continue;
    }
    at = InsertDriveItem(at, level, display, kFileBrowserPrefix, false, typeName, type);
  }
  return at;
}

// Sites without a server configuration are passed over. The search goes on after a match, so two
// servers with the same display name both get a row.
int CFileView::InsertServerItems(int at, int level, const CString& onlyName) {
  const bool every =
      onlyName.IsEmpty() || onlyName == RootsText(kServersItemText) || onlyName == RootsText(kRootItemText);
  CSites& sites = CSites::Get();
  CSftTree* tree = Tree();
  for (int s = 0; s < sites.GetCount(); ++s) {
    const CSiteInfo* site = sites.GetAt(s);
    if (!site->m_ServerConfiguration) continue;
    CString display;
    site->GetServerDisplayName(display);
    if (!every && display != onlyName) continue;
    const int row = tree->InsertItem(display.GetString(), at);
    tree->SetLevel(row, level);
    SiteTreeItem* record = NewRootRecord(FileBrowserRootKey(kServersMarker), true);
    // The key is built from the site's name, while the row shows and the filter compares the
    // display name.
    record->name = site->m_SiteName;
    record->imageId = PictureOfIconKey(u".FTPKVPserver", CString(), false);
    if (record->imageId != -1) tree->SetImage(row, record->imageId);
    SetNoRename(record);
    SetNoCopy(record);
    AttachRecord(row, record, record->Key());
    InsertPlaceholder(row, level + 1);
    // Steps over the server row and its placeholder.
    at = row + 2;
  }
  return at;
}

// True when at least one desktop folder can be listed. An empty folder counts too, since its "."
// entry satisfies the search. The paths are kept in desktopFolders_ after the first successful
// lookup; while that is empty, the next call asks the shell again.
bool CFileView::AnyFolderExists() {
  if (desktopFolders_.empty()) {
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY}) {
      char16_t path[MAX_PATH] = {};
      if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK)
        desktopFolders_.emplace_back(path);
    }
  }
  bool found = false;
  // Taken by value, so the added backslash does not end up in the remembered path.
  for (CString folder : desktopFolders_) {
    if (folder.Right(1) != u"\\") folder += u"\\";
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + u"*").GetString(), &entry);
    if (search == INVALID_HANDLE_VALUE) continue;
    FindClose(search);
    found = true;
  }
  return found;
}
