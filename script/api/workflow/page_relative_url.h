// Addresses chosen for the active page written relative to it: only when
// the page and the address belong to the site that serves the page, so a
// link never points across sites by a relative path.
#pragma once

#include "platform/base/strings/cstring.h"

// The chosen address relative to the page of the active document window;
// unchanged without an active page, without its site, when either lies
// outside that site, or when no relative form exists.
CString MakeURLRelativeToPage(const CString& chosen);

// The address relative to the page's folder, climbing with "../" where it
// must; unchanged when scheme or server differ.
CString RelativeToPage(const CString& address, const CString& pageURL);
