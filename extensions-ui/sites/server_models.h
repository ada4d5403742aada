// Server models by name. The program registers none, so every lookup
// answers none and every caller takes its path without a server model.
#pragma once

#include "platform/base/strings/cstring.h"

class ServerModel;

ServerModel* GetServerModelInfo(const CString& name);
bool IsServerModelRegistered(const CString& name);
CString GetServerModelScriptPath(const CString& name);
