// The workflow console's data: per administered site a message store of
// its own that watches only the site's draft metadata, and one row per
// draft with what the console's columns show and how they sort.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/message_manager.h"

class CSiteInfo;

class GlobalWorkflowSiteData {
 public:
  virtual ~GlobalWorkflowSiteData() = default;
  // Null for a null site, a site without its own store, shared settings or
  // access, or when the console's store cannot be made.
  static std::unique_ptr<GlobalWorkflowSiteData> Create(CSiteInfo* site, int siteIndex);

  std::unique_ptr<QVMessageManager> manager;
  CSiteInfo* site = nullptr;
  int siteIndex = -1;
};

struct WorkflowConsoleRow {
  GlobalWorkflowSiteData* siteData = nullptr;
  CString messageAddress;
  int siteIndex = -1;
  CString siteLabel;
  CString title;
  CString stateText;
  int state = 0;
  CString ownerName;
  CString ownerId;
  std::time_t lastAccess = 0;
  CString lastAccessText;
  CString deployedURL;
  CString draftURL;
};

// The state texts a row may show, and the owner text's start for several.
struct WorkflowStateTexts {
  CString inTransit;
  CString edit;
  CString unknown;
  CString multipleRecipients;
};

// displayName gives a user's name in the site's list, empty when unknown.
WorkflowConsoleRow MakeWorkflowConsoleRow(const QVMessageQLWIPMetaData& message, GlobalWorkflowSiteData* siteData,
                                          int siteIndex, const CString& siteName, const WorkflowStateTexts& texts,
                                          const std::function<CString(const CString&)>& displayName);

inline constexpr int kWorkflowSortByAddress = 5;
// Column 0 title, 1 state, 2 owner (any case, ascending), 3 last access
// (newest first), 4 site number, anything else the address (any case).
void SortWorkflowConsoleRows(std::vector<WorkflowConsoleRow>& rows, int sortColumn);
