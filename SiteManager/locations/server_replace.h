// Putting a new version of a file on a server so that a transfer or a
// server cut off at any step never costs the live file: the new content
// goes to a ".new" name, then takes the live name in one step where the
// protocol can, else the live file moves aside (".aside") while the new
// one is renamed in, and is put back when that fails.
#pragma once

#include <iosfwd>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"

// Raises the library failure of the step that failed, after the clean-up
// the server still allows. A name ending in ".new" is written directly.
void ReplaceOnServer(QVVerIR::NetChannel& channel, std::istream& in, const QVVerIR::URI& target,
                     const CString& progressText);

// The names beside target that a replace uses.
QVVerIR::URI NewNameOf(const QVVerIR::URI& target);
QVVerIR::URI AsideNameOf(const QVVerIR::URI& target);
