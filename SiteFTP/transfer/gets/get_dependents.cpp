#include "SiteFTP/transfer/gets/get_dependents.h"

#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/gets/dependent_paths.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/design_note_get.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/strings/string_tables.h"

namespace {

constexpr int kDependentsText = 7057;

bool StopsDependentGets(int result) { return result == kConnectionLost || result == kNetworkPathGone || result == -1; }

// Where a resolved dependent goes locally: its folder under the local root,
// or for a get into another folder, below the page's folder there (a
// dependent outside the page's server folder has no place there).
bool LocalFolderOf(const PageOfDependents& page, const ResolvedDependent& dependent, CString& localFolder) {
  CString relative = dependent.remoteFolder;
  if (page.toFolder) {
    const CString& pageFolder = page.page->remoteFolder;
    if (relative.Left(pageFolder.GetLength()) != pageFolder) return false;
    relative = relative.Mid(pageFolder.GetLength());
  }
  relative.Replace(u'/', u'\\');
  localFolder = (page.toFolder ? page.page->localFolder : CString()) + relative;
  return true;
}

// Resolved inside the site and not cloaked; an address that would leave
// the site is listed as skipped (once, when listRefused).
bool Place(const PageOfDependents& page, const CString& address, bool listRefused, ResolvedDependent& dependent,
           CString& localFolder) {
  const CSiteInfo& site = *page.page->site;
  const DependentPlace place = ResolveDependent(address, page.page->remoteFolder, site, dependent);
  if (place == DependentPlace::kElsewhere) return false;
  if (place == DependentPlace::kOutsideRoot || !LocalFolderOf(page, dependent, localFolder)) {
    if (listRefused) AddSkippedFile(address, -1, false);
    return false;
  }
  if (IsCloakingBypassed()) return true;
  return !site.IsCloakedByFolder(dependent.remoteFolder) && !site.IsCloakedByExtension(dependent.name);
}

// Looks the file up as written, in lower case, then in upper case (the
// page's own folder kept as it is); the spelling found goes into
// dependent. 0 found, else the last answer.
int LookUp(ResolvedDependent& dependent, const CString& pageFolder, int64_t& size, FILETIME& time, CSiteInfo* site) {
  const bool belowPage = dependent.remoteFolder.Left(pageFolder.GetLength()) == pageFolder;
  const CString kept = belowPage ? pageFolder : CString();
  int found = -1;
  for (int form = 0; form < 3; ++form) {
    ResolvedDependent tried = dependent;
    CString written = tried.remoteFolder.Mid(kept.GetLength());
    if (form == 1) {
      written.MakeLower();
      tried.name.MakeLower();
    } else if (form == 2) {
      written.MakeUpper();
      tried.name.MakeUpper();
    }
    tried.remoteFolder = kept + written;
    found = GetRemoteFileInfo(RemoteRootOf(*site) + tried.remoteFolder, tried.name, &size, &time, nullptr, false, site);
    if (found == 0) {
      dependent = tried;
      return 0;
    }
    if (found == -1) return -1;
  }
  return found;
}

}  // namespace

int GetPageDependents(const PageOfDependents& page, TransferManager& manager) {
  const GetFileRequest& request = *page.page;
  CSiteInfo* site = request.site;
  std::vector<CString> savedFiles = std::exchange(PageDependentFiles(), {});
  std::vector<int> savedFlags = std::exchange(PageDependentCheckOutFlags(), {});
  manager.Notify(kTransferCollectDependents);
  const std::vector<CString> addresses = PageDependentFiles();
  const std::vector<int> flags = PageDependentCheckOutFlags();
  CString text;
  GetSiteStatusDialog().SetFileName(FormatNumberedString(text, kDependentsText, request.fileName.GetString()));
  const bool raised = !addresses.empty();
  if (raised) BeginYesToAllScope();

  int last = 0;
  for (size_t i = 0; i < addresses.size() && !StopsDependentGets(last); ++i) {
    ResolvedDependent dependent;
    CString localFolder;
    if (addresses[i].IsEmpty() || !Place(page, addresses[i], true, dependent, localFolder)) continue;
    int64_t size = -1;
    FILETIME time{0xFFFFFFFF, 0xFFFFFFFF};
    const int found = LookUp(dependent, request.remoteFolder, size, time, site);
    if (found == -1) {
      last = -1;
      break;
    }
    if (!LocalFolderOf(page, dependent, localFolder)) continue;
    // A dependent already handled (a page that depends on its dependent)
    // is not got again, so a cycle of pages ends.
    if (IsItemHandled(RemoteRootOf(*site) + dependent.remoteFolder + dependent.name)) continue;
    GetFileRequest nested = request;
    nested.localFolder = localFolder;
    nested.remoteFolder = dependent.remoteFolder;
    nested.fileName = dependent.name;
    nested.size = size;
    nested.serverTime = time;
    nested.checkOut = page.checkedOut && i < flags.size() && flags[i] != 0;
    last = page.toFolder ? GetServerFileToFolder(nested) : GetServerFile(nested);
  }

  if (site->m_UseMetafile && last != kConnectionLost && last != kNetworkPathGone) {
    for (const CString& address : addresses) {
      ResolvedDependent dependent;
      CString localFolder;
      if (address.IsEmpty() || page.toFolder || !Place(page, address, false, dependent, localFolder)) continue;
      const int note =
          GetDesignNoteFile(DesignNoteRequest{localFolder, dependent.remoteFolder, dependent.name, false, true, site});
      if (StopsDependentGets(note)) break;
    }
  }

  PageDependentFiles() = std::move(savedFiles);
  PageDependentCheckOutFlags() = std::move(savedFlags);
  if (raised) EndYesToAllScope();
  if (last == -1) return -1;
  return last == kConnectionLost || last == kNetworkPathGone ? kConnectionLost : 0;
}
