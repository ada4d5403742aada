// The document type new documents get by default.
#pragma once

#include "platform/base/strings/cstring.h"

// The type the preferences name, else the default one; empty, empty and -1
// without any type.
void GetDefaultNewDocumentType(CString& id, CString& defaultExtension, int& kind);
