// Script errors raised from the program's side: the text is formatted first
// and then reported verbatim, so a percent sign in it stays as it is.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/script_messages.h"

struct JSContext;

void JSReportErrorText(JSContext* cx, const CString& text);

template <typename... Args>
void JSReportErrorFormat(JSContext* cx, const CString& format, const Args&... args) {
  CString text;
  text.Format(format, args...);
  JSReportErrorText(cx, text);
}

template <typename... Args>
void JSReportErrorFormat(JSContext* cx, ScriptMessageId id, const Args&... args) {
  JSReportErrorText(cx, FormatScriptMessage(id, args...));
}
