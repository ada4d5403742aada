// Writing a site's connection key: the site's connection definition, its
// server access encrypted under the export password, as a ".stc" file that
// administrators hand to their users.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// Sets the site's export key from the password, writes the definition
// encrypted and without escaped names, and saves it to path as UTF-8. An
// existing file is replaced only once the whole key is written; false (and
// nothing written) when the file cannot be written.
bool ExportConnectionKey(CSiteInfo& site, const CString& password, const CString& path);
