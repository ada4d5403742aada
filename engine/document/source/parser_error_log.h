// The error log of a page just read: the parser's problems worded one a
// line, handed to the editor's error-log dialog. The editor installs the
// dialog at start-up; until then nothing is shown and the load goes on.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class ParseErrorList;

// "Line 3: text" for each problem (without a line: the text alone). The
// message is its numbered or named UI text with the arguments put in for
// each "%s" in turn; a message without its text is the reporter's name and
// the arguments.
CString FormatParserErrorLog(const ParseErrorList& errors);

// Shows the log over the document's frame: modeless (the dialog owns
// itself; the answer is IDOK), or modal, answering the button that closed it.
using ParserErrorLogShower = int (*)(CorvelDoc& document, const CString& text, bool modal);
void SetParserErrorLogShower(ParserErrorLogShower shower);
// Shows the log, modeless unless asked, when the parser reported problems.
void ShowParserErrorLog(CorvelDoc& document, const ParseErrorList& errors, bool modal = false);
// Asks with the modal log whether to go on with markup that has problems:
// true without problems, without a shower installed, or when the log
// closed with OK.
bool ConfirmParserErrorLog(CorvelDoc& document, const ParseErrorList& errors);
