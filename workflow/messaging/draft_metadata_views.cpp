/*
 * Builds the status panes' plain views from draft metadata messages, for one address or for the
 * drafts of all sites that have a message store. Both lookups copy through ViewOfDraftMetadata and
 * hand out pointers into the object itself: FindForFile into found_, AllMessages into all_. The
 * two do not disturb each other, but a second successful FindForFile overwrites the view the first
 * one returned.
 */
#include "workflow/messaging/draft_metadata_views.h"

#include "SiteFTP/definitions/site_list.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/site_messaging.h"

namespace {

DraftMetadataView ViewOfDraftMetadata(const QVMessageQLWIPMetaData& metaData) {
  DraftMetadataView view;
  view.state = metaData.state;
  view.recipientId = metaData.recipient;
  for (const DraftVersion& version : metaData.versions) {
    DraftVersionView& shown = view.versions.emplace_back();
    shown.senderId = version.sender;
    shown.recipientIds.assign(version.recipients.begin(), version.recipients.end());
    shown.sent = version.timeSent;
    shown.comment = version.comment;
    for (const DraftFileEntry& file : version.fileList)
      shown.files.push_back({file.filenameWip, file.fileUrlDeployed, file.title, file.fileIsPrimary});
  }
  return view;
}

}  // namespace

const DraftMetadataView* StoredDraftMetadataSource::FindForFile(const CString& pageAddress) {
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(pageAddress);
  if (!metaData) return nullptr;
  found_ = ViewOfDraftMetadata(*metaData);
  return &found_;
}

std::vector<const DraftMetadataView*> StoredDraftMetadataSource::AllMessages() {
  all_.clear();
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    const QVMessageManager* manager = SiteMessageManagerOf(*sites.GetAt(i));
    if (!manager) continue;
    std::vector<QVMessageQLWIPMetaData*> found;
    CollectWIPMetaData(*manager, found);
    for (const QVMessageQLWIPMetaData* metaData : found) all_.push_back(ViewOfDraftMetadata(*metaData));
  }
  // Addresses are taken only once all_ is complete, because push_back may move the views while it
  // grows and would leave earlier pointers dangling.
  std::vector<const DraftMetadataView*> views;
  for (const DraftMetadataView& view : all_) views.push_back(&view);
  return views;
}

// Empty when no site serves the address, so a caller needs its own fallback text.
CString StoredDraftMetadataSource::UserDisplayName(const CString& pageAddress, const CString& userId) {
  CSiteInfo* site = SiteServing(pageAddress);
  return site ? site->GetSiteUserName(userId) : CString();
}
