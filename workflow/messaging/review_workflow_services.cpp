/*
 * Answers review questions from the draft metadata first and passes to the former_ services
 * whatever that metadata does not settle.
 */
#include "workflow/messaging/review_workflow_services.h"

#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/site_messaging.h"

bool ReviewPageWorkflowServices::ReviewWorkflowOn(const CSiteInfo& site) {
  const SiteSharedSettings* settings = const_cast<CSiteInfo&>(site).GetAdminSettings();
  return (settings && settings->WasLoadedFromFile()) || former_.ReviewWorkflowOn(site);
}

bool ReviewPageWorkflowServices::FindWorkInProgressAddress(const CString& address, CString& handedOver) {
  const DraftFileEntry* entry = nullptr;
  bool draftCopy = false;
  // A hit needs both a true result and a non-null entry, since entry is read next.
  if (!FindWIPFileEntry(address, entry, &draftCopy) || !entry)
    return former_.FindWorkInProgressAddress(address, handedOver);
  handedOver = draftCopy ? entry->fileUrlDeployed : entry->filenameWip;
  return true;
}

CString ReviewSiteWorkflowSettings::WorkInProgressFolder(const CSiteInfo& site) {
  const CString folder = SiteWIPFolder(site.GetRootURL());
  return folder.IsEmpty() ? former_.WorkInProgressFolder(site) : folder;
}

bool ReviewSiteWorkflowSettings::HandedOverForReview(const CSiteInfo& site, const CString& address) {
  const DraftFileEntry* entry = nullptr;
  bool draftCopy = false;
  // Without a message manager the metadata is not searched, and a match on the published address
  // is not enough: only draftCopy being true settles it here, otherwise former_ decides.
  QVMessageManager* manager = SiteMessageManagerOf(const_cast<CSiteInfo&>(site));
  if (manager && FindWIPFileEntry(address, entry, &draftCopy, manager) && draftCopy) return true;
  return former_.HandedOverForReview(site, address);
}
