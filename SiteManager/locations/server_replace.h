// Putting a new version of a file on a server through the one replace of
// every server write (live_replace): a transfer or a server cut off at any
// step never costs the live file.
#pragma once

#include <iosfwd>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"

// Raises the library failure of the step that failed, after the clean-up
// the server still allows. A name ending in ".new" is written directly.
void ReplaceOnServer(QVVerIR::NetChannel& channel, std::istream& in, const QVVerIR::URI& target,
                     const CString& progressText);

// Takes target's uploaded ".new" twin in its place.
void MoveNewIntoPlaceOnServer(QVVerIR::NetChannel& channel, const QVVerIR::URI& target);

// Takes back a replace of target cut off between its renames, before the
// file is read or written; quiet. True when the old file came back.
bool MendCutReplaceOnServer(QVVerIR::NetChannel& channel, const QVVerIR::URI& target);
