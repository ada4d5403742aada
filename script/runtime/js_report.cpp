/*
 * Turns program text into a pending script error, or does nothing without a context.
 */
#include "script/runtime/js_report.h"

#include "platform/base/strings/utf.h"
#include "script/runtime/js_api.h"

void JSReportErrorText(JSContext* cx, const CString& text) {
  if (!cx) return;
  JS_ReportErrorUTF8(cx, "%s", pl::ToUtf8(text.View()).c_str());
}
