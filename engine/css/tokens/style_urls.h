// The url() references of a style text, found without building a sheet.
#pragma once

#include "platform/base/strings/cstring.h"

// Called with the offsets (in UTF-16 units of the text) of each address
// without "url(", blanks, quotes and ")", and the address as written; false
// stops the scan.
using StyleURLCallback = bool (*)(int start, int end, const CString& url, void* user);

// True when the scan reached the end of the text.
bool FindStyleURLs(const CString& text, StyleURLCallback callback, void* user);
