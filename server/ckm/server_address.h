// The two forms of a publishing server's address: the key manager's
// service address the client calls, and the short "connect:" link the user
// sees, types and finds in pages, which leaves out the defaults (https,
// port 8900, the path "/quillory/ckm").
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"

// A text that is not a "connect:" link (any case) is left as it is.
void ConnectLinkToServiceAddress(CString& text);
void ServiceAddressToConnectLink(CString& text);

// The address with its host name replaced by the resolved IP address;
// false (address parsed, unresolved) when the name does not resolve.
bool ResolveServerAddress(const CString& address, QVVerIR::URI& resolved);
