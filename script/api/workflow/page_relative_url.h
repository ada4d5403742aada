// An address written relative to the page that links to it, as far as the
// workflow natives need it: an address in the page's folder or below it
// loses the folder; any other address stays as it is.
#pragma once

#include "platform/base/strings/cstring.h"

CString MakeURLRelativeToPage(const CString& address, const CString& pageURL);
