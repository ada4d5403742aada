// The log of the engine's error reports: every report formatted and appended
// in arrival order, with the file, line and message of the first one kept
// apart. Nothing here shows a message; the evaluation operations do.
#pragma once

#include "platform/base/strings/cstring.h"

struct JSContext;
class JSErrorReport;

// Where a report comes from, as the engine's error reports tell it.
struct JSErrorSource {
  CString file;        // empty when the report has no file name
  int line = 0;        // 0 when unknown
  CString sourceLine;  // the text of the line, when the engine has it
  unsigned errorNumber = 0;
};
JSErrorSource ErrorSourceOf(const JSErrorReport* report);

struct JSErrorLog {
  CString text;
  CString firstFile;
  int firstLine = 0;
  CString firstMessage;
};

const JSErrorLog& GetJSErrorLog();
void ClearJSErrorLog();
// Copies the log into the record and clears it.
void TakeJSErrorLog(JSErrorLog& out);
// The record receives the current log and the log becomes the saved one.
void RestoreJSErrorLog(const JSErrorLog& saved, JSErrorLog& out);

// While set, the engine's complaint that a compiled script holds something
// it cannot serialise (error number 41) is not logged.
void SetJSXdrQuiet(bool quiet);
constexpr unsigned kJSErrorCantSerialise = 41;

// Appends one report to the log. A report without a file name adds the
// message between line breaks.
void ScriptErrorReporter(JSContext* cx, const CString& message, const JSErrorSource& source);
// Takes the exception pending on the context, if any, and reports it.
void ReportPendingJSException(JSContext* cx);
// The engine's warnings, logged like errors except its own notices (a script
// stopped by the runaway question, asm.js and WebAssembly remarks).
void ScriptWarningReporter(JSContext* cx, JSErrorReport* report);
