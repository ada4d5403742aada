// Where the colour picker reads its colour swatches from: a file of the
// program's configuration folder that start-up names once.
#pragma once

#include "platform/base/strings/cstring.h"

void SetColorSwatchFile(const CString& path);
// Empty until start-up has named it.
const CString& GetColorSwatchFile();
