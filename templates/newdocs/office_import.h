// Whether Word and Excel documents can be imported: the versions their
// automation servers register.
#pragma once

#include "platform/base/strings/cstring.h"

// The number after the last "." of the server's current version name
// ("Word.Application.11" gives 11); 0 when it is not registered or cannot be
// read.
double GetAutomationServerVersion(const CString& programId);
// Version 9 or later of the server; checked afresh on every call.
bool CanImportWordDocuments();
bool CanImportExcelDocuments();
