#include "shell/program/wiring/messaging_wiring.h"

#include "workflow/messaging/message_store.h"

void WireMessaging() { InstallMessageStore(); }

void UnwireMessaging() { RemoveMessageStore(); }
