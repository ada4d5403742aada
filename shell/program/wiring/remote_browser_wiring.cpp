/*
 * Adapts the remote file browser to the callback slots of the scripts, dialogs and role pages that
 * choose something on a site's server. An adapter turns its slot's arguments into a call of
 * BrowseSiteForFile, ShowRemoteFileBrowser or ChooseRemoteFile and hands the answer back through
 * the caller's reference parameters. The adapters share no state; WireRemoteBrowser puts them in
 * the slots and UnwireRemoteBrowser sets the same slots back to null. The folder change slot
 * differs: it hands out an object that wraps a NotificationScope.
 */
#include "shell/program/wiring/remote_browser_wiring.h"

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "dialogs/links/link_dialog_neighbours.h"
#include "platform/base/strings/utf.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/workflow/script_workspace.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/roles/dep_file_rule_dialog.h"
#include "server/admin/roles/role_sheet_neighbours.h"
#include "server/notification/notification_scope.h"
#include "siteviews/shared/browse/remote_browser_neighbours.h"
#include "siteviews/shared/browse/remote_file_choosing.h"

namespace {

// Lets code that knows just RemoteFolderChangeScope drive a NotificationScope. The address is
// converted to UTF-8 and wrapped as a URI once, at construction; both calls then go to the held
// scope, which lives as long as this object.
class NotifiedFolderChange final : public RemoteFolderChangeScope {
 public:
  NotifiedFolderChange(const CString& address, int event)
      : scope_(QVVerIR::URI(pl::ToUtf8(address.View())), event, false) {}
  int QueueResult() const override { return scope_.QueueResult(); }
  bool Send() override { return scope_.Send(); }

 private:
  NotificationScope scope_;
};

// The caller owns the returned object, so the notification scope inside it ends when the caller
// lets it go.
std::unique_ptr<RemoteFolderChangeScope> OpenFolderChangeScope(const CString& address, int event) {
  return std::make_unique<NotifiedFolderChange>(address, event);
}

bool ChooseScriptRemoteFile(int mode, CString& chosen) { return BrowseSiteForFile(chosen, mode, nullptr); }

bool BrowseRemoteImage(const CString& start, CString& picked) {
  return BrowseSiteForFile(picked, kRemoteImageFile, &start);
}

bool BrowseRemoteLinkFile(CWnd*, const CString& start, CString& chosen) {
  return BrowseSiteForFile(chosen, kRemoteAnyFile, &start);
}

// ShowRemoteFileBrowser takes a site as its position in the site list, so the pointer is looked up
// by identity: a copy of a listed site would not match. A site outside the list gives -1, which
// the callers pass on as it is.
int BrowsedSiteIndexOf(const CSiteInfo* site) {
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i)
    if (sites.GetAt(i) == site) return i;
  return -1;
}

bool ChooseDependentFileFolder(CSiteInfo* site, const CString& start, const CZGroupSettings* role, CString& chosen) {
  const int index = BrowsedSiteIndexOf(site);
  // Without a role the browser gets a null folder list, not an empty one; a role with no editable
  // folders still passes a list, though an empty one.
  const std::vector<CString> folders = role ? role->GetEditableFolders(true) : std::vector<CString>{};
  CString fileName;
  // The file name and the site index are answers the call has to put somewhere; the caller is
  // given the folder alone.
  int chosenSite = -1;
  return ShowRemoteFileBrowser(index, start, CString(), 1, role != nullptr, kRemoteBrowseFolder, nullptr, chosen,
                               fileName, chosenSite, nullptr, nullptr, nullptr, false, role ? &folders : nullptr);
}

// The administrator browses the whole site for the role: the role's folders
// only keep the browser from removing a folder its settings name.
bool BrowseRoleSite(CWnd*, CSiteInfo* site, const RemoteBrowseRequest& request, RemoteBrowseResult& result) {
  std::vector<CString> filter;
  // The filter holds extensions with their dot: "jpg" becomes ".jpg" while ".png" stays. Emptiness
  // is tested first so that the first character is not read from an empty string.
  for (const CString& extension : request.extensions)
    filter.push_back(!extension.IsEmpty() && extension[0] == u'.' ? extension : u"." + extension);
  const BrowseAddressSet existing(request.existing.begin(), request.existing.end());
  const std::vector<CString> folders = request.role ? request.role->GetEditableFolders(true) : std::vector<CString>{};
  // A request for several items wins over chooseFolder: with both set the kind is
  // kRemoteBrowseFolderOrFiles.
  const unsigned kind = request.several        ? kRemoteBrowseFolderOrFiles
                        : request.chooseFolder ? kRemoteBrowseFolder
                                               : kRemoteBrowseFile;
  // Absent options reach the browser as null instead of empty values. The address list is passed
  // just for a choice of several, so otherwise result.addresses stays as the caller left it.
  int chosenSite = -1;
  // Library items are taken from the start folder only.
  return ShowRemoteFileBrowser(BrowsedSiteIndexOf(site), request.startFolder, request.fileName, 1, false, kind,
                               filter.empty() ? nullptr : &filter, result.folder, result.fileName, chosenSite,
                               request.title.IsEmpty() ? nullptr : &request.title,
                               request.several ? &result.addresses : nullptr, existing.empty() ? nullptr : &existing,
                               request.libraryItems, request.role ? &folders : nullptr);
}

// A start address on another site than the role's opens on the role's site.
bool ChooseRoleSiteFile(CWnd*, CSiteInfo* site, const CString& start, CString& chosen) {
  const CSiteInfo* startSite = CZSiteManager::GetInstance().GetSiteForURL(start);
  // With no role site the start address is used as given, and GetRootURL is then not reached on a
  // null site.
  const CString from = startSite == site || !site ? start : site->GetRootURL();
  CString folder;
  CString fileName;
  int chosenSite = -1;
  return ChooseRemoteFile(from, 1, false, true, nullptr, folder, fileName, chosenSite, chosen, nullptr, false, nullptr);
}

}  // namespace

void WireRemoteBrowser() {
  GetRemoteBrowserNeighbours().openFolderChangeScope = OpenFolderChangeScope;
  GetSiteScriptNeighbours().chooseRemoteFile = ChooseScriptRemoteFile;
  GetWorkflowNeighbours().browseRemoteImage = BrowseRemoteImage;
  GetLinkDialogNeighbours().browseRemoteFile = BrowseRemoteLinkFile;
  GetDepFileRuleNeighbours().chooseSiteFolder = ChooseDependentFileFolder;
  GetRoleSheetNeighbours().browseRemote = BrowseRoleSite;
  GetRoleSheetNeighbours().chooseRemoteFile = ChooseRoleSiteFile;
}

// Clears the slots one by one because the neighbour objects are shared: GetSiteScriptNeighbours()
// also holds canAdminister, which the application shell wiring fills, and resetting the whole
// object would drop it.
void UnwireRemoteBrowser() {
  GetRoleSheetNeighbours().chooseRemoteFile = nullptr;
  GetRoleSheetNeighbours().browseRemote = nullptr;
  GetDepFileRuleNeighbours().chooseSiteFolder = nullptr;
  GetLinkDialogNeighbours().browseRemoteFile = nullptr;
  GetWorkflowNeighbours().browseRemoteImage = nullptr;
  GetSiteScriptNeighbours().chooseRemoteFile = nullptr;
  GetRemoteBrowserNeighbours().openFolderChangeScope = nullptr;
}
