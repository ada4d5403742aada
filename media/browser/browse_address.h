// The addresses the page browser goes to: a typed address normalised as a
// URL (a path becomes a file URL, an address without a scheme an http one,
// a file URL of a folder ends with "/"), and where a fetched page or
// picture is kept so that the page's relative links find their files.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"

CString NormalizeBrowseAddress(const CString& address);
// mailto: and javascript: addresses are announced but not loaded.
bool IsMailOrScriptAddress(const CString& address);
// A relative path for the address's copy: host, then its path ("index.htm"
// for a folder), without query or fragment.
std::string CachePathOf(const CString& address);
// A link of the page at the address as an absolute address ("/"-rooted
// links against the address's host); the link itself when it has a scheme.
CString ResolveLink(const CString& address, const CString& link);
