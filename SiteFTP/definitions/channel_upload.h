// The connection test's upload: a stream written to a server address
// through the channel's own stream writing; the outcome comes through the
// callback.
#pragma once

#include <istream>

#include "platform/net/verir/net_channel.h"

// Answers what the channel's write answers. The write answers nothing of
// its own and raises what fails before it starts, so a write the channel
// took answers 0; what happens to it afterwards the callback hears, and a
// failure raised at once passes to the caller unchanged.
int PutStreamOnChannel(QVVerIR::NetChannel& channel, std::istream& source, const QVVerIR::URI& destination,
                       QVVerIR::NetCallback* callback, int flag);
