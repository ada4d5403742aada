// The texts of an update run's results, as the site update log shows them.
#pragma once

#include "platform/base/strings/cstring.h"

// Empty for codes without a text (0 and 12).
CString UpdateResultText(int code);
