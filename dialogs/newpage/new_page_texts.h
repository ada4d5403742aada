// The texts the new-page entries show.
#pragma once

#include "platform/base/strings/cstring.h"

CString NewPageText(const char16_t* key);
// How to reach whoever manages the site, as a mail link when an address is
// known.
CString ContactAdministratorText();
// That the role may not make this page, with how to ask for it.
CString CannotCreateText();
