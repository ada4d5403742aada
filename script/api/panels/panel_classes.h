// The script objects of three panels of the main window: the behaviors
// panel (behaviorInspector) and the rule tracker (cssRuleTracker), which
// keep their script interface but have no panel work in this program, and
// the CSS styles panel (cssStylePalette), whose classes scripts list,
// select, apply, edit, rename and delete.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

JSObject* InitBehaviorPaletteJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitCSSRuleTrackerJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
JSObject* InitCSSStylePaletteJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);

// The panel's class names (classList) or list rows, less those the current
// role does not allow and those of design-time style sheets of the page
// whose script runs. Empty without role settings.
std::vector<CString> GetStyleListForPanel(bool classList);
