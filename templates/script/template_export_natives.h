// The application row that copies a site for export: pages made from
// templates copied detached from them, each beside its template data as
// XML; every other file copied as it is.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> TemplateExportApplicationFunctions();

// Copies a file, created folders and all, over any destination; a source
// open and modified in the program is offered for saving first, and a
// cancelled offer fails the copy.
bool CopyFileForExport(const CString& source, const CString& destination);
