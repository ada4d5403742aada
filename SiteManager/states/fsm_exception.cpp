/*
 * Looks the message text up while the failure is constructed, so it is already localized at the
 * throw and catchers need no string table.
 */
#include "SiteManager/states/fsm_exception.h"

#include "foundation/strings/string_tables.h"

FSMException::FSMException(int code, const CString& url, const CString& detail, const char16_t* messageKey,
                           CSiteInfo* site, const CString& ownerName, const CString& ownerEmail, int value)
    : code(code), url(url), detail(detail), site(site), ownerName(ownerName), ownerEmail(ownerEmail), value(value) {
  if (messageKey && *messageKey) GetLocalizedString(message, messageKey);
}
