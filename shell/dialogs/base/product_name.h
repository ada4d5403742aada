// The program's product name, which dialogs titled with a bare product word
// take as their caption.
#pragma once

#include "platform/base/strings/cstring.h"

// "Quillory".
void GetProductName(CString& out);
