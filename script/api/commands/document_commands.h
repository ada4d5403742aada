// The editor's menu commands run for a page from its script object: sent to
// the page's frame as the menu would send them, when the frame enables
// them.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CFrameWnd;

// Sends the command to the frame of the object's page when it is enabled
// there. A disabled command fails; with a context it reports the table
// error for natives whose name holds "table", else numbered text 3054,
// naming the native.
bool RunDocumentCommand(JSContext* cx, JSObject* object, const char* nativeName, UINT commandId);
// The same for the page's frame found beforehand.
bool RunDocumentFrameCommand(JSContext* cx, CFrameWnd* frame, const char* nativeName, UINT commandId);
// That report for a command that is not enabled.
void ReportUnavailable(JSContext* cx, const char* nativeName);

// The character markup command of the tag name ("b", "em", ...; any case);
// an unknown name fails without a message.
bool RunCharacterMarkupCommand(JSContext* cx, JSObject* object, const char* nativeName, const CString& tagName);
// The command of a character tag name, 0 for none.
UINT CharacterMarkupCommand(const CString& tagName);
