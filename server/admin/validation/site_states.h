// The states in which validation leaves a site that may not be used, and
// the keys of the reasons shown for them where the site's state is shown.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

enum SiteValidationState : int {
  kSiteStateRemoteFolderMissing = 5,
  kSiteStateBadSettings = 8,
  kSiteStateSettingsTooNew = 9,
  kSiteStateSettingsTooOld = 10,
  kSiteStateRoleNotFound = 11,
  kSiteStateUnknownFailure = 12,
  kSiteStateNeedsPublishingServer = 16,
  kSiteStateRemovedFromSite = 18,
  kSiteStateMissingServerSettings = 19,
};

inline constexpr char16_t kReasonRemoteFolderMissing[] = u"action bar/site disabled/remote dir not found";
inline constexpr char16_t kReasonBadSettings[] = u"action bar/site disbled/bad hub";
inline constexpr char16_t kReasonSettingsTooNew[] = u"action bar/site disbled/hub too new";
inline constexpr char16_t kReasonSettingsTooOld[] = u"action bar/site disbled/hub too old";
inline constexpr char16_t kReasonRoleNotInKeySite[] = u"action bar/site disbled/invalid group connect file";
inline constexpr char16_t kReasonNoValidRole[] = u"action bar/site disbled/no valid group";
inline constexpr char16_t kReasonInvalidRole[] = u"action bar/site disbled/invalid group";
inline constexpr char16_t kReasonUnknown[] = u"action bar/site disbled/unknown reason";
inline constexpr char16_t kReasonNeedsPublishingServer[] = u"action bar/site disbled/needs ckm connection";
inline constexpr char16_t kReasonRemovedFromSite[] = u"QuilloristAdmin/Validation/Removed From Site";
inline constexpr char16_t kReasonMissingServerSettings[] = u"action bar/site disabled/missing hub for qhs site";

// The state with the text of the reason key.
void SetSiteState(CSiteInfo& site, int state, const char16_t* reasonKey);
