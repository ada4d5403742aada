#include <vector>

#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/site_workflow_settings.h"

using QVVerIR::URI;
using namespace location_call;

int CZSiteManager::EnsureGuardPages(const CString& folderAddress) {
  try {
    MakeFolders(folderAddress, kLocationLive);
    URI folderURI(Utf8(folderAddress));
    if (!folderURI.ChDir(".", true)) return 0;
    const CString folder = Text(folderURI.ToString());
    CSiteInfo* site = GetSiteForURL(folder);
    if (!site || !site->hasSharedSettings) return 0;
    SiteWorkflowSettings& settings = GetSiteWorkflowSettings();
    std::vector<CString> folders{folder};
    const CString wip = settings.WorkInProgressFolder(*site);
    CString relative;
    if (!wip.IsEmpty() && site->GetRelativePath(folder, relative) && relative != u"./" &&
        URI(Utf8(folder)).GetRelation(URI(Utf8(wip))) == 0) {
      // The work-in-progress tree mirrors the site: the folder's twin there.
      folders.push_back(wip + relative);
    }
    const CString name = settings.GuardPageName(*site);
    if (name.IsEmpty()) return 1;
    auto live = CZLocationBase::MakeLocation(site, kLocationLive);
    if (!live) return 0;
    for (const CString& each : folders) {
      CString channelFolder;
      live->GetChannelAddress(each, channelFolder);
      settings.WriteGuardPage(*site, channelFolder, name);
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

void CZSiteManager::PreparePublish(const CString& primaryAddress) {
  // Made here first so that a server refusing the folder is reported; the
  // guard pages after it are a courtesy that may fail quietly.
  MakeFolders(primaryAddress, kLocationLive);
  EnsureGuardPages(primaryAddress.Left(primaryAddress.ReverseFind(u'/') + 1));
}
