/*
 * Turns one entry of a server listing into a row of the file browser, and answers questions about
 * rows that stand for servers. A new row gets its texts, cloaking, picture and lock owner in one
 * pass; the owner then decides the overlay, whether local lock files are removed, and what the row
 * of the local copy shows. The row number where the next entry goes travels through the calls by
 * reference. The other methods map a row to its local path and find the row that heads the
 * servers.
 */
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/fs/file_ops.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kServerEntryFolderText = 7161;
constexpr int kServerEntryNobodyText = 7045;
constexpr int kServerEntryFolderPicture = 841;
constexpr int kServerEntryMineOverlay = 6154;
constexpr int kServerEntryOtherOverlay = 6157;
constexpr int kServerEntryShellIconA = 6195;
constexpr int kServerEntryShellIconB = 6190;
// The probe file the clock measurement makes; never the user's.
constexpr char16_t kServerClockProbeName[] = u"XYIZNWSK";

// Matches anywhere in the key and minds case, so a prefix is enough: "_notesold" is caught by
// "\_notes", and whatever lies below such a folder is caught too. "_baks/" carries its own slash,
// so a folder row ending in "\_baks" still passes.
bool IsServerHelperPath(const CString& key) {
  for (const char16_t* separator : {u"\\", u"/"})
    for (const char16_t* folder : {u"_qvDBScripts", u"_qvServerScripts", u"_qv", u"_baks/", u"_notes"})
      if (key.Find(CString(separator) + folder) >= 0) return true;
  return false;
}

// The local folder that mirrors a server folder of a site.
CString ServerEntryLocalFolder(const CSiteInfo& site, const CString& remoteParent) {
  // With a local root of "C:\site\" and remoteParent "docs/" the result is "C:\site\docs\". Both
  // parts must bring their closing separator, since callers append a file name directly.
  CString folder = remoteParent;
  folder.Replace(u"/", u"\\");
  return site.m_LocalDirectory + folder;
}

}  // namespace

// Returns 1 to go on with the listing, also for an entry that is left out, and 0 when the caller
// must stop. A skipped entry leaves position alone; an added one moves it past its row and past
// the placeholder, if there is one.
int CFileView::AddServerEntry(CSiteInfo* site, const CString& parentKey, const CString& remoteParent,
                              const ListingEntry& entry, int level, int& position, bool noPlaceholder, bool readLocks) {
  if (!site) return 0;
  const CString key = parentKey + entry.name;
  // A listed name becomes part of local lock paths and of deeper listings.
  if (!IsSafeEntryName(entry.name)) return 1;
  if (IsServerHelperPath(key) || entry.name.CompareNoCase(u".DS_Store") == 0 || entry.name == kServerClockProbeName)
    return 1;
  try {
    CSftTree* tree = Tree();
    auto record = std::make_unique<SiteTreeItem>();
    record->SetIsFolder(entry.isFolder ? 1 : 0);
    record->isServerItem = 1;
    record->entryExtra = entry.isLink ? 1 : 0;
    record->name = entry.name;
    CString text;
    UnescapeURL(entry.name, text, nullptr, -1);
    const int row = tree->InsertItem(text.GetString(), position);
    tree->SetLevel(row, level);
    record->parentKey = parentKey;
    record->remoteParent = remoteParent;
    FILETIME modified{};
    if (entry.year > 0 && ListingEntryToFileTime(entry, &modified, false)) {
      if (modified.dwLowDateTime != record->modifiedTime.dwLowDateTime ||
          modified.dwHighDateTime != record->modifiedTime.dwHighDateTime) {
        record->modifiedTime = modified;
        record->modifiedText.Empty();
      }
    } else {
      record->modifiedText.Empty();
    }
    // Keeps the low 32 bits only; the size text further down is made from the whole value, and
    // stays empty for a negative, unknown size.
    record->sizeLow = static_cast<DWORD>(entry.size);
    const SiteColumnIndexes& columns = ColumnIndexes();
    SetCellText(row, columns.modified, CString());
    // The parent is found through the tree, which works because the row's level is set already. A
    // cloaked parent cloaks the entry whatever its own name says.
    if (site->m_CloakingEnabled) {
      const SiteTreeItem* parent = ItemOf(tree->GetParentIndex(row));
      if (parent && parent->cloaked)
        record->cloaked = 1;
      else
        record->cloaked = record->isFolder ? site->IsCloakedByFolder(remoteParent + entry.name + u"/")
                                           : site->IsCloakedByExtension(entry.name);
      record->skip = record->cloaked != 0;
    }
    if (record->isFolder) {
      record->typeText = LookupNumberedString(kServerEntryFolderText);
      record->lockOwner = u"-";
      SetCellText(row, columns.checkedOut, record->lockOwner);
      SetCellText(row, columns.size, CString());
      SetCellText(row, columns.type, record->typeText);
      record->imageId = kServerEntryFolderPicture;
      tree->SetImage(row, record->imageId);
      position = row + 1;
      if (!noPlaceholder) position = InsertPlaceholder(row, level + 1) + 1;
    } else {
      record->typeText = FileTypeText(entry.name);
      SetCellText(row, columns.type, record->typeText);
      if (entry.size >= 0) record->sizeText = FileSizeText(static_cast<ULONGLONG>(entry.size));
      SetCellText(row, columns.size, record->sizeText);
      position = row + 1;
      const int typeIcon = GetFileTypeIconId(RemoteRootOf(*site) + remoteParent + entry.name, true);
      const int dot = entry.name.ReverseFind(u'.');
      // "a.tar.gz" looks its picture up under "gz" and a name without a dot under the whole name.
      // A name that ends in a dot has no key, so the type's icon is used.
      const CString extension = dot < 0 ? entry.name : entry.name.Mid(dot + 1);
      const bool askShell = typeIcon == kServerEntryShellIconA || typeIcon == kServerEntryShellIconB;
      const int cached = extension.IsEmpty() ? -1 : PictureOfIconKey(extension, entry.name, askShell);
      record->imageId = cached != -1 ? cached : typeIcon;
      if (record->imageId != -1) tree->SetImage(row, record->imageId);
      const bool checkInOut = site->m_RemoteAccess.m_EnableCheckInOut;
      if (checkInOut && readLocks) {
        CTransferAgent* agent = GetTransferAgentForSite(site);
        // A file may be locked under more than one lock name. A read of 0 ends the search with the
        // owner filled in; another failure clears the half-read owner before the next name is
        // tried.
        for (const CString& lockName : LockFileNamesOf(entry.name)) {
          const int read = !agent ? -1
                                  : agent->ReadTextFile(RemoteRootOf(*site) + remoteParent + lockName,
                                                        record->lockOwner, &record->lockOwnerEmail, site);
          // 421 is the FTP reply of a server that is closing the connection, so further reads
          // would fail as well.
          if (read == -1 || read == 421) {
            // The row stays without record; the listing is abandoned.
            return 0;
          }
          if (read == 0) break;
          record->lockOwner.Empty();
          record->lockOwnerEmail.Empty();
        }
      }
      record->overlay = 0;
      const CString localFolder = ServerEntryLocalFolder(*site, remoteParent);
      if (!record->lockOwner.IsEmpty() && site->IsCheckedOutByMe(record->lockOwner)) {
        record->overlay = kServerEntryMineOverlay;
      } else {
        for (const CString& lockName : LockFileNamesOf(entry.name)) {
          // A read-only file cannot be deleted, so its attributes are reset first. Local locks go
          // whenever the server's owner is empty or is another user.
          SetFileAttributesW((localFolder + lockName).GetString(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW((localFolder + lockName).GetString());
        }
        if (!record->lockOwner.IsEmpty() && record->lockOwner != LookupNumberedString(kServerEntryNobodyText))
          record->overlay = kServerEntryOtherOverlay;
      }
      if (checkInOut) {
        const CString localPath = localFolder + entry.name;
        // The local copy may have a row in the same tree; it takes over the owner just read, so
        // that both rows agree.
        const int localRow = FindItemByKey(0, localPath);
        SiteTreeItem* local = localRow >= 0 ? ItemOf(localRow) : nullptr;
        if (local) {
          local->lockOwner = record->lockOwner;
          local->lockOwnerEmail = record->lockOwnerEmail;
          local->checkedOutByMe = !record->lockOwner.IsEmpty() && site->IsCheckedOutByMe(record->lockOwner) ? 1 : 0;
          FillCheckedOutCell(localRow, local);
          RefreshLocalMarks(localPath);
        }
      }
    }
    // Until here the unique_ptr frees the record if something throws; from here on the row holds
    // it.
    SiteTreeItem* attached = record.release();
    AttachRecord(row, attached, key);
    if (!attached->isFolder) FillCheckedOutCell(row, attached);
    tree->Expand(row, FALSE);
    return 1;
  } catch (CException* e) {
    // A framework failure while the row is built ends the listing as a
    // lost connection does; the row keeps no record.
    e->Delete();
    return 0;
  }
}

// For site "Files", "%%SERVER%%Files\docs\a.html" loses 10 + 5 + 1 characters, and "docs\a.html"
// is put below the local root. The site's name is used for its length alone, so the caller must
// pass the site the row belongs to.
CString CFileView::GetItemSitePath(CSiteInfo* site, SiteTreeItem* item) {
  if (!item) return CString();
  if (HasFileBrowserPrefix(item->parentKey)) {
    CString path = item->parentKey + item->name;
    StripFileBrowserPrefix(path);
    if (site && site->m_ServerConfiguration && path.Left(CString(kServerMarker).GetLength()) == kServerMarker) {
      path = path.Mid(CString(kServerMarker).GetLength() + site->m_SiteName.GetLength() + 1);
      path = site->m_LocalDirectory + path;
    }
    return path;
  }
  return site ? site->m_LocalDirectory + item->parentKey + item->name : CString();
}

// Answers -1 outside the compact panel. A collapsed desktop row is expanded for the search and
// toggled back afterwards, so the tree looks the same to the user.
int CFileView::FindServersRootRow() {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  if (!link || !link->IsInCompactPanel()) return -1;
  const SiteTreeItem* top = ItemOf(0);
  if (!top) return -1;
  if (top->parentKey.Find(kServersMarker) >= 0) return 0;
  if (top->parentKey.Find(kDesktopMarker) < 0) return -1;
  const bool expandedForSearch = !IsExpandedKey(0);
  if (expandedForSearch) ToggleExpand(0, 0, 0);
  CSftTree* tree = Tree();
  const int last = tree->GetDependentCount(0, TRUE);
  int found = -1;
  for (int row = 1; row <= last && found < 0; ++row) {
    const SiteTreeItem* record = ItemOf(row);
    if (record && record->parentKey.Find(kServersMarker) >= 0) found = row;
  }
  if (expandedForSearch) ToggleExpand(0, 0, 0);
  return found;
}

BOOL CFileView::IsAtOrBelowServersRoot(int row) {
  const int root = FindServersRootRow();
  // Compares row numbers alone: each row from the servers root down to the end of the tree counts.
  return root >= 0 && row >= root;
}
