// The connection test's upload: a stream written to a server address
// through the channel's own stream writing; the outcome comes through the
// callback.
#pragma once

#include <istream>

#include "platform/net/verir/net_channel.h"

void PutStreamOnChannel(QVVerIR::NetChannel& channel, std::istream& source, const QVVerIR::URI& destination,
                        QVVerIR::NetCallback* callback, int flags);
