// What the document printer can do, as DeviceCapabilities asks it.
#pragma once

#include "platform/gdi/print/winddiui.h"

// The answer to one capability; -1 for an unknown one or a failure. Without
// a block the printer's default block for the device name is asked.
DWORD AnswerDeviceCapability(HANDLE printer, const char16_t* deviceName, WORD capability, void* output,
                             const DEVMODEW* devMode);
