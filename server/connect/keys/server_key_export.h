// Handing out a publishing server's key: written beside the site's drafts,
// saved where the administrator chooses, or mailed to the site's users.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CWnd;
struct ConnectionKeyRecipient;

// The service address of the server that manages the site, as the server
// list keeps it; empty when no listed server manages it.
CString PublishingServerAddress(const CSiteInfo& site);
// Writes the site's server key to wantedPath, or with an empty one into
// the site's local folder under the key's name; answers the path used. A
// file that cannot be written leaves the path answered all the same.
CString WriteServerKeyFile(const CString& wantedPath, const CSiteInfo& site);
// Asks where (the name without the role) and writes the key there; false
// when cancelled or not written (reported).
bool SaveServerKey(const CSiteInfo& site, CWnd* owner);
// Mails the server key to the recipients flagged as users; false (the
// user told) when no mail program took it.
bool SendServerKeyMail(const CSiteInfo& site, const std::vector<ConnectionKeyRecipient>& recipients);
