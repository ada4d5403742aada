/*
 * Ties an idle handler's registration to the object's lifetime through handle_.
 */
#include "script/idle_recipient.h"

#include "script/script_host.h"

IdleRecipient::IdleRecipient() { host::AddIdleHandler(this, kPriority, handle_); }

IdleRecipient::~IdleRecipient() { host::RemoveIdleHandler(handle_); }
