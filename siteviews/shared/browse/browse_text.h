// Text conversions and address pieces the remote file browser shares.
#pragma once

#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"

inline std::string BrowseUtf8(const CString& text) { return pl::ToUtf8(text.View()); }
inline CString BrowseText(const std::string& text) { return CString(pl::FromUtf8(text)); }

// Escapes a site-relative path for an address ("/" kept; "#", "?", "%" and
// blanks escaped).
CString EscapeBrowsePath(const CString& path);

// A listed name the browser may show and put into addresses: not empty, not
// "." or "..", and free of "/", "\" and NUL.
bool IsBrowsableName(const CString& name);

// A name the user typed for a file or folder to make: a browsable name
// without control characters.
bool IsAcceptableNewName(const CString& name);

// The path of an address from the first "/" after its "//" ("/" when there
// is none after it); empty without "//".
void GetAddressPath(const CString& address, CString& path);

// The folder beginning and ending with "/" ("/" for an empty one).
CString AsBrowseFolder(const CString& folder);
