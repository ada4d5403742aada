#include "shell/program/wiring/remote_browser_wiring.h"

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "dialogs/links/link_dialog_neighbours.h"
#include "platform/base/strings/utf.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/workflow/script_workspace.h"
#include "server/admin/dep_file_rule_dialog.h"
#include "server/admin/group_settings.h"
#include "server/notification/notification_scope.h"
#include "siteviews/shared/browse/remote_browser_neighbours.h"
#include "siteviews/shared/browse/remote_file_choosing.h"

namespace {

class NotifiedFolderChange final : public RemoteFolderChangeScope {
 public:
  NotifiedFolderChange(const CString& address, int event)
      : scope_(QVVerIR::URI(pl::ToUtf8(address.View())), event, false) {}
  int QueueResult() const override { return scope_.QueueResult(); }
  bool Send() override { return scope_.Send(); }

 private:
  NotificationScope scope_;
};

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

bool ChooseDependentFileFolder(CSiteInfo* site, const CString& start, const CZGroupSettings* role, CString& chosen) {
  const CSites& sites = CSites::Get();
  int index = -1;
  for (int i = 0; i < sites.GetCount() && index < 0; ++i)
    if (sites.GetAt(i) == site) index = i;
  const std::vector<CString> folders = role ? role->GetEditableFolders(true) : std::vector<CString>{};
  CString fileName;
  int chosenSite = -1;
  return ShowRemoteFileBrowser(index, start, CString(), 1, role != nullptr, kRemoteBrowseFolder, nullptr, chosen,
                               fileName, chosenSite, nullptr, nullptr, nullptr, false, role ? &folders : nullptr);
}

}  // namespace

void WireRemoteBrowser() {
  GetRemoteBrowserNeighbours().openFolderChangeScope = OpenFolderChangeScope;
  GetSiteScriptNeighbours().chooseRemoteFile = ChooseScriptRemoteFile;
  GetWorkflowNeighbours().browseRemoteImage = BrowseRemoteImage;
  GetLinkDialogNeighbours().browseRemoteFile = BrowseRemoteLinkFile;
  GetDepFileRuleNeighbours().chooseSiteFolder = ChooseDependentFileFolder;
}

void UnwireRemoteBrowser() {
  GetDepFileRuleNeighbours().chooseSiteFolder = nullptr;
  GetLinkDialogNeighbours().browseRemoteFile = nullptr;
  GetWorkflowNeighbours().browseRemoteImage = nullptr;
  GetSiteScriptNeighbours().chooseRemoteFile = nullptr;
  GetRemoteBrowserNeighbours().openFolderChangeScope = nullptr;
}
