/*
 * Puts the files a page depends on, after the page itself. PutPageDependents has listeners fill
 * the shared PageDependentFiles list, and Place turns each address into a local and a server
 * location. The work then runs in three passes: the files through PutLocalFile or its from-folder
 * twin, their design notes, and the time matching of the files really transferred. As those
 * functions can come back here for a dependent's own dependents, the shared list is saved on entry
 * and restored at the end.
 */
#include "SiteFTP/transfer/puts/put_dependents.h"

#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/gets/dependent_paths.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/puts/put_finish.h"
#include "SiteFTP/transfer/puts/put_support.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/local_replace.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "platform/fs/file.h"
#include "platform/fs/file_status.h"

namespace dependent_put {

constexpr int kPuttingDependentsText = 7252;

// Other failures concern one dependent only and let the rest go on.
bool StopsDependents(int result) { return result == -1 || result == kConnectionLost; }

struct PlacedDependent {
  // As the nested put takes it: relative to the local root, or absolute
  // for a put from a folder.
  CString localFolder;
  CString remoteFolder;
  CString name;
  CString localPath;
};

// A dependent that was put, for the time matching.
struct PutDependent {
  CString localPath;
  CString serverPath;
  CString name;
  CString serverFolder;
  int permissions = 0;
};

CString Slashed(CString path) {
  path.Replace(u'\\', u'/');
  return path;
}

CString Backslashed(CString path) {
  path.Replace(u'/', u'\\');
  return path;
}

// Resolved in the remote tree against the page's remote folder and in the
// local tree against the page's local folder; an address that leaves
// either root is listed as skipped (when listRefused).
bool Place(const PageToPut& page, const CString& address, bool listRefused, PlacedDependent& out) {
  const PutFileRequest& request = *page.page;
  const CSiteInfo& site = *request.site;
  ResolvedDependent remote;
  DependentPlace place = ResolveDependent(address, request.remoteFolder, site, remote);
  // The local tree: the site's, or, for a file outside every site, the
  // page's own folder, which a root-relative address cannot name.
  const bool inSite = !page.fromFolder || page.localSite == &site;
  CString localRoot = inSite ? site.m_LocalDirectory : request.localFolder;
  // Outside every site the base is empty, because the page's folder already serves as the root.
  CString localBase =
      inSite ? Slashed(page.fromFolder ? SiteRelativeFolder(request.localFolder, site) : request.localFolder)
             : CString();
  ResolvedDependent local;
  if (place == DependentPlace::kInSite) {
    if (!inSite && (address.Left(1) == u"/" || address.Left(1) == u"\\"))
      place = DependentPlace::kOutsideRoot;
    else
      place = ResolveDependent(address, localBase, site, local);
  }
  if (place == DependentPlace::kElsewhere) return false;
  if (place == DependentPlace::kOutsideRoot) {
    if (listRefused) AddSkippedFile(address, -1, false);
    return false;
  }
  out.remoteFolder = remote.remoteFolder;
  out.name = remote.name;
  const CString localRelative = Backslashed(local.remoteFolder);
  out.localFolder = page.fromFolder ? localRoot + localRelative : localRelative;
  out.localPath = localRoot + localRelative + local.name;
  return true;
}

// Selects the fresh listing of the dependent's folder; false to skip it.
bool SelectListing(CTransferAgent& agent, const CString& folder, CSiteInfo* site) {
  // A folder fetched earlier in the same matching pass is reused, which saves a trip to the
  // server.
  if (agent.SelectCachedListing(folder)) return true;
  return agent.ChangeFolder(folder, site) == 0 && agent.RefreshListing(site) == 0;
}

}  // namespace dependent_put

int PutPageDependents(const PageToPut& page, TransferManager& manager) {
  using namespace dependent_put;
  const PutFileRequest& request = *page.page;
  CSiteInfo* site = request.site;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  // The list is emptied so that it holds only this page's files after the notification. Every path
  // must reach the restoring line near the end, so don't add a return in between.
  std::vector<CString> saved = std::exchange(PageDependentFiles(), {});
  manager.Notify(kTransferCollectDependents);
  // A copy, since nested puts empty and refill the shared list while this loop is running.
  const std::vector<CString> addresses = PageDependentFiles();
  StatusOperation status;
  if (!addresses.empty()) status->SetFileName(FormatNumberedText(kPuttingDependentsText, request.fileName));
  status->SetProgress(0, 0);

  std::vector<PutDependent> done;
  int last = 0;
  bool stopped = false;
  for (const CString& address : addresses) {
    PlacedDependent dependent;
    if (address.IsEmpty() || !Place(page, address, true, dependent)) continue;
    CFileStatus local;
    // An address without a local file is passed over silently.
    if (!CFile::GetStatus(dependent.localPath, local)) continue;
    PutFileRequest nested;
    nested.localFolder = dependent.localFolder;
    nested.remoteFolder = dependent.remoteFolder;
    nested.fileName = dependent.name;
    nested.size = static_cast<int64_t>(local.m_size);
    nested.reserved = request.reserved;
    nested.checkIn = request.checkIn;
    nested.answers = request.answers;
    nested.dependents = request.dependents;
    nested.listenerValue = 1;
    bool attempted = false;
    int permissions = 0;
    nested.attempted = &attempted;
    nested.permissions = &permissions;
    nested.site = site;
    last = page.fromFolder ? PutLocalFileFromFolder(nested) : PutLocalFile(nested);
    // Treated as a lost connection, so that the loop ends instead of trying each remaining file.
    if (last == kNetworkPathGone) last = kConnectionLost;
    // A result of 0 alone is not enough: a shortcut or a file handled earlier also returns 0, but
    // leaves attempted false and has nothing to match.
    if (last == 0 && attempted) {
      const CString serverFolder = RemoteRootOf(*site) + dependent.remoteFolder;
      done.push_back({dependent.localPath, serverFolder + dependent.name, dependent.name, serverFolder, permissions});
    }
    if (StopsDependents(last)) {
      // stopped stands for -1 alone; a lost connection is reported through last.
      stopped = last == -1;
      break;
    }
  }

  const bool notesApply = site->m_UseMetafile && !stopped && (!page.fromFolder || page.localSite == site);
  if (notesApply) {
    for (const CString& address : addresses) {
      PlacedDependent dependent;
      // Resolved a second time with listing turned off, so a refused address does not appear twice
      // among the skipped files.
      if (address.IsEmpty() || !Place(page, address, false, dependent)) continue;
      const CString localFolder =
          page.fromFolder ? SiteRelativeFolder(dependent.localPath, *site) : dependent.localFolder;
      const int note = PutDesignNoteFile(NotePutRequest{localFolder, dependent.remoteFolder, dependent.name, -1, site});
      if (StopsDependents(note)) {
        stopped = note == -1;
        break;
      }
    }
  }

  if (!stopped && !done.empty()) {
    // Listings cached before the uploads would show the old files.
    agent->ClearListingCache();
    CString current;
    bool selected = false;
    for (const PutDependent& dependent : done) {
      // Neighbours in the same folder share one selection: "img/", "img/", "css/" need two. After
      // a failed selection the next dependent tries again, even for the same folder.
      if (!selected || dependent.serverFolder != current) {
        current = dependent.serverFolder;
        selected = SelectListing(*agent, current, site);
      }
      if (!selected) continue;
      MatchLocalFileToServer(
          MatchRequest{dependent.localPath, dependent.serverPath, dependent.name, dependent.permissions, site});
    }
    agent->ClearListingCache();
  }

  PageDependentFiles() = std::move(saved);
  status->ShowIfDue();
  if (stopped) return -1;
  // The loop breaks on a lost connection, so last still holds it here. Ordinary failures of
  // dependents give 0, as the page itself was put.
  return last == kConnectionLost ? kConnectionLost : 0;
}
