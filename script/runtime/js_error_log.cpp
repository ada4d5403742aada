/*
 * Turns SpiderMonkey exceptions and warnings into formatted text and gathers it in one global log.
 * A pending exception or a warning is reduced to a message and a source record, and both paths end
 * in the same reporter, which appends to the log. An empty log text marks the next report as the
 * first, so the log is cleared, taken and swapped as a whole. The quiet flag lives outside the log
 * and is untouched by such swaps.
 */
#include "script/runtime/js_error_log.h"

#include <js/friend/ErrorMessages.h>

#include "platform/base/strings/utf.h"
#include "script/runtime/js_api.h"
#include "script/runtime/script_messages.h"

namespace {

JSErrorLog g_log;
bool g_xdrQuiet = false;

CString TextOf(const char* utf8) { return CString(pl::FromUtf8(utf8 ? utf8 : "")); }

}  // namespace

const JSErrorLog& GetJSErrorLog() { return g_log; }

void ClearJSErrorLog() { g_log = JSErrorLog{}; }

void TakeJSErrorLog(JSErrorLog& out) {
  out = std::move(g_log);
  // A moved-from string has no promised content and the line number is merely copied, so this
  // reset is what empties the log.
  ClearJSErrorLog();
}

void RestoreJSErrorLog(const JSErrorLog& saved, JSErrorLog& out) {
  out = std::move(g_log);
  g_log = saved;
}

void SetJSXdrQuiet(bool quiet) { g_xdrQuiet = quiet; }

JSErrorSource ErrorSourceOf(const JSErrorReport* report) {
  JSErrorSource source;
  if (!report) return source;
  source.file = TextOf(report->filename);
  source.line = static_cast<int>(report->lineno);
  if (report->linebuf()) source.sourceLine.SetString(report->linebuf(), static_cast<int>(report->linebufLength()));
  source.errorNumber = report->errorNumber;
  return source;
}

void ScriptErrorReporter(JSContext*, const CString& message, const JSErrorSource& source) {
  if (g_xdrQuiet && source.errorNumber == kJSErrorCantSerialise) return;
  try {
    CString output;
    output.Preallocate(1024);
    // Decided before anything is appended. If the first report has no file, firstFile stays empty
    // even when a later report names one.
    const bool first = g_log.text.IsEmpty();
    if (first) g_log.firstMessage = message;
    if (!source.file.IsEmpty()) {
      if (first) {
        g_log.firstFile = source.file;
        g_log.firstLine = source.line;
      }
      CString sourceLine = source.sourceLine;
      if (!sourceLine.IsEmpty()) sourceLine += u'\n';
      if (source.line != 0) {
        output = FormatScriptMessage(kMsgScriptErrorAtLine, source.line, source.file, sourceLine, message);
      } else {
        output = FormatScriptMessage(kMsgScriptErrorWithoutLine, source.file, sourceLine, message);
      }
    } else {
      output += u'\n';
      output += message;
      output += u'\n';
    }
    g_log.text += output;
  } catch (...) {
    // A report that cannot be logged is dropped; the script's failure still
    // shows in its result.
  }
}

void ReportPendingJSException(JSContext* cx) {
  if (!JS_IsExceptionPending(cx)) return;
  JS::ExceptionStack stack(cx);
  if (!JS::StealPendingExceptionStack(cx, &stack)) {
    // An exception left pending would leak into the next engine call on this context.
    JS_ClearPendingException(cx);
    return;
  }
  JS::ErrorReportBuilder builder(cx);
  // WithSideEffects lets the builder run the script's own toString on a thrown object, so script
  // code may execute here and may itself fail.
  if (!builder.init(cx, stack, JS::ErrorReportBuilder::WithSideEffects)) {
    JS_ClearPendingException(cx);
    return;
  }
  const JSErrorReport* report = builder.report();
  const CString message =
      report && report->message() ? TextOf(report->message().c_str()) : TextOf(builder.toStringResult().c_str());
  ScriptErrorReporter(cx, message, ErrorSourceOf(report));
}

void ScriptWarningReporter(JSContext* cx, JSErrorReport* report) {
  switch (report->errorNumber) {
    case JSMSG_TERMINATED:
    case JSMSG_USE_ASM_TYPE_OK:
    case JSMSG_USE_ASM_TYPE_OK_NO_TIME:
    case JSMSG_USE_ASM_TYPE_FAIL:
    case JSMSG_USE_ASM_LINK_FAIL:
    case JSMSG_USE_ASM_DIRECTIVE_FAIL:
    case JSMSG_WASM_VERBOSE:
    case JSMSG_WASM_COMPILE_WARNING:
    case JSMSG_WASM_HUGE_MEMORY_FAILED: return;
    default: ScriptErrorReporter(cx, TextOf(report->message().c_str()), ErrorSourceOf(report));
  }
}
