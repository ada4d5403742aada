/*
 * Makes and deletes server folders for the browser's two folder buttons. Both handlers turn the
 * selected place into a web address, check that the role may edit there, and open a change scope
 * whose answer can refuse the work before the site manager is called. The scope's Send runs only
 * after the server has done the work. Deleting checks the folder twice, once in OnDeleteFolder to
 * choose the warning and again in DeleteFolderAt just before removal. The handlers then reload the
 * list, because rows and currentFolder may no longer match the server.
 */
#include <array>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/shared/browse/browse_text.h"
#include "siteviews/shared/browse/file_browser_new_folder_dialog.h"
#include "siteviews/shared/browse/remote_browser_neighbours.h"
#include "siteviews/shared/browse/remote_file_browser.h"

namespace {

// What the publishing server is told about a folder change; without the
// slot nothing is told and nothing refused.
std::unique_ptr<RemoteFolderChangeScope> OpenBrowserChangeScope(const CString& address, int event) {
  // The slot is a replaceable function, so a null scope is a normal result and callers test it
  // before each use.
  const auto open = GetRemoteBrowserNeighbours().openFolderChangeScope;
  return open ? open(address, event) : nullptr;
}

// The program's own bookkeeping a folder may hold and still count as
// empty, each once.
constexpr std::array<const char16_t*, 3> kBrowserAllowedLeftovers = {u"_notes", u"thumbs.db", u"_baks"};

// The entries of a listing when each is allowed (each allowed name used
// up by its match); false when anything else is there.
bool OnlyAllowedLeftovers(const std::vector<QVVerIR::NetDirEntry>& entries) {
  // One flag for each allowed name, so a second entry matching _notes fails. An empty listing
  // never enters the loop and counts as empty.
  std::array<bool, kBrowserAllowedLeftovers.size()> used{};
  for (const QVVerIR::NetDirEntry& entry : entries) {
    // Folder names may arrive with a trailing "/", so "_Notes/" is cut to "_Notes" and then
    // matches without regard to case.
    CString name = BrowseText(entry.name);
    while (!name.IsEmpty() && name[name.GetLength() - 1] == u'/') name = name.Left(name.GetLength() - 1);
    bool matched = false;
    for (size_t i = 0; i < kBrowserAllowedLeftovers.size() && !matched; ++i)
      if (!used[i] && name.CompareNoCase(kBrowserAllowedLeftovers[i]) == 0) matched = used[i] = true;
    if (!matched) return false;
  }
  return true;
}

}  // namespace

// The folder is made inside currentFolder and then entered. The selected row plays no part.
void RemoteFileBrowser::OnNewFolder() {
  // Level 0 of the path box is the list of sites, where there is no server folder to make anything
  // in.
  if (pathBox_.GetCurSel() <= 0) {
    LocalizedMessageBox(u"RemoteFileBrowser/StrNewFolderNotAtThisLevel", MB_ICONEXCLAMATION);
    FocusTree();
    return;
  }
  try {
    CZSiteManager& manager = CZSiteManager::GetInstance();
    const CString folderAddress = GetCurrentAddress(false, false);
    if (!manager.GetSiteWithEditRights(folderAddress)) {
      LocalizedMessageBox(u"RemoteFileBrowser/StrYouDoNotHavePermissionsToCreateFolder", MB_ICONEXCLAMATION);
      FocusTree();
      return;
    }
    CString name;
    // The current rows go to the question so that it can refuse a name already taken in this
    // folder.
    if (!RunNewFolderDialog(name, this, &items_) || folderAddress.IsEmpty()) {
      FocusTree();
      return;
    }
    // Only the name is escaped here, because folderAddress is already an escaped address ending in
    // "/".
    const CString address = folderAddress + EscapeBrowsePath(name) + u"/";
    CSiteInfo* site = manager.GetSiteForURL(address);
    bool made = false;
    {
      // The inner block ends the wait cursor and the change scope before Reload lists the folder
      // again.
      TreeWaitCursor wait;
      const auto scope = OpenBrowserChangeScope(address, kFolderMadeEvent);
      if (site && (!scope || scope->QueueResult() != kFolderChangeRefused)) {
        bool& defaults = site->m_RemoteAccess.m_UseDefaultPermissions;
        // The setting belongs to the shared site object, so the host mode's override is undone
        // both after the call and when it throws. Otherwise later transfers would keep it.
        const bool kept = defaults;
        if (mode_ == BrowserMode::SelectHostFolder) defaults = true;
        try {
          made = manager.MakeFolders(address, kLocationLive) != 0;
        } catch (...) {
          defaults = kept;
          throw;
        }
        defaults = kept;
        if (made && scope) scope->Send();
      }
    }
    // Reload lists whatever currentFolder names, so adding the new name first is what enters the
    // folder. When nothing was made the old folder is listed again.
    if (made) currentFolder += name + u"/";
    Reload(true);
  } catch (...) {
  }
  FocusTree();
}

// Decides between deletion and a warning by what the folder holds. The permission check and the
// removal itself are left to DeleteFolderAt.
void RemoteFileBrowser::OnDeleteFolder() {
  if (pathBox_.GetCurSel() <= 0) {
    FocusTree();
    return;
  }
  if (HasMultipleSelection()) return;
  const FBItem* item = items_.GetAt(CurrentRow());
  if (!item) return;
  // Files, and rows that are not server entries, get a message instead of a deletion.
  if (!item->isEntry || !item->IsFolder()) {
    LocalizedMessageBox(u"RemoteFileBrowser/DeleteFileMessage", MB_OK);
    Reload(true);
    FocusTree();
    return;
  }
  bool empty = false;
  try {
    std::vector<QVVerIR::NetDirEntry> entries;
    // A listing that returns 0 or throws leaves empty false, so a folder that can't be read is
    // never taken for an empty one.
    empty = CZSiteManager::GetInstance().ListFolder(GetSelectedItemAddress(), kLocationLive, entries) != 0 &&
            OnlyAllowedLeftovers(entries);
  } catch (...) {
    empty = false;
  }
  if (empty) {
    DeleteFolderAt();
  } else {
    LocalizedMessageBoxFormat(u"RemoteFileBrowser/DeleteFolderWarning", MB_ICONHAND,
                              LookupLocalizedString(u"app/title"));
  }
  Reload(true);
  FocusTree();
}

// Returns true only when the server has removed the folder. It works on the current row, so the
// selection must not change before the call.
bool RemoteFileBrowser::DeleteFolderAt() {
  const CString address = GetSelectedItemAddress();
  CZSiteManager& manager = CZSiteManager::GetInstance();
  // Only a folder the role may edit goes, and never one of its editable
  // roots, which the role's settings name.
  const CSiteInfo* site = manager.GetSiteWithEditRights(address);
  const FBItem* item = items_.GetAt(CurrentRow());
  // Starts as true when no row is current, which sends that case to the refusal below.
  bool isRoot = !item;
  if (site && item) {
    const std::vector<CString> folders = RoleFoldersOf(*site);
    const CString folder = currentFolder + item->name + u"/";
    CString root;
    // A folder outside every editable root counts as a root too. With the role folder "/docs/",
    // "/docs/" itself is refused and "/docs/empty/" may go.
    isRoot = !FindEditableRootOf(&folders, folder, root) || AsBrowseFolder(root).CompareNoCase(folder) == 0;
  }
  if (!site || isRoot) {
    LocalizedMessageBox(u"RemoteFileBrowser/StrYouDoNotHavePermissionsToDeleteFolder", MB_ICONEXCLAMATION);
    return false;
  }
  const auto scope = OpenBrowserChangeScope(address, kFolderRemovedEvent);
  if (scope && scope->QueueResult() == kFolderChangeRefused) return false;
  try {
    // Listed afresh, because time has passed since OnDeleteFolder looked.
    std::vector<QVVerIR::NetDirEntry> entries;
    manager.ListFolder(address, kLocationLive, entries);
    // The leftovers go first, so the folder itself is removed only empty:
    // whatever arrived meanwhile stops the removal.
    if (!OnlyAllowedLeftovers(entries)) return false;
    for (const QVVerIR::NetDirEntry& entry : entries) {
      const CString inside = address + EscapeBrowsePath(BrowseText(entry.name));
      if (entry.kind == QVVerIR::kNetItemFile)
        manager.DeleteItem(inside, kLocationLive, false);
      else
        manager.DeleteFolder(inside, kLocationLive, true);
    }
    if (!manager.DeleteFolder(address, kLocationLive, false)) return false;
    if (scope) scope->Send();
    return true;
  } catch (const CZSiteManagerException& failure) {
    if (!failure.message.IsEmpty()) AfxMessageBox(failure.message, MB_ICONHAND, 0);
    return false;
  }
}
