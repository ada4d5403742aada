// The program's start-up password as the site definitions see it: whether
// the program has one, and the one the user entered and the program
// accepted in this run. The preferences set it; until then there is none.
#pragma once

#include "platform/base/strings/cstring.h"

bool HasStartUpPassword();
// Null until a start-up password was entered and accepted in this run.
const CString* AcceptedStartUpPassword();
void SetStartUpPassword(bool exists, const CString* accepted);
