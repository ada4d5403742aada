// The interface driver's pages in the common property sheet: the Layout
// page of the document properties and the About page of the printer's
// properties, each answering the sheet's reasons.
#pragma once

#include "platform/dlg/common_property_sheet.h"
#include "platform/gdi/print/winddiui.h"

// 1 when the reason was served, -1 otherwise. Without the sheet's
// information the parameter is the document property header and the
// properties are made without a user interface.
LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
