/*
 * Create builds a site's own message manager over its draft metadata folder, or gives null when a
 * part it needs is missing. MakeWorkflowConsoleRow then flattens one draft of that store into a
 * row of plain values and ready-made texts, and SortWorkflowConsoleRows orders the finished rows
 * without going back to the messages. A row keeps only a raw pointer to its
 * GlobalWorkflowSiteData, so that object must outlive the rows made with it.
 */
#include "workflow/messaging/ui/workflow_console_rows.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_neighbours.h"
#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/site_messaging.h"

namespace {

constexpr char16_t kConsoleMessagingFolder[] = u"_qv/ql3beta/messaging/";
constexpr char16_t kConsoleMetaDataFolder[] = u"_qv/ql3beta/WIPMetaData/";

bool ConsoleTextBefore(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

}  // namespace

std::unique_ptr<GlobalWorkflowSiteData> GlobalWorkflowSiteData::Create(CSiteInfo* site, int siteIndex) {
  if (!site) return nullptr;
  auto data = std::make_unique<GlobalWorkflowSiteData>();
  data->site = site;
  data->siteIndex = siteIndex;
  SiteSharedSettings* settings = site->GetAdminSettings();
  std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*site, false);
  MessageStore* store = GetMessageStore();
  if (!site->GetMessageManager(false) || !settings || !io || !store) return nullptr;
  std::unique_ptr<SiteMessageManager> made =
      store->CreateManager(CString(kConsoleMessagingFolder), CString(kConsoleMetaDataFolder),
                           settings->GetGuardPageName(), !site->m_RemoteAccess.m_UseDefaultPermissions);
  // made keeps ownership until the cast has succeeded, so a manager of another kind is freed on
  // the early return. After release() nothing may fail before reset() takes the pointer.
  auto* manager = dynamic_cast<QVMessageManager*>(made.get());
  if (!manager) return nullptr;
  made.release();
  data->manager.reset(manager);
  data->manager->DetectNamingScheme(*io);
  data->manager->AddFolder(data->manager->GetWIPRoot());
  return data;
}

WorkflowConsoleRow MakeWorkflowConsoleRow(const QVMessageQLWIPMetaData& message, GlobalWorkflowSiteData* siteData,
                                          int siteIndex, const CString& siteName, const WorkflowStateTexts& texts,
                                          const std::function<CString(const CString&)>& displayName) {
  WorkflowConsoleRow row;
  row.siteData = siteData;
  row.messageAddress = message.GetPath();
  row.siteIndex = siteIndex;
  row.siteLabel.Format(u"%d - %s", siteIndex, siteName.GetString());
  row.title = message.GetPrimaryFileTitle();
  row.state = message.state;
  if (message.state == static_cast<int>(DraftState::edit)) {
    row.stateText = texts.edit;
    row.ownerId = message.recipient;
    row.ownerName = displayName(message.recipient);
  } else if (message.state == static_cast<int>(DraftState::in_transit)) {
    // Without recipients neither branch below runs, and the state and owner texts stay empty. One
    // recipient gives both owner id and name. Several leave ownerId empty and join the names in
    // set order, each followed by "; ", the last one too.
    const std::set<CString> recipients = message.GetLastRecipients();
    if (recipients.size() == 1) {
      row.stateText = texts.inTransit;
      row.ownerId = *recipients.begin();
      row.ownerName = displayName(row.ownerId);
    } else if (recipients.size() > 1) {
      row.stateText = texts.inTransit;
      row.ownerName = texts.multipleRecipients + u" ";
      for (const CString& recipient : recipients) row.ownerName += displayName(recipient) + u"; ";
    }
  } else {
    row.stateText = row.ownerName = row.ownerId = texts.unknown;
  }
  row.lastAccess = message.GetLastTimeSent();
  row.lastAccessText = FormatShortDateTime(row.lastAccess);
  row.deployedURL = message.GetPrimaryFileLocation(true);
  row.draftURL = message.GetPrimaryFileLocation(false);
  return row;
}

void SortWorkflowConsoleRows(std::vector<WorkflowConsoleRow>& rows, int sortColumn) {
  auto by = [&](auto field) {
    // The comparison must stay strict, as std::sort requires. The sort is not stable, so rows with
    // equal text may change places from one call to the next.
    std::sort(rows.begin(), rows.end(), [&](const WorkflowConsoleRow& a, const WorkflowConsoleRow& b) {
      return ConsoleTextBefore(a.*field, b.*field);
    });
  };
  switch (sortColumn) {
    case 0: by(&WorkflowConsoleRow::title); break;
    case 1: by(&WorkflowConsoleRow::stateText); break;
    case 2: by(&WorkflowConsoleRow::ownerName); break;
    case 3:
      // The greater time counts as smaller here, which puts the newest first: 10, 5, 20 becomes
      // 20, 10, 5.
      std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.lastAccess > b.lastAccess; });
      break;
    case 4:
      std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.siteIndex < b.siteIndex; });
      break;
    default: by(&WorkflowConsoleRow::deployedURL); break;
  }
}
