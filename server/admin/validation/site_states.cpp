/*
 * Puts a site into a connection state together with the localized text of the reason.
 */
#include "server/admin/validation/site_states.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"

void SetSiteState(CSiteInfo& site, int state, const char16_t* reasonKey) {
  CString reason;
  site.SetConnectionState(state, GetLocalizedString(reason, reasonKey));
}
