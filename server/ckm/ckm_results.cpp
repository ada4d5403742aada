/*
 * Starts a change from a site user, converting texts to UTF-8; the user's own role is not copied.
 */
#include "server/ckm/ckm_results.h"

#include "platform/base/strings/utf.h"

ASUserChange::ASUserChange(const ASSiteUser& user) : isUser(user.isUser), email(pl::ToUtf8(user.email.View())) {}

ASUserChange::ASUserChange(const ASSiteUser& user, const CString& role) : ASUserChange(user) { SetRole(role); }

void ASUserChange::SetRole(const CString& text) { role = pl::ToUtf8(text.View()); }
