/*
 * Passes the finished text to the script host, so the header's template only has to format it.
 */
#include "script/menus/toolbars/toolbar_reports.h"

#include "platform/win/system/message_box.h"
#include "script/runtime/script_host.h"

void ShowToolbarReport(const CString& text) { host::MessageBox(text, MB_OK); }
