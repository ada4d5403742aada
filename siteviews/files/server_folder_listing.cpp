/*
 * Lists one folder of a server into the tree, below a given row. It connects, enters the folder,
 * reads its entries and lock files in one listing, and hands each entry to AddServerEntry, which
 * moves the insert position on. A status operation spans everything after the connection and is
 * asked for a cancel between steps. Once it has begun, each return goes through one closing step
 * that restores the status text, ends the operation and empties the listing cache.
 */
#include <new>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kListingPreparingText = 7283;
constexpr int kListingFolderText = 7241;
constexpr int kListingClockWarningText = 7263;
constexpr UINT kListingClockWarningTemplate = 591;
constexpr int kListingErrorText = 7080;
constexpr int kListingAddingText = 7285;
constexpr int kListingNotesText = 7284;
constexpr int kListingSortingText = 7286;

// The site window's status text, put back on every way out.
class ListingStatusText {
 public:
  ListingStatusText() : link_(CurrentSiteWindowLink()), saved_(link_ ? link_->GetStatusText() : CString()) {}
  void Restore() {
    if (link_) link_->SetStatusText(saved_);
  }

 private:
  // Must stay declared before saved_, whose initializer reads the status text through this
  // pointer.
  SiteWindowLink* link_;
  CString saved_;
};

void ShowListingError(CTransferAgent& agent, bool quiet) {
  if (quiet) return;
  CString text;
  AppMessageBox(nullptr,
                FormatNumberedString(text, kListingErrorText, agent.GetDescription(), agent.GetLastErrorText()), MB_OK,
                0);
}

// The clock warning the user may switch off for the site.
void WarnOfUnknownServerClock(CSiteInfo& site) {
  // The choice is kept on the site, so switching the warning off for one server leaves it on for
  // others.
  if (site.m_DontShowRemoteTimeWarning) return;
  CorvelOptionalDialog dialog(CString(), LookupNumberedString(kListingClockWarningText), 0u, 0u,
                              kListingClockWarningTemplate, nullptr, FALSE, FALSE);
  dialog.DoModal();
  site.m_DontShowRemoteTimeWarning = dialog.DoNotShowAgain() != FALSE;
}

}  // namespace

// Answers the number of entries handled, or a negative code: -2 without a site, -3 without an
// agent or a connection, -1 after a cancel. Other agent errors come back negated, so a code of 550
// becomes -550 and cannot be taken for a count.
int CFileView::ListServerFolder(ServerFolderListing listing) {
  CSiteInfo* site = listing.site;
  if (!site) return -2;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return -3;
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(1, AfxGetMainWnd());
  status.SetFileName(LookupNumberedString(kListingPreparingText));
  status.ShowIfDue();
  status.ShowIfDue();
  ListingStatusText statusText;
  // A return that bypasses this would leave the operation open, and a kept cache would let the
  // next listing show old entries.
  auto finish = [&](int result) {
    statusText.Restore();
    status.EndOperation();
    agent->ClearListingCache();
    return result;
  };
  if (!listing.parentKey.IsEmpty() && listing.parentKey.Right(1) != u"\\") listing.parentKey += u"\\";
  if (!listing.remoteFolder.IsEmpty() && listing.remoteFolder.Right(1) != u"/") listing.remoteFolder += u"/";
  CString folder = RemoteRootOf(*site) + listing.remoteFolder;
  // "docs/" below the root is entered without its closing slash. For the top folder nothing was
  // appended, so the root stays as it is.
  if (!listing.remoteFolder.IsEmpty()) folder = folder.Left(folder.GetLength() - 1);
  const bool lan = site->m_RemoteAccess.m_AccessType == kAccessLocalFolder;
  auto folderText = [&](int id, const CString& shown) {
    CString text;
    const SiteWindowLink* window = CurrentSiteWindowLink();
    // The top folder has an empty relative name; the site window's listener text is shown in its
    // place.
    FormatNumberedString(text, id, shown.IsEmpty() && window ? window->ListenerText() : shown);
    if (lan) text.Replace(u"/", u"\\");
    return text;
  };
  if (!status.IsCancelled()) {
    status.SetFileName(folderText(kListingFolderText, folder));
    status.SetProgress(-1, -1);
    // The clock is measured for the server's top folder alone, so opening deeper folders does not
    // repeat the probe or the warning.
    if (listing.serverTop && !MeasureServerClockOffset(site)) WarnOfUnknownServerClock(*site);
    status.ShowIfDue();
  }
  if (!status.IsCancelled()) {
    const int changed = agent->ChangeFolder(folder, site);
    if (changed != 0 && changed != -1) {
      ShowListingError(*agent, listing.quiet);
      return finish(changed > 0 ? -changed : changed);
    }
  }
  status.ShowIfDue();
  if (status.IsCancelled()) return finish(-1);
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  const int listed = agent->ListCurrentFolder(entries, locks, site, CString());
  if (listed == -1 || listed == -2) return finish(listed);
  if (listed != 0) {
    ShowListingError(*agent, listing.quiet);
    return finish(listed > 0 ? -listed : listed);
  }
  // For the top folder the caller passes the site's name, and "Files\" becomes
  // "::FB::%%SERVER%%Files\". Deeper folders arrive with the prefix and marker in their key
  // already.
  const CString parentKey =
      listing.serverTop ? CString(kFileBrowserPrefix) + kServerMarker + listing.parentKey : listing.parentKey;
  status.SetFileName(folderText(kListingAddingText, listing.remoteFolder));
  const int count = static_cast<int>(entries.size());
  int inserted = 0;
  bool cancelled = false;
  int position = listing.parentIndex + 1;
  try {
    for (int i = 0; i < count; ++i) {
      status.SetProgress(i, count);
      if (status.IsCancelled()) {
        cancelled = true;
        break;
      }
      status.ShowIfDue();
      const ListingEntry& entry = entries[static_cast<size_t>(i)];
      status.SetDetailText(entry.name);
      bool locked = false;
      // The lock files came with the same listing. Knowing which exist lets AddServerEntry read a
      // lock from the server just for files that have one.
      for (const CString& lockName : LockFileNamesOf(entry.name))
        locked = locked || CTransferAgent::IsLockFileListed(locks, lockName);
      // A 0 ends the loop but is not a cancel: the rows so far are kept, counted and sorted. The
      // recursive flag arrives there as noPlaceholder, so folder rows then get no placeholder
      // child.
      if (!AddServerEntry(site, parentKey, listing.remoteFolder, entry, listing.level, position, listing.recursive,
                          locked))
        break;
      status.ShowIfDue();
      status.SetProgress(i + 1, count);
      ++inserted;
    }
  } catch (const std::bad_alloc&) {
    return finish(0);
  }
  status.ShowIfDue();
  RecomputeHorizontalExtent();
  status.ShowIfDue();
  // After a cancel the rows stay in the order they were inserted.
  if (!cancelled && !status.IsCancelled()) {
    if (site->m_UseMetafile && site->m_UploadMetafile)
      status.SetFileName(folderText(kListingNotesText, listing.remoteFolder));
    if (!status.IsCancelled()) {
      status.SetFileName(folderText(kListingSortingText, listing.remoteFolder));
      SortChildrenOf(listing.parentIndex);
    }
  }
  return finish(cancelled ? -1 : inserted);
}
