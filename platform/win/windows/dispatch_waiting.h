// Waits that must keep windows alive dispatch what is queued for them.
#pragma once

// Dispatches every message waiting for the calling thread's windows. A
// message posted to the thread itself is put back for the thread's loop,
// and so is a WM_QUIT for the loop that is to end on it; the answer is
// then false.
bool DispatchWaitingMessages();
