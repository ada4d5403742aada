// What a thread takes off its queue, for a layer above that follows it: the
// window layer answers the key state of the input being handled, and hands
// typed-ahead keys to the window that has the focus when they are taken.
#pragma once

#include "platform/base/threads/msgqueue.h"

namespace pl {

// Called on the queue's thread for each posted message a retrieval removes;
// it may change the message's window.
void SetQueueTakingFollower(void (*follower)(MSG& msg));

}  // namespace pl
