// The lookups through which the rest of the program applies the current
// user's role: the role named by a site definition, found in that site's
// shared settings. Each answers null, or its stated value, when no page,
// site or role applies; none shows a message.
#pragma once

#include "platform/base/strings/cstring.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/group_settings.h"

class CSiteInfo;

// For the page of the active page window; remembered while the page, the
// site list and the site's settings stay the same.
CZGroupSettings* GetCurrentGroupSettings();
CZAdminSettings* GetActivePageAdminSettings();
// Null for an index outside the site list.
CZGroupSettings* GetSiteGroupSettings(int siteIndex);
CZAdminSettings* GetSiteAdminSettings(int siteIndex);
CZGroupSettings* GetGroupSettingsForSite(CSiteInfo* site);
CZAdminSettings* GetAdminSettingsOfSite(CSiteInfo* site);

// True when no role applies.
bool CurrentGroupAllowsMultipleSpaces();
bool CurrentGroupUsesCssForSingleLineParagraphs();

// Single-line paragraphs without CSS for the scope's life; the role's own
// value comes back at its end.
class SingleLineParagraphsCssOverride {
 public:
  SingleLineParagraphsCssOverride();
  ~SingleLineParagraphsCssOverride();
  SingleLineParagraphsCssOverride(const SingleLineParagraphsCssOverride&) = delete;
  SingleLineParagraphsCssOverride& operator=(const SingleLineParagraphsCssOverride&) = delete;

 private:
  bool applied_ = false;
  bool held_ = true;
};
