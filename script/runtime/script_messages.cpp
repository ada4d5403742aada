/*
 * Appends one message argument after a space; a null text adds only the space, so later arguments
 * keep their places.
 */
#include "script/runtime/script_messages.h"

namespace script_messages {

void AppendArgument(CString& out, const char16_t* text) {
  out += u' ';
  out += text ? text : u"";
}

void AppendArgument(CString& out, const char* utf8) { AppendArgument(out, CString(utf8 ? utf8 : "").GetString()); }

void AppendArgument(CString& out, long long number) { out.AppendFormat(u" %I64d", number); }

}  // namespace script_messages
