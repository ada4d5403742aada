// Splitting an internet URL into the parts a connection and a request are
// opened with.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/net/wininet.h"

// "scheme://[user[:password]@]server[:port][/object]": TRUE for an http or
// https URL with a server and a valid port (the scheme's default port when
// none is given); the object is the path with its query, "/" when empty,
// and never holds the fragment. Any other text gives FALSE with the service
// type AFX_INET_SERVICE_UNK.
BOOL AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject, INTERNET_PORT& nPort);
