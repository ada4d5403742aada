// Threads with Win32's interface: CreateThread returns a waitable handle that
// becomes signalled when the thread ends, and every thread has a DWORD id.
#pragma once

#include "platform/base/threads/handles.h"

#ifndef WINAPI
#define WINAPI
#define CALLBACK
#endif

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID lpThreadParameter);

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

// Starting suspended is not supported (ERROR_NOT_SUPPORTED). A thread
// routine must not let an exception escape.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, size_t dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId);
// STILL_ACTIVE while the thread runs, then its routine's result.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// Unique in the process for its lifetime; never 0.
DWORD GetCurrentThreadId();

namespace pl {

// Per-thread clean-up of the layer's thread state (owned mutexes, message
// queues), run in each ending thread: registered at static initialisation.
void AddThreadExitHandler(void (*handler)());

}  // namespace pl
