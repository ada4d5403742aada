// Server rows of the file browser renamed in place, and new folders and
// pages made on a server, all through the site's transfer agent. A renamed
// file takes its lock file and design note along; the rows below a renamed
// folder are re-keyed so that no new listing is needed.
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "foundation/config/app_folders.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/time/wintime.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kServerRenameFailedText = 7081;
constexpr int kServerNotConnectedText = 7041;
constexpr int kServerRenameExistsText = 7024;
constexpr int kServerRenameCheckedOutText = 7148;
constexpr int kServerNoNewFileText = 7019;
constexpr int kServerNoNewFolderText = 7020;
constexpr int kServerNoFreeFolderNameText = 7066;
constexpr int kServerNoFreeFileNameText = 7065;
constexpr int kServerNewItemBaseNameText = 7251;
constexpr int kServerNewItemTries = 100;
constexpr int kServerAgentClosed = 421;
// Made once and removed to learn whether the user may make items there.
constexpr char16_t kServerProbeFolderName[] = u"CRXDQWHFA";

bool serverRenameRunning = false;

class ServerRenameRun {
 public:
  ServerRenameRun() : entered_(!serverRenameRunning) { serverRenameRunning = true; }
  ~ServerRenameRun() {
    if (entered_) serverRenameRunning = false;
  }
  ServerRenameRun(const ServerRenameRun&) = delete;
  ServerRenameRun& operator=(const ServerRenameRun&) = delete;
  bool Entered() const { return entered_; }

 private:
  bool entered_;
};

bool IsAgentStop(int result) { return result == kServerAgentClosed || result == -1; }

void ShowServerRenameFailure(const CString& first, const CString& second) {
  CString text;
  AppMessageBox(nullptr, FormatNumberedString(text, kServerRenameFailedText, first, second), MB_OK | MB_ICONSTOP, 0);
}

// The design note of a server item: the local note's name under the
// server folder, with the server's separator.
CString ServerNoteAddress(const CString& folderAddress, const CString& name) {
  CString note = GetDesignNotesFilePath(name);
  note.Replace(u'\\', u'/');
  return folderAddress + note;
}

ListingEntry NewServerEntry(const CString& name, bool isFolder) {
  ListingEntry entry;
  entry.name = name;
  entry.isFolder = isFolder;
  entry.size = isFolder ? 0 : -1;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  entry.year = now.wYear;
  entry.month = now.wMonth;
  entry.day = now.wDay;
  entry.hour = now.wHour;
  entry.minute = now.wMinute;
  entry.second = now.wSecond;
  return entry;
}

// Looked up in a fresh listing of its folder: a kept listing or a dropped
// connection must never let a new item replace one that is there. A
// failure to enter the folder counts as there.
bool IsOnServer(CTransferAgent& agent, const CString& path, CSiteInfo* site) {
  ListingEntry found;
  return agent.FindItem(path, found, false, site) != -1;
}

// The agent's label, an empty text and the server's answer.
void ShowServerItemRefused(CTransferAgent& agent, int textId) {
  CString text;
  FormatNumberedString(text, textId, agent.GetDescription(), CString(), agent.GetLastErrorText());
  AppMessageBox(nullptr, text, MB_OK | MB_ICONERROR, 0);
}

bool ConnectServerSite(CSiteInfo* site) {
  return GetTransferAgentForSite(site) && ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) == 0;
}

}  // namespace

bool CFileView::RenameServerItem() {
  ServerRenameRun run;
  if (!run.Entered()) return false;
  CEditInlineTree* editor = Editor();
  if (!editor) return false;
  const bool hadFocus = ::GetFocus() == editor->m_hWnd;
  CString newName;
  editor->GetWindowText(newName);
  if (RefusedName(newName)) return false;
  const int row = renameRow_;
  SiteTreeItem* record = ItemOf(row);
  if (!record) {
    FinishRename(hadFocus);
    return false;
  }
  if (record->isCodeBehindUnit) {
    EndInPlaceEdit();
    CString text = LookupLocalizedString(u"codebehind/renameremotecodebehind");
    text += CString(u"\n\n") + LookupLocalizedString(u"codebehind/renameremotecodebehindres1");
    AppMessageBox(nullptr, text, MB_OK | MB_ICONSTOP, 0);
    FinishRename(hadFocus);
    return false;
  }
  CSiteInfo* site = GetSiteOfServerRow(row);
  if (!site || newName == record->name) {
    FinishRename(hadFocus);
    return false;
  }
  const CString folderAddress = RemoteRootOf(*site) + record->remoteParent;
  const CString oldAddress = folderAddress + record->name;
  const CString newAddress = folderAddress + newName;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!ConnectServerSite(site)) {
    CString notConnected;
    FormatNumberedString(notConnected, kServerNotConnectedText, agent ? agent->GetDescription() : CString());
    ShowServerRenameFailure(notConnected, agent ? agent->GetLastErrorText() : CString());
    Tree()->SetItemText(row, record->name.GetString());
    FinishRename(hadFocus);
    return false;
  }
  // A server that ignores case finds the item itself under a name that
  // changes only the case.
  if (!agent->SameName(record->name, newName) && IsOnServer(*agent, newAddress, site)) {
    CString exists;
    ShowServerRenameFailure(FormatNumberedString(exists, kServerRenameExistsText, newName), CString());
    KeepRenameEditing();
    return false;
  }
  const bool locked = !record->isFolder && !record->lockOwner.IsEmpty();
  if (locked) {
    CString text;
    if (AppMessageBox(nullptr, FormatNumberedString(text, kServerRenameCheckedOutText, record->name),
                      MB_OKCANCEL | MB_ICONQUESTION, 0) != IDOK) {
      FinishRename(hadFocus);
      return false;
    }
  }
  const int renamed = agent->RenameItem(oldAddress, newAddress, site);
  if (IsAgentStop(renamed)) {
    FinishRename(hadFocus);
    return false;
  }
  if (renamed != 0) {
    ShowServerRenameFailure(agent->GetDescription(), agent->GetLastErrorText());
    KeepRenameEditing();
    return false;
  }
  if (locked) {
    // A lock may carry the older, shorter name; the first found moves.
    for (const CString& lockName : LockFileNamesOf(record->name)) {
      const int lockMoved = agent->RenameItem(folderAddress + lockName, folderAddress + LockFileName(newName), site);
      if (IsAgentStop(lockMoved)) {
        FinishRename(hadFocus);
        return false;
      }
      if (lockMoved == 0) break;
    }
  }
  // The note follows on a best-effort basis: its failures undo nothing.
  const CString oldNote = ServerNoteAddress(folderAddress, record->name);
  if (IsOnServer(*agent, oldNote, site)) {
    agent->MakeFolder(folderAddress + u"_notes", site);
    agent->RenameItem(oldNote, ServerNoteAddress(folderAddress, newName), site);
    agent->RemoveFolder(folderAddress + u"_notes", site);
  }
  agent->ClearListingCache();
  EndInPlaceEdit();
  const CString oldKey = record->Key();
  const CString newKey = record->parentKey + newName;
  Tree()->SetItemText(row, newName.GetString());
  SetCellText(row, ColumnIndexes().key, newKey);
  Tree()->Invalidate();
  if (const int at = FindExpanded(oldKey, 0); at >= 0) ReplaceExpandedKey(at, newKey);
  if (record->isFolder)
    RekeySubtree(row, oldKey, newKey, record->remoteParent + record->name, record->remoteParent + newName);
  record->name = newName;
  FinishRename(hadFocus);
  return true;
}

bool CFileView::StartServerItem(ServerItemPlace& place, int probeFailedText) {
  place.target = NewItemTarget();
  place.site = GetSiteOfServerRow(place.target);
  if (!place.site || !ConnectServerSite(place.site)) return false;
  CSftTree* tree = Tree();
  const SiteTreeItem* record = ItemOf(place.target);
  // The site was found through the row, so the row has its record.
  if (record->parentKey == FileBrowserRootKey(kServersMarker)) {
    place.parentKey = CString(kFileBrowserPrefix) + kServerMarker + record->name + u"\\";
    place.level = tree->GetLevel(place.target) + 1;
  } else if (record->isFolder) {
    place.parentKey = record->Key() + u"\\";
    place.remoteFolder = record->remoteParent + record->name + u"/";
    place.level = tree->GetLevel(place.target) + 1;
  } else {
    place.parentKey = record->parentKey;
    place.remoteFolder = record->remoteParent;
    place.level = tree->GetLevel(place.target);
  }
  if (place.level > tree->GetLevel(place.target) && !IsExpandedKey(place.target)) ToggleExpand(place.target, 0, 0);
  // A server folder the user may not write to is told before any name is
  // tried.
  CTransferAgent* agent = GetTransferAgentForSite(place.site);
  const CString probe = RemoteRootOf(*place.site) + place.remoteFolder + kServerProbeFolderName;
  if (agent->MakeFolder(probe, place.site) != 0) {
    ShowServerItemRefused(*agent, probeFailedText);
    return false;
  }
  agent->RemoveFolder(probe, place.site);
  return true;
}

void CFileView::ShowServerItem(const ServerItemPlace& place, const CString& name, bool isFolder) {
  GetTransferAgentForSite(place.site)->ClearListingCache();
  CSftTree* tree = Tree();
  SetRedraw(FALSE);
  int position = place.target + 1;
  while (position < tree->GetCount() && tree->GetLevel(position) >= place.level) ++position;
  AddServerEntry(place.site, place.parentKey, place.remoteFolder, NewServerEntry(name, isFolder), place.level, position,
                 false, false);
  SelectItem(-1, FALSE);
  const int row = FindItemByKey(0, place.parentKey + name);
  if (row >= 0 && isFolder) {
    // Listed once, so that the new folder's placeholder gives way.
    ToggleExpand(row, 0, 0);
    ToggleExpand(row, 0, 0);
  }
  SetRedraw(TRUE);
  if (row < 0) return;
  SelectItem(row, TRUE);
  tree->SetCaretIndex(row);
  SetNamingNewItem(true);
  BeginInPlaceEdit(row, ColumnIndexes().name);
}

void CFileView::NewServerFolder() {
  TreeWaitCursor wait;
  SiteOperationScope operation;
  ServerItemPlace place;
  if (!operation.Entered() || !StartServerItem(place, kServerNoNewFolderText)) return;
  CTransferAgent* agent = GetTransferAgentForSite(place.site);
  const CString folderAddress = RemoteRootOf(*place.site) + place.remoteFolder;
  const CString base = LookupNumberedString(kServerNewItemBaseNameText);
  CString name;
  for (int counter = 0;; ++counter) {
    if (counter > kServerNewItemTries) {
      AppMessageBox(nullptr, LookupNumberedString(kServerNoFreeFolderNameText), MB_OK | MB_ICONERROR, 0);
      return;
    }
    name = base;
    if (counter > 0) name.AppendFormat(u"%d", counter);
    if (IsOnServer(*agent, folderAddress + name, place.site)) continue;
    if (agent->MakeFolder(folderAddress + name, place.site) == 0) break;
    // Only a name taken meanwhile moves on; any other refusal is told.
    if (!IsOnServer(*agent, folderAddress + name, place.site)) {
      ShowServerItemRefused(*agent, kServerNoNewFolderText);
      return;
    }
  }
  ShowServerItem(place, name, true);
}

void CFileView::NewServerFile() {
  TreeWaitCursor wait;
  SiteOperationScope operation;
  ServerItemPlace place;
  if (!operation.Entered() || !StartServerItem(place, kServerNoNewFileText)) return;
  CTransferAgent* agent = GetTransferAgentForSite(place.site);
  const CString folderAddress = RemoteRootOf(*place.site) + place.remoteFolder;
  const NewFileType type = ChooseNewFileType(place.site);
  CString name;
  for (int counter = 0;; ++counter) {
    if (counter >= kServerNewItemTries) {
      AppMessageBox(nullptr, LookupNumberedString(kServerNoFreeFileNameText), MB_OK | MB_ICONERROR, 0);
      return;
    }
    name = NewFileName(type, counter);
    if (!IsOnServer(*agent, folderAddress + name, place.site)) break;
  }
  // The page's own routine tells the user when it cannot be put.
  if (NewServerPageFile(folderAddress + name, type.typeId, place.site) != 0) return;
  ShowServerItem(place, name, false);
}
