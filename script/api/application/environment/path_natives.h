// The application natives that name the program's places: its own folder,
// the site configuration, a document's file, the running page's site root
// and a path the user chooses for an export.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationPathFunctions();

// A new empty page in the per-user "OfficeTemp" folder, made as the
// program's temporary files are and kept in the application's list of
// them, and that folder's file URL; false when the folder or the page
// cannot be made (or there is no application).
bool MakeTempHTMLPath(CString& path, CString& folderURL);
