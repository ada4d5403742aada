// Copies made on a server: a file goes down into a temporary file only its
// owner may read, which is gone again on every way out, and up under its
// new name; a folder is made anew and filled entry by entry.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/glue/transfer_modes.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

// Numbers of the texts given to FormatNumberedString. The first five go into message boxes, the
// last two onto the status display.
constexpr int kServerCopyExistsText = 7013;
constexpr int kServerCopyDownloadText = 7016;
constexpr int kServerCopyUploadText = 7026;
constexpr int kServerCopyListText = 7080;
constexpr int kServerCopyFolderText = 7147;
constexpr int kServerCopyStatusText = 7235;
constexpr int kServerCopyNotesText = 7284;

// Without a slash ReverseFind gives -1, so the whole address comes back; "www/to/a.html" gives
// "a.html".
CString ServerCopyLastPart(const CString& address) { return address.Mid(address.ReverseFind(u'/') + 1); }

// OK answers the error, Cancel -1.
int AskAboutServerCopy(const CString& text, int error) {
  return AppMessageBox(nullptr, text, MB_OKCANCEL | MB_ICONSTOP, 0) == IDOK ? error : -1;
}

// The text comes from the agent's last error, so this has to be called before the agent is asked
// for anything else.
int ReportServerCopyFailure(int textId, CTransferAgent& agent, const CString& name, int error) {
  CString text;
  return AskAboutServerCopy(FormatNumberedString(text, textId, agent.GetDescription(), name, agent.GetLastErrorText()),
                            error);
}

int ReportServerListFailure(CTransferAgent& agent, int error) {
  CString text;
  return AskAboutServerCopy(
      FormatNumberedString(text, kServerCopyListText, agent.GetDescription(), agent.GetLastErrorText()), error);
}

// A temporary file made exclusively inside a folder only its owner may
// enter (the agent may replace the file under its own mode), both removed
// when the copy ends whichever way.
class ServerCopyTempFile {
 public:
  // Each step that fails returns early and leaves native_ empty, which is what Made reports. The
  // caller must ask Made before it uses Path.
  ServerCopyTempFile() {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    // Without a temporary folder the pattern would name one at the root.
    if (error) return;
    std::string folder = temporary.string() + "/SITXXXXXX";
    if (!::mkdtemp(folder.data())) return;
    // Kept before the file is made, so the destructor removes the folder even when mkstemp fails.
    // mkdtemp has by now written the real name over the X characters.
    folder_ = folder;
    std::string file = folder + "/SITXXXXXX";
    const int fd = ::mkstemp(file.data());
    if (fd < 0) return;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    native_ = file;
  }
  ~ServerCopyTempFile() {
    std::error_code error;
    // Removing the whole folder also takes a file the agent put in the old one's place. The error
    // code keeps the destructor from throwing.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }
  // A second object with the same folder would delete it while the first still needs it.
  ServerCopyTempFile(const ServerCopyTempFile&) = delete;
  ServerCopyTempFile& operator=(const ServerCopyTempFile&) = delete;
  bool Made() const { return !native_.empty(); }
  CString Path() const { return CString(pl::FromNative(native_)); }

 private:
  std::string folder_;
  std::string native_;
};

// The folder's last word, on screen only for a moment.
void TellServerFolderCopied(const CString& folder) {
  SiteStatusReporter& status = GetSiteStatusDialog();
  status.BeginOperation(0, AfxGetMainWnd());
  CString text;
  status.SetFileName(FormatNumberedString(text, kServerCopyNotesText, folder));
  status.EndOperation();
}

// Without a site window there is nobody to ask for a stop, so the copy goes on.
bool ServerCopyStopRequested() {
  const SiteWindowLink* window = CurrentSiteWindowLink();
  return window && window->IsStopRequested();
}

}  // namespace

// The key folder comes with its closing backslash, which is cut off for the search because row
// keys have none.
int CFileView::ServerFolderRow(const CString& keyFolder, CSiteInfo* site) {
  // The server's root folder is shown by the configuration's own row.
  if (keyFolder == CString(kFileBrowserPrefix) + kServerMarker + site->m_SiteName + u"\\")
    return FindItemByKey(0, FileBrowserRootKey(kServersMarker) + site->m_SiteName);
  return FindItemByKey(0, keyFolder.Left(keyFolder.GetLength() - 1));
}

// Shows a fresh copy without listing the server again. Nothing is added when the row is already
// there or the parent has no row. An open or empty parent without a placeholder does get the row.
void CFileView::AddCopiedServerRow(const CString& address, bool isFolder, int64_t size, CSiteInfo* site) {
  const CString key = ServerPathToKey(address, site);
  if (FindItemByKey(0, key) >= 0) return;
  const CString parentKey = key.Left(key.ReverseFind(u'\\') + 1);
  const int parent = ServerFolderRow(parentKey, site);
  const SiteTreeItem* folder = ItemOf(parent);
  // A folder still holding its placeholder is listed when it opens.
  if (parent < 0 || !folder || (Tree()->GetDependentCount(parent, TRUE) > 0 && !HasRealChildren(parent))) return;
  CString root = RemoteRootOf(*site);
  // Gives the parent's path below the site's root. With root "www/" and address "www/to/a.html",
  // "www/to/" loses its first four characters and "to/" remains; for an item directly in the root
  // it is empty.
  CString remoteParent = address.Left(address.ReverseFind(u'/') + 1).Mid(root.GetLength());
  ListingEntry entry;
  entry.name = ServerCopyLastPart(address);
  entry.isFolder = isFolder;
  // Folders, and files of unknown size, come with -1 and are shown as 0.
  entry.size = size < 0 ? 0 : size;
  // The present local time stands in for the server's, as no listing is fetched. tm counts months
  // from 0 and years from 1900, hence the additions.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  entry.day = local.tm_mday;
  entry.month = local.tm_mon + 1;
  entry.year = local.tm_year + 1900;
  entry.hour = local.tm_hour;
  entry.minute = local.tm_min;
  entry.second = local.tm_sec;
  const bool wasExpanded = Tree()->IsExpanded(parent) != FALSE;
  // The row goes behind the parent's whole subtree. With the parent at 5 and three dependents that
  // is 9; if the tree has just 9 rows, -1 appends instead.
  int position = parent + Tree()->GetDependentCount(parent, TRUE) + 1;
  if (position >= Tree()->GetCount()) position = -1;
  AddServerEntry(site, parentKey, remoteParent, entry, Tree()->GetLevel(parent) + 1, position, false, false);
  Tree()->Expand(parent, wasExpanded || IsExpandedKey(parent));
}

// Returns 0 when copied, -1 when the run is to stop, and -2 when the target exists and the user
// chose to go on. Other values are transfer errors answered with OK. An existing target is not
// overwritten.
int CFileView::CopyServerFile(const CString& source, const CString& target, int64_t size, CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return -1;
  const CString name = ServerCopyLastPart(target);
  if (agent->ItemExists(target, site)) {
    CString text;
    return AppMessageBox(nullptr, FormatNumberedString(text, kServerCopyExistsText, name), MB_OKCANCEL | MB_ICONSTOP,
                         0) == IDOK
               ? -2
               : -1;
  }
  SiteStatusReporter& status = GetSiteStatusDialog();
  SiteWindowLink* window = CurrentSiteWindowLink();
  // The window's status text is kept before the transfers and put back once they are over, whether
  // or not they succeeded.
  const CString formerStatus = window ? window->GetStatusText() : CString();
  status.BeginOperation(kStatusDelaySeconds, AfxGetMainWnd());
  CString statusText;
  status.SetFileName(FormatNumberedString(statusText, kServerCopyStatusText, name));
  // Chosen once from the target's name and used for both the download and the upload, so the two
  // ways treat the content alike.
  const int mode = TransferModeOf(name);
  int result = 0;
  {
    // The inner block ends the temporary file's life before the status operation is closed, and so
    // before any row is added.
    ServerCopyTempFile temp;
    if (!temp.Made()) {
      result = -1;
    } else if (const int down = agent->GetFile(source, temp.Path(), size, mode, site); down != 0) {
      result = down == -1 ? -1 : ReportServerCopyFailure(kServerCopyDownloadText, *agent, name, down);
    } else if (const int up = agent->PutFile(temp.Path(), target, size, mode, 0, site); up != 0) {
      // A cancelled upload can leave part of the file on the server, so the target is deleted. It
      // did not exist before, as checked above.
      if (up == -1) agent->DeleteFile(target, site);
      result = up == -1 ? -1 : ReportServerCopyFailure(kServerCopyUploadText, *agent, name, up);
    }
  }
  status.EndOperation();
  if (window) window->SetStatusText(formerStatus);
  if (result == 0) AddCopiedServerRow(target, false, size, site);
  return result;
}

// Copies the folder's entries through CopyServerFile and calls itself for subfolders. Only -1 ends
// the whole run; a subfolder that returns another error is passed over by its parent, which goes
// on with the next entry.
int CFileView::CopyServerFolder(const CString& source, const CString& target, CSiteInfo* site) {
  TreeWaitCursor wait;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}) != 0) return -2;
  if (const int changed = agent->ChangeFolder(source, site); changed != 0)
    return ReportServerListFailure(*agent, changed);
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  // The cache is emptied first so that the entries come from the server as it is now.
  agent->ClearListingCache();
  // The listing is complete before the target is made. A copy placed directly inside its own
  // source is therefore not among the entries and is not copied into itself.
  if (const int listed = agent->ListCurrentFolder(entries, locks, site, CString()); listed != 0)
    return listed == -1 ? -1 : ReportServerListFailure(*agent, listed);
  // With OK an existing folder counts as done and returns 0: it is left as it is, and nothing is
  // merged into it.
  if (agent->ItemExists(target, site)) {
    CString text;
    return AppMessageBox(nullptr, FormatNumberedString(text, kServerCopyExistsText, ServerCopyLastPart(target)),
                         MB_OKCANCEL | MB_ICONSTOP, 0) == IDOK
               ? 0
               : -1;
  }
  if (const int made = agent->MakeFolder(target, site); made != 0) {
    CString text;
    return AskAboutServerCopy(
        FormatNumberedString(text, kServerCopyFolderText, ServerCopyLastPart(target), agent->GetLastErrorText()), made);
  }
  // The folder's row is added before its entries are copied, since AddCopiedServerRow needs a
  // parent row to put them under.
  AddCopiedServerRow(target, true, -1, site);
  for (const ListingEntry& entry : entries) {
    // The names come from the server and are joined to paths below, so an entry whose name does
    // not pass is left out without a message.
    if (!IsSafeEntryName(entry.name)) continue;
    // Asked before each entry, at every depth. What has been copied by then stays on the server.
    if (ServerCopyStopRequested()) return -1;
    const CString from = source + u"/" + entry.name;
    const CString to = target + u"/" + entry.name;
    // A link goes to the file copy even when it is marked as a folder, so the recursion does not
    // follow links that may lead back up the tree.
    const int copied =
        entry.isFolder && !entry.isLink ? CopyServerFolder(from, to, site) : CopyServerFile(from, to, entry.size, site);
    if (copied == -1) {
      // Painting is switched on before this early return, so a stopped copy does not leave the
      // view frozen.
      SetRedraw(TRUE);
      return -1;
    }
  }
  // Subfolders come through here too, each telling its own name when it is finished, provided the
  // site uses design notes and the copy has a row.
  if (site->m_UseMetafile && FindItemByKey(0, ServerPathToKey(target, site)) >= 0) TellServerFolderCopied(target);
  return 0;
}
