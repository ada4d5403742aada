// The script HTTP object ZEReva (class HTTP): text fetched and posted and
// files downloaded, at once with a result object or on a thread of their
// own with a script callback, the temporary folder of downloads and the
// user agent.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CWnd;
class CFrameWnd;

JSObject* InitHTTPJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
// The object bound as "ZEReva" on a window; null before the class is made.
JSObject* NewHTTPJSObject(JSContext* cx, JS::HandleObject window);

// The request-building calls: each makes a request, fills it, sets the
// time-out and runs it (no callback name: the status, the text put into the
// out argument) or starts it (the request number; 0 when it cannot start).
int HttpGetTextRequest(JSObject* object, const CString& url, CString& text, const CString& callbackName);
int HttpPostTextRequest(JSObject* object, const CString& url, CString& body, const CString& callbackName,
                        const CString& contentType, const CString& headers);
// The path as a file URL in (empty: a name below the temporary folder), the
// saved file's "file:///" URL out (empty unless the status is 200).
int HttpGetFileRequest(JSObject* object, const CString& url, CString& path, const CString& callbackName);
// As above after the save-as dialog; 0 when the dialog is refused or
// cancelled.
int HttpGetFileWithDialog(JSObject* object, const CString& url, CString& path, const CString& callbackName,
                          const CString& title);
// The save-as dialog; the path (a file URL or local path) in, the chosen
// local path out. True when a file was chosen and confirmed.
bool HttpSaveAsDialog(CString& path, const CString& title, DWORD flags, CWnd* owner, CFrameWnd* frame);
