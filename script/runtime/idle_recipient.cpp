/*
 * Registers the object for idle calls when it is built and removes it by the same handle when it
 * is destroyed.
 */
#include "script/runtime/idle_recipient.h"

#include "script/runtime/script_host.h"

IdleRecipient::IdleRecipient() { host::AddIdleHandler(this, kPriority, handle_); }

IdleRecipient::~IdleRecipient() { host::RemoveIdleHandler(handle_); }
