// The presenter of message boxes (see platform/win/system/message_box.h), which
// the dialog manager installs.
#pragma once

#include "platform/win/system/message_box.h"

namespace pl {
int ShowMessageBoxDialog(const MessageBoxRequest& request);
}  // namespace pl
