/*
 * Turns a list of parse errors into one text and passes it to a dialog function installed at run
 * time. The file-level pointer to that function is the only state, and both entry points return
 * early while it is null or the list is empty. Otherwise they format the whole list first and make
 * one call.
 */
#include "engine/document/source/parser_error_log.h"

#include <string>

#include "engine/markup/parser/parse_error_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

ParserErrorLogShower shower = nullptr;

CString MessageOf(const ParseError& error) {
  // With neither number nor key there is nothing to look up, so the first argument is the wording
  // itself and any further ones are dropped.
  if (error.messageId == 0 && error.messageKey.IsEmpty()) {
    return error.arguments.empty() ? error.operation : error.arguments.front();
  }
  std::u16string message(error.messageId != 0 ? LookupNumberedString(error.messageId)
                                              : LookupLocalizedString(error.messageKey.GetString()));
  // An empty lookup result falls back to the operation and its arguments, space-separated, so the
  // line is never silently blank because a string is absent.
  if (message.empty()) {
    message = error.operation.GetString();
    for (const CString& argument : error.arguments) {
      message += u' ';
      message += argument.GetString();
    }
    return CString(message.c_str());
  }
  size_t next = 0;
  for (const CString& argument : error.arguments) {
    const size_t at = message.find(u"%s", next);
    if (at == std::u16string::npos) break;
    message.replace(at, 2, argument.GetString());
    // Searching resumes behind the inserted text, so a "%s" inside an argument is not filled. In
    // "a %s b %s" with "x%s" and "y", the first hit is at 2, next becomes 5, and "y" lands at 8.
    next = at + static_cast<size_t>(argument.GetLength());
  }
  return CString(message.c_str());
}

}  // namespace

CString FormatParserErrorLog(const ParseErrorList& errors) {
  CString log;
  for (const ParseError& error : errors.Errors()) {
    if (error.line > 0) {
      log += u"Line ";
      for (const char digit : std::to_string(error.line)) log += static_cast<char16_t>(digit);
      log += u": ";
    }
    log += MessageOf(error);
    log += u"\r\n";
  }
  return log;
}

void SetParserErrorLogShower(ParserErrorLogShower next) { shower = next; }

void ShowParserErrorLog(CorvelDoc& document, const ParseErrorList& errors, bool modal) {
  if (!shower || errors.IsEmpty()) return;
  shower(document, FormatParserErrorLog(errors), modal);
}

bool ConfirmParserErrorLog(CorvelDoc& document, const ParseErrorList& errors) {
  if (!shower || errors.IsEmpty()) return true;
  return shower(document, FormatParserErrorLog(errors), true) == IDOK;
}
