// The fontconfig setup the driver finds fonts with: the project's file
// ($QUILLORY_FONTCONFIG_FILE, else the one the program ships), which binds
// the faces documents name to the pinned fonts. Made once per process.
#pragma once

#include <fontconfig/fontconfig.h>

FcConfig* DriverFontConfig();
