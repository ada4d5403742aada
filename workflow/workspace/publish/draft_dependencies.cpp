// A reviewed draft relies on the files of every send of it: before it is
// published they must stand on the site, and before a received draft is
// cancelled its page must.
#include <algorithm>
#include <vector>

#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/page_state_tables.h"
#include "foundation/strings/string_tables.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// A failed query counts as a missing file, so the user is asked instead of the publish or cancel
// ending in an exception.
bool ExistsAt(const CString& address, int location) {
  try {
    return CZSiteManager::GetInstance().ItemExists(address, location) != 0;
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

// The user agrees to go on although the listed files are missing.
bool GoesOnWithout(const std::vector<CString>& missing, const char16_t* key) {
  CString list;
  for (const CString& address : missing) list += u"\r\t" + address;
  return LocalizedMessageBoxFormat(key, MB_YESNO, list) == IDYES;
}

}  // namespace

// False means that the address has no draft or that its sends list no files. The primary address
// is written only once a draft is found, and dependencies is added to, not cleared.
bool WorkspaceManager::CollectDraftDependencies(const CString& address, std::vector<CString>& dependencies,
                                                CString* primary) {
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(address);
  if (metaData == nullptr) return false;
  if (primary != nullptr) {
    // The draft's page can be named by either of its two locations. Both lead to the deployed one;
    // any other address is handed back unchanged.
    const CString deployed = metaData->GetPrimaryFileLocation(true);
    const bool isPrimary = URLsEqual(address, deployed) || URLsEqual(address, metaData->GetPrimaryFileLocation(false));
    *primary = isPrimary ? deployed : address;
  }
  for (const DraftVersion& version : metaData->versions) {
    for (const DraftFileEntry& entry : version.fileList) {
      // Later sends usually repeat files of earlier ones, so each address is kept once, in the
      // order first met.
      if (std::find(dependencies.begin(), dependencies.end(), entry.fileUrlDeployed) == dependencies.end())
        dependencies.push_back(entry.fileUrlDeployed);
    }
  }
  return !dependencies.empty();
}

// True means the publish may go on: there is nothing to check, nothing is missing, or the user
// accepts the gaps. Only the missing files are listed in the question.
bool WorkspaceManager::CheckPublishBrokenLinks(const CString& address) {
  std::vector<CString> dependencies;
  if (!CollectDraftDependencies(address, dependencies, nullptr)) return true;
  std::vector<CString> missing;
  for (const CString& dependency : dependencies)
    if (!ExistsAt(dependency, kLocationLive)) missing.push_back(dependency);
  return missing.empty() || GoesOnWithout(missing, u"workspace/error/publish/WIP broken links");
}

bool WorkspaceManager::CheckDeleteBrokenLinks(const CString& address) {
  std::vector<CString> dependencies;
  CString primary;
  if (!CollectDraftDependencies(address, dependencies, &primary)) return true;
  // Only the page itself decides whether to ask. Once it is missing, the question lists the files
  // of every send, without checking which of them exist.
  if (ExistsAt(primary, kLocationLive)) return true;
  return GoesOnWithout(dependencies, u"workspace/error/delete/WIP broken links");
}
