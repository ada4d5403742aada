// The numbered texts of the script layer. They come from the resource
// library (CString::LoadString). Until the library has a text, the message
// reads as its id followed by its arguments, so nothing it reports is lost.
#pragma once

#include <concepts>

#include "platform/base/strings/cstring.h"

enum ScriptMessageId : UINT {
  kMsgTranslatorErrors = 3033,        // (the errors, one a line)
  kMsgTranslatorInfoInvalid = 3034,   // (translator path)
  kMsgTranslatorNotUnique = 3035,     // (translator path)
  kMsgScriptErrorWithoutLine = 3038,  // (file, source line, message)
  kMsgScriptErrorAtLine = 3039,       // (line, file, source line, message)
  kMsgCannotOpenDocument = 3040,      // followed by the document's open error
  kMsgScriptErrorInDocument = 3041,   // (error name, document path)
  kMsgScriptErrorElsewhere = 3042,    // (error name, document path)
  kMsgScriptErrorUnlogged = 3043,     // (error name, document path)
  kMsgWrongArgumentType = 3049,       // (function name, argument number)
  kMsgNodeNotInDocument = 3050,
  kMsgUndeclaredNodeProperty = 3051,  // (property name)
  kMsgMayNotOpenDocuments = 3052,
  kMsgCannotOpenForScript = 3053,   // (path)
  kMsgCommandNotCarriedOut = 3054,  // (function name)
  kMsgRunawayScript = 3055,         // (source file)
  kMsgNotAnOption = 3056,
  kMsgScriptNotPermitted = 3057,
  kMsgWrongArgumentCount = 3058,  // (function name)
  kMsgNoSingleElementSelected = 3059,
  kMsgScriptStopped = 3061,
  kMsgNoRunningDocument = 3065,  // (function name, argument number)
};

namespace script_messages {
void AppendArgument(CString& out, const char16_t* text);
void AppendArgument(CString& out, const char* utf8);
void AppendArgument(CString& out, long long number);
inline void AppendArgument(CString& out, const CString& text) { AppendArgument(out, text.GetString()); }
template <std::integral T>
void AppendArgument(CString& out, T number) {
  AppendArgument(out, static_cast<long long>(number));
}
}  // namespace script_messages

// Formats the numbered text printf-style with the arguments.
template <typename... Args>
CString FormatScriptMessage(UINT id, const Args&... args) {
  CString format;
  CString out;
  if (format.LoadString(id)) {
    out.Format(format, args...);
  } else {
    out.Format(u"%u", id);
    (script_messages::AppendArgument(out, args), ...);
  }
  return out;
}
