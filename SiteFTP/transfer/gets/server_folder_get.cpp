/*
 * Gets a server folder and what lies below it, apart from cloaked and special entries, by
 * depth-first recursion. WalkFolder lists one folder and makes its local counterpart, and GetEntry
 * sends an entry either back to WalkFolder or to the single-file get. Return codes steer the walk:
 * 0 goes on, while a cancel or a lost connection passes up through the levels and ends it. The
 * shared list of handled items keeps a folder from being walked twice.
 */
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/gets/dependent_paths.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"

namespace {

constexpr int kGettingFolderText = 7241;
constexpr char16_t kNotesFolder[] = u"_notes";
constexpr const char16_t* kNeverWalked[] = {u"_qvDBScripts", u"_qvServerScripts", u"_qv", u"_baks"};

bool IsSpecialFolder(const CString& name, const CSiteInfo& site) {
  // The notes folder is left out only when m_UseMetafile is off, whatever its letter case; the
  // names in kNeverWalked are left out regardless of that setting.
  if (!site.m_UseMetafile && name.CompareNoCase(kNotesFolder) == 0) return true;
  for (const char16_t* special : kNeverWalked)
    if (name == special) return true;
  return false;
}

int WalkFolder(const GetFolderRequest& request, bool toFolder);

// 0 to go on, else what ends the walk.
int GetEntry(const GetFolderRequest& request, bool toFolder, const ListingEntry& entry, const CString& childLocal,
             const CString& childRemote) {
  const CSiteInfo& site = *request.site;
  const bool cloakingApplies = !IsCloakingBypassed();
  if (entry.isFolder) {
    if (cloakingApplies && site.IsCloakedByFolder(childRemote + entry.name + u"/")) return 0;
    GetFolderRequest child = request;
    child.localParent = childLocal;
    child.remoteParent = childRemote;
    child.folderName = entry.name;
    const int walked = WalkFolder(child, toFolder);
    // Other failures stay inside the child folder, so its siblings are still got.
    return walked == -1 || walked == kConnectionLost ? walked : 0;
  }
  if (cloakingApplies && (site.IsCloakedByExtension(entry.name) || site.IsCloakedByFolder(childRemote))) return 0;
  GetFileRequest file;
  file.localFolder = childLocal;
  file.remoteFolder = childRemote;
  file.fileName = entry.name;
  file.size = entry.size;
  file.reserved = request.reserved;
  file.checkOut = request.checkOut;
  file.answers = request.answers;
  // All ones stands for an unknown time, the same value GetPageDependents starts from.
  if (!ListingEntryToFileTime(entry, &file.serverTime, false)) file.serverTime = FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
  file.dependents = request.dependents;
  file.site = request.site;
  const int got = toFolder ? GetServerFileToFolder(file) : GetServerFile(file);
  if (got == -1 || got == kConnectionLost) return got;
  // In a site get a vanished network path is reported as a lost connection, because that is a code
  // the parent levels pass on. A get to another folder goes on with the next entry instead.
  if (!toFolder && got == kNetworkPathGone) return kConnectionLost;
  return 0;
}

int WalkFolder(const GetFolderRequest& request, bool toFolder) {
  CSiteInfo* site = request.site;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return -1;
  const CString& name = request.folderName;
  if (IsSpecialFolder(name, *site)) return 0;
  const CString serverFolder = RemoteRootOf(*site) + request.remoteParent + name;
  if (IsItemHandled(serverFolder)) return 0;
  AddHandledItem(serverFolder);
  // ListCurrentFolder works on the agent's current folder, so this change must come first. The
  // listing is complete before any entry is got, since walking a child changes the folder again.
  if (const int changed = agent->ChangeFolder(serverFolder, site); changed != 0) return changed;

  StatusOperation status;
  status->ShowIfDue();
  // An empty name means that remoteParent itself is the folder to get, so the name to display is
  // asked of the listeners.
  if (name.IsEmpty()) {
    TransferManager manager(site);
    manager.Notify(kTransferAskWorkingFolder);
    status->SetFileName(FormatNumberedText(kGettingFolderText, manager.text5));
  } else {
    status->SetFileName(FormatNumberedText(kGettingFolderText, name));
  }
  FolderListing listing;
  if (const int listed = agent->ListCurrentFolder(listing.entries, listing.locks, site, CString()); listed != 0)
    return listed;

  const CString localParent = toFolder ? ReplaceDesktopFilesMarker(request.localParent) : request.localParent;
  const CString localFolder = (toFolder ? CString() : site->m_LocalDirectory) + localParent + name;
  // With both parts empty the target is the base folder itself, and nothing is made here.
  if (!(localParent + name).IsEmpty() && !FolderExists(localFolder)) {
    const int made =
        toFolder ? CreateLocalFolderPathNotify(localFolder, name.CompareNoCase(kNotesFolder) != 0, site, CString())
                 : CreateLocalFolderPath(localFolder, false, site, CString());
    if (made != 0)
      return StopMessageCancelled(FormatNumberedText(transfer_texts::kFolderNotMade, localFolder)) ? -1 : made;
  }

  // With remoteParent "a/" and name "b" the children get "a/b/", and locally "a\" becomes "a\b\".
  // An empty name adds nothing, which avoids a stray separator.
  const CString childLocal = name.IsEmpty() ? localParent : localParent + name + u"\\";
  const CString childRemote = name.IsEmpty() ? request.remoteParent : request.remoteParent + name + u"/";
  ListingEntry entry;
  for (size_t index = 0; CTransferAgent::GetListingEntry(listing.entries, index, entry) == 0; ++index) {
    status->ShowIfDue();
    if (status->IsCancelled()) return -1;
    // A name the server made up must not lead out of the local folder.
    if (!IsSafeItemName(entry.name)) {
      AddSkippedFile(childRemote + entry.name, -1, false);
      continue;
    }
    if (const int stopped = GetEntry(request, toFolder, entry, childLocal, childRemote); stopped != 0) return stopped;
  }
  return 0;
}

}  // namespace

// Without a site both entry points return -1, the same value that callers see for a cancel.
int GetServerFolder(GetFolderRequest request) { return request.site ? WalkFolder(request, false) : -1; }

int GetServerFolderToFolder(GetFolderRequest request) { return request.site ? WalkFolder(request, true) : -1; }
