// The document printer's device modes made without a user interface.
#pragma once

#include "platform/gdi/print/winddiui.h"

// DocumentProperties without a prompt: sets the size needed; with a mode and
// an output copies the application's block of ours, else the default, in.
LONG DocumentPropertiesWithoutUI(DOCUMENTPROPERTYHEADER& header);
// DrvConvertDevMode: only the driver's default block is served.
BOOL ConvertDevMode(DEVMODEW* output, LONG* size, DWORD mode);
