// What a thread takes off its queue, for a layer above that follows it: the
// window layer answers the key state of the input being handled.
#pragma once

#include "platform/base/threads/msgqueue.h"

namespace pl {

// Called on the queue's thread for each posted message a retrieval removes.
void SetQueueTakingFollower(void (*follower)(const MSG& msg));

}  // namespace pl
