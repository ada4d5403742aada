// An SFTP folder listing as libcurl gives it: one text line per entry,
// the server's long form or the bare names. A name holding a line break
// splits into lines that read as entries of their own, so the long form
// is read against the names of the same folder: a line the same in both is
// a piece of the name before it, and that entry is dropped with it, as are
// names with control characters: no such name can be shown or asked for
// safely.
#pragma once

#include <string>
#include <vector>

#include "platform/net/verir/ftp_listing.h"

namespace QVVerIR {

std::vector<FtpListLine> ParseSftpListing(const std::string& longForm, const std::string& names);

}  // namespace QVVerIR
