/*
 * Turns a text into a script string, setting the result only on success, and a path into its file
 * URL.
 */
#include "script/api/application/text_result.h"

#include "foundation/files/file_url_paths.h"
#include "script/runtime/js_strings.h"

bool SetTextResult(JSContext* cx, const CString& text, JS::MutableHandleValue out) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}

CString FileURLOfPath(const CString& path) {
  CString url;
  if (!path.IsEmpty()) PathToFileURL(path.GetString(), url);
  return url;
}
