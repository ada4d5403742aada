// The command processor call both QV and TLfile offer scripts: the command
// line runs through the shell, and the caller waits for it to end.
#pragma once

#include "script/extensions/qv_extension_api.h"

namespace extlib {

// runCommandLine(command): 1 unless the shell could not be started, else 0;
// fails unless exactly one argument converts to text.
int RunCommandLine(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);

}  // namespace extlib
