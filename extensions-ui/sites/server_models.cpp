#include "extensions-ui/sites/server_models.h"

// No server-model script is shipped: the registry of names stays empty.
ServerModel* GetServerModelInfo(const CString&) { return nullptr; }

bool IsServerModelRegistered(const CString&) { return false; }

CString GetServerModelScriptPath(const CString&) { return CString(); }
