// The server folders remote path guessing tries for one candidate folder
// name, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"

// start: the server's login folder; webPath: the path of the site's web
// address, whose leading "/~user" segment is left out unless the site
// speaks WebDAV. Two addresses under a login folder of "/", else four.
std::vector<QVVerIR::URI> RemotePathCandidateAddresses(const QVVerIR::URI& start, std::string webPath,
                                                       const CString& candidate, int accessType);
