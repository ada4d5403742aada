// Waits that must keep windows alive dispatch what is queued for them.
#pragma once

// Dispatches every message waiting for the calling thread. A WM_QUIT is
// put back for the loop that is to end on it, and the answer is false.
bool DispatchWaitingMessages();
