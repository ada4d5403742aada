/*
 * Runs one site's synchronisation in a fixed order: refresh the watched folders, read the draft
 * metadata, pass the changes to the sent list, delete stale notices and count the new ones.
 * SynchroniseMessages does this work on a given store, and the functions after it supply the
 * site's manager and access object, a progress display, or a loop over the sites. Deletions wait
 * for a run in which both reads succeeded, since an incomplete store would make valid notices look
 * stale.
 */
#include "workflow/messaging/site_message_sync.h"

#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/net_perf_log_action.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/genuine_notice.h"
#include "workflow/messaging/mailbox_cache.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/sent_published_list.h"
#include "workflow/messaging/site_messaging.h"

namespace {

constexpr int kUsualProgressDelay = 3;

// Ties the program's one sent list to a single site for the length of a run. It holds only a
// reference, so the site must outlive it.
class SiteSentList final : public SentListLink {
 public:
  explicit SiteSentList(CSiteInfo& site) : site_(site) {}
  void CollectDraftAddresses(MessageKeys& out) override {
    GetSentPublishedItemsList().CollectDraftAddresses(site_.GetRootURL(), out);
  }
  void Synchronise(const MessageKeys& changedKeys, bool serverConfirmed) override {
    GetSentPublishedItemsList().Synchronise(site_, changedKeys, serverConfirmed);
  }

 private:
  CSiteInfo& site_;
};

// The metadata addresses to read: of the cached notices, of the open sent
// items, and of the cached metadata.
MessageKeys MetadataToRead(QVMessageManager& manager, SentListLink* sentList) {
  MessageKeys wanted;
  std::vector<QVMessageQLNotifyWIP*> notices;
  CollectDraftNotifications(manager, notices);
  for (const QVMessageQLNotifyWIP* notice : notices) wanted.insert(notice->wipAddress);
  if (sentList) {
    // A set of its own is needed because the sent list empties the set it is given, which would
    // lose the notices' addresses.
    MessageKeys sent;
    sentList->CollectDraftAddresses(sent);
    wanted.insert(sent.begin(), sent.end());
  }
  MessageKeys cached;
  CollectWIPMetaDataKeys(manager, cached);
  wanted.insert(cached.begin(), cached.end());
  // Filtering after the merge puts the keys of all three sources through the same check.
  std::erase_if(wanted, [&](const CString& key) { return !IsDraftMetadataKey(manager, key); });
  return wanted;
}

// Null both when the store lacks the address and when the message found there is of another kind.
QVMessageQLWIPMetaData* MetadataOf(QVMessageManager& manager, const QVMessageQLNotifyWIP& notice) {
  return dynamic_cast<QVMessageQLWIPMetaData*>(manager.FindMessage(notice.wipAddress));
}

// Notices whose draft is gone or was rewritten since.
MessageKeys StaleNotices(QVMessageManager& manager) {
  MessageKeys stale;
  std::vector<QVMessageQLNotifyWIP*> notices;
  CollectDraftNotifications(manager, notices);
  for (const QVMessageQLNotifyWIP* notice : notices) {
    const QVMessageQLWIPMetaData* metaData = MetadataOf(manager, *notice);
    // Any difference in the count makes a notice stale: one written for count 3 no longer fits
    // metadata that stands at 4.
    if (!metaData || metaData->writeCount != notice->wipWriteCount) stale.insert(notice->GetPath());
  }
  return stale;
}

}  // namespace

bool SynchroniseMessages(QVMessageManager& manager, QVMessagingIO& io, const CString& userId, SentListLink* sentList,
                         MessageKeys& changedKeys, bool keep, int& newCount) {
  QVMessagingMailboxCache scope;
  int changedCount = 0;
  MessageKeys fetched, changed;
  const int refreshed = manager.Refresh(changedCount, fetched, changed, false, io);
  if (refreshed == kMessageCancelled) return false;
  MessageKeys added, rewritten, removed;
  // The refresh has to come first, because the addresses to read are taken from the notices now in
  // the store.
  const int read = manager.SyncMessages(MetadataToRead(manager, sentList), io, added, rewritten, removed);
  if (read == kMessageCancelled) return false;
  // Only a store the server just confirmed tells that metadata is gone.
  const bool confirmed = refreshed == kMessageDone && read == kMessageDone;
  // Done only after both reads, so a cancelled run leaves the caller's keys, the count and the
  // sent list as they were.
  if (!keep) changedKeys.clear();
  for (const MessageKeys* keys : {&fetched, &changed, &added, &rewritten})
    changedKeys.insert(keys->begin(), keys->end());
  // Removal comes last, so an address also leaves the set when an earlier call with keep had put
  // it there.
  for (const CString& key : removed) changedKeys.erase(key);
  if (sentList) sentList->Synchronise(changedKeys, confirmed);

  // Worked out even for an unconfirmed run: the notices are not deleted then, but the count below
  // still leaves them out.
  const MessageKeys stale = StaleNotices(manager);
  if (confirmed) {
    for (const CString& path : stale) {
      CString folder, id;
      SplitMessagePath(path, folder, id);
      manager.Delete(folder, id, io);
    }
  }
  for (const CString& key : fetched) {
    if (stale.count(key)) continue;
    const auto* notice = dynamic_cast<const QVMessageQLNotifyWIP*>(manager.FindMessage(key));
    // Other kinds of message and the user's own notices do not count as new.
    if (!notice || notice->sender.CompareNoCase(userId) == 0) continue;
    const QVMessageQLWIPMetaData* metaData = MetadataOf(manager, *notice);
    if (metaData && IsGenuineNotice(*notice, *metaData, userId)) ++newCount;
  }
  // Stale notices count as a change only if they were deleted; otherwise each unconfirmed run
  // would report the same ones again. With keep, keys from an earlier call also make the result
  // true.
  return (confirmed && !stale.empty()) || changedCount != 0 || !changedKeys.empty();
}

bool SynchroniseSiteMessages(QVMessageManager* manager, CSiteInfo* site, MessageKeys& changedKeys, bool keep,
                             bool administratorMode, int& newCount) {
  QVMessagingMailboxCache scope;
  // The early returns here leave changedKeys untouched, even without keep.
  if (!site) return false;
  site->GetAdminSettings();
  if (!manager) manager = SiteMessageManagerOf(*site);
  if (!manager) return false;
  std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*site, administratorMode);
  if (!io) return false;
  CZNetPerfLogAction timing("sync site/" + pl::ToUtf8(site->m_SiteName), pl::ToUtf8(site->GetRootURL()), true);
  SiteSentList sentList(*site);
  return SynchroniseMessages(*manager, *io, site->m_EmailAddress, &sentList, changedKeys, keep, newCount);
}

bool SynchroniseSiteMessagesWithProgress(CSiteInfo* site, MessageKeys& changedKeys, bool keep, bool administratorMode,
                                         int& newCount, QVMessageManager* manager, int progressKind) {
  const CString text(LookupLocalizedString(u"messaging/synchronizing"));
  QVProgress progress(0, 1, text, text, progressKind == -1 ? kUsualProgressDelay : progressKind);
  const bool result = SynchroniseSiteMessages(manager, site, changedKeys, keep, administratorMode, newCount);
  progress.Step(true);
  return result;
}

bool SynchroniseAllSites(MessageKeys& changedKeys, int& newCount) {
  // Emptied once here; the calls below pass keep as true, so the keys of the sites add up.
  changedKeys.clear();
  QVProgress silent;
  silent.SetSilent(true);
  const CSites& sites = CSites::Get();
  const CString text(LookupLocalizedString(u"messaging/synchronizing"));
  // Shown at once: the site names tell the user which server is slow.
  QVProgress progress(0, sites.GetCount(), text, text, 0);
  bool result = false;
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    progress.SetText(site->m_SiteName, true);
    if (site->GetConnectionState() == kSiteEnabled) {
      // The call stands on its own line because joining it to result with a logical or would skip
      // the remaining sites after the first change.
      const bool changedHere = SynchroniseSiteMessages(nullptr, site, changedKeys, true, false, newCount);
      // Cancelling gives false even if earlier sites changed, but their keys and counts stay with
      // the caller.
      if (progress.IsCancelled()) return false;
      result = result || changedHere;
    }
    progress.Step(true);
  }
  return result;
}
