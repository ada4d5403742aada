// What tests and the headless mode use to drive windows without a person.
#pragma once

#include "platform/base/system/windef.h"

// Processes the toolkit's pending events and dispatches every message
// waiting for the calling thread, until neither has any left (or limit
// rounds have passed). Answers the number of messages dispatched.
int PumpUntilIdle(int limit = 1000);

// Saves the window as it is drawn, children included, as a PNG file.
BOOL GrabWindowToPng(HWND hWnd, LPCTSTR path);
