/*
 * Keeps one entry per draft on its way from sent to published or cancelled. AddSentItem builds an
 * open entry from the draft's metadata, and AddPublishedItem replaces it with a closed one that
 * carries no metadata address. NotifyPublished records the user's own notice directly and sends
 * the others, while Synchronise turns notices found in the mailbox into closed entries. Purge
 * removes closed entries by age and leaves open ones alone. The entries live in one vector, so a
 * pointer from FindItem holds only until the next insertion or removal.
 */
#include "workflow/messaging/sent_published_list.h"

#include <algorithm>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/site_messaging.h"

namespace {

constexpr int kSecondsPerDay = 86400;

bool IsOpen(const SentPublishedItem& item) {
  return item.state == SentItemState::pending || item.state == SentItemState::work_in_progress;
}

bool IsClosed(const SentPublishedItem& item) { return !IsOpen(item); }

bool SameResource(const CString& a, const CString& b) {
  constexpr int kSameItem = 2;
  return QVVerIR::URI(pl::ToUtf8(a)).GetRelation(QVVerIR::URI(pl::ToUtf8(b)), true) == kSameItem;
}

}  // namespace

// Sorting reorders the stored entries themselves, so later unsorted calls see the new order too.
// Entries go by the numeric value of their state, pending first and cancelled last, and by newest
// date within a state.
const std::vector<SentPublishedItem>& SentPublishedItemsList::GetList(bool sort) {
  if (sort) {
    std::sort(items_.begin(), items_.end(), [](const SentPublishedItem& a, const SentPublishedItem& b) {
      if (a.state != b.state) return a.state < b.state;
      return a.date > b.date;
    });
  }
  return items_;
}

SentPublishedItem* SentPublishedItemsList::FindItem(const CString& metaAddress, const CString& pageAddress) {
  // Without metadata in the store for the page there is no match, even if the list still holds an
  // entry for it.
  if (!FindWIPMetaDataForFile(pageAddress)) return nullptr;
  for (SentPublishedItem& item : items_) {
    if (IsOpen(item) && !item.wipMetaAddress.IsEmpty() && item.wipMetaAddress.CompareNoCase(metaAddress) == 0 &&
        SameResource(item.url, pageAddress))
      return &item;
  }
  return nullptr;
}

void SentPublishedItemsList::RemoveItem(const SentPublishedItem* item) {
  if (!item) return;
  // The index comes from pointer arithmetic, so the item must point into items_ and not be a copy.
  // Null is accepted above, which lets callers pass FindItem's result straight in.
  items_.erase(items_.begin() + (item - items_.data()));
}

void SentPublishedItemsList::AddSentItem(const CString& address, const CString& title, bool save) {
  bool draftCopy = false;
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(address, &draftCopy);
  CSiteInfo* site = SiteServing(address);
  if (!site) return;
  if (!metaData) {
    // With no draft to refer to, the metadata address stays empty. Neither FindItem nor the
    // clean-up in Synchronise will then touch this entry.
    items_.push_back({SentItemState::work_in_progress, address, title, CString(), site->m_FullName,
                      site->m_EmailAddress, CString(), CString(), std::time(nullptr), true});
  } else {
    if (draftCopy) return;
    // The draft's earlier open entry goes first, so that sending a new version replaces it and
    // does not add a second one.
    RemoveItem(FindItem(metaData->GetPath(), metaData->GetPrimaryFileLocation(true)));
    const DraftVersion& current = *metaData->CurrentVersion();
    SentPublishedItem item;
    item.url = address;
    item.title = metaData->GetPrimaryFileTitle();
    item.wipMetaAddress = metaData->GetPath();
    item.fullName = site->GetSiteUserName(current.sender);
    item.eMail = current.sender;
    // A version sent to nobody leaves the recipient empty.
    if (!current.recipients.empty()) {
      item.recipientEMail = *current.recipients.begin();
      item.recipientFullName = site->GetSiteUserName(item.recipientEMail);
    }
    item.date = current.timeSent;
    // The entry counts as viewed when the user is the sender or the recipient named in the
    // metadata itself.
    item.wasViewed = metaData->sender.CompareNoCase(site->m_EmailAddress) == 0 ||
                     metaData->recipient.CompareNoCase(site->m_EmailAddress) == 0;
    items_.push_back(item);
  }
  // Synchronise passes false here, because it saves once at its own end.
  if (save) Save();
}

void SentPublishedItemsList::AddPublishedItem(const QVMessageQLNotifyPublish& notice) {
  // FindItem matches open entries only, so earlier published or cancelled entries of the same page
  // stay as history.
  RemoveItem(FindItem(notice.wipAddress, notice.url));
  CSiteInfo* site = SiteServing(notice.url);
  if (!site) return;
  items_.push_back({notice.isCancel ? SentItemState::canceled_WIP : SentItemState::published_WIP, notice.url,
                    notice.pageTitle, CString(), notice.publisherFullName, notice.publisherEMail, CString(), CString(),
                    notice.publishDate, notice.publisherEMail.CompareNoCase(site->m_EmailAddress) == 0});
  Save();
}

bool SentPublishedItemsList::NotifyPublished(const CString& address, bool isCancel) {
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(address);
  CSiteInfo* site = SiteServing(address);
  QVMessageManager* manager = site ? SiteMessageManagerOf(*site) : nullptr;
  std::unique_ptr<QVMessagingIO> io = site ? OpenSiteMessaging(*site, false) : nullptr;
  if (!metaData || !manager || !io) return false;
  // The set gives one notice to a person who appears in several versions, as sender or as
  // recipient.
  std::set<CString> people;
  for (const DraftVersion& version : metaData->versions) {
    people.insert(version.sender);
    people.insert(version.recipients.begin(), version.recipients.end());
  }
  DraftFileEntry primary;
  if (metaData->CurrentVersion()) QVMessageQLWIPMetaData::FindPrimaryFile(*metaData->CurrentVersion(), primary);
  // The metadata belongs to the store's cache, which sending may change.
  const CString wipAddress = metaData->GetPath();
  const CString userId = site->m_EmailAddress;
  QVProgress progress(0, static_cast<int>(people.size()), CString(),
                      CString(LookupLocalizedString(u"czWorkflow/progress/notify user/title")), 3);
  bool allSent = true;
  for (const CString& person : people) {
    CString step;
    FormatLocalizedString(step, u"czWorkflow/progress/notify user/msg", site->GetSiteUserName(person));
    progress.SetText(step, true);
    QVMessageQLNotifyPublish notice(userId, person, primary.title, site->m_FullName, userId, std::time(nullptr),
                                    primary.fileUrlDeployed, wipAddress, isCancel);
    // The user needs no message to himself; his notice goes straight into the list. A failed send
    // to one person is remembered, and the loop goes on to the rest.
    if (person.CompareNoCase(userId) == 0)
      AddPublishedItem(notice);
    else if (manager->SendToUser(notice, person, *io, false) != kMessageDone)
      allSent = false;
    progress.Step(true);
  }
  return allSent;
}

bool SentPublishedItemsList::BelongsToSite(const SentPublishedItem& item, const CSiteInfo* site) {
  return site && SiteServing(item.url) == site;
}

void SentPublishedItemsList::Synchronise(CSiteInfo& site, const std::set<CString>& messageKeys, bool serverConfirmed) {
  QVMessageManager* manager = SiteMessageManagerOf(site);
  if (!manager) return;
  // Paths are gathered and the notices deleted after the loop, when the list has already taken
  // them in. If the site cannot be opened, the entries are kept and the notices stay where they
  // are.
  std::vector<CString> handledNotices;
  for (const CString& key : messageKeys) {
    QVMessage* message = manager->FindMessage(key);
    if (const auto* metaData = dynamic_cast<const QVMessageQLWIPMetaData*>(message)) {
      AddSentItem(metaData->GetPrimaryFileLocation(true), metaData->GetPrimaryFileTitle(), false);
    } else if (const auto* notice = dynamic_cast<const QVMessageQLNotifyPublish*>(message)) {
      // A notice in the user's mailbox addressed to someone else is a
      // forgery.
      if (notice->recipient.CompareNoCase(site.m_EmailAddress) != 0) continue;
      handledNotices.push_back(notice->GetPath());
      AddPublishedItem(*notice);
    }
  }
  if (std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(site, false)) {
    for (const CString& path : handledNotices) {
      CString folder, id;
      SplitMessagePath(path, folder, id);
      manager->Delete(folder, id, *io);
    }
  }
  // Addresses are collected first and the entries erased by address afterwards. One pending entry
  // for w.qsi thus removes each open entry for w.qsi, while a closed entry with that address
  // stays.
  std::set<CString> dropped;
  for (const SentPublishedItem& item : items_) {
    if (item.wipMetaAddress.IsEmpty() || !BelongsToSite(item, &site)) continue;
    if (item.state == SentItemState::pending ||
        (serverConfirmed && !dynamic_cast<QVMessageQLWIPMetaData*>(manager->FindMessage(item.wipMetaAddress))))
      dropped.insert(item.wipMetaAddress);
  }
  std::erase_if(items_, [&](const SentPublishedItem& item) {
    return IsOpen(item) && !item.wipMetaAddress.IsEmpty() && dropped.count(item.wipMetaAddress) != 0;
  });
  Save();
}

void SentPublishedItemsList::CollectDraftAddresses(const CString& siteAddress, std::set<CString>& out) {
  // Cleared before the site lookup, so an address without a site gives an empty set and not the
  // caller's old contents.
  out.clear();
  const CSiteInfo* site = SiteServing(siteAddress);
  if (!site) return;
  for (const SentPublishedItem& item : items_)
    if (IsOpen(item) && !item.wipMetaAddress.IsEmpty() && BelongsToSite(item, site)) out.insert(item.wipMetaAddress);
}

void SentPublishedItemsList::Purge(int days) {
  // Widening days before the multiplication avoids overflow: with a 32-bit int, 24856 days would
  // already exceed the range. With 0 days the limit is the present second, and since the
  // comparison includes it, closed entries dated up to now go.
  const std::time_t cutOff = std::time(nullptr) - static_cast<std::time_t>(days) * kSecondsPerDay;
  std::erase_if(items_, [&](const SentPublishedItem& item) { return IsClosed(item) && item.date <= cutOff; });
  Save();
}
