// The export of a template instance's editable regions as XML, which the
// script layer also calls with a path.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelView;

// Asks for the notation (and, without a path, for a file), then writes the
// XML; false when anything was cancelled or failed.
bool ExportEditableRegionsAsXML(CorvelView& view, const CString& path);
