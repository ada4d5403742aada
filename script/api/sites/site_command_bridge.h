// The site files panel's commands as its own menu would see them: whether
// one is enabled or checked now, and running it, for the site object's
// natives. Without the panel nothing is enabled or checked.
#pragma once

#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CWnd;

constexpr int kSiteFilesPanel = 32;

// The site files panel's window; null when there is none.
CWnd* SiteFilesPanelWindow();
bool IsSiteCommandEnabled(UINT commandId);
bool IsSiteCommandChecked(UINT commandId);
// Runs the command when it is enabled; otherwise, with a context, reports
// the command as not carried out under the script name, and fails.
bool RunSiteCommand(JSContext* cx, JSObject* object, const char* scriptName, UINT commandId);
