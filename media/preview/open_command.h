// The program a class of the classes root opens its files or addresses
// with.
#pragma once

#include "platform/base/strings/cstring.h"

// The program of the open command of key ("http", or an extension such as
// ".htm" whose class is followed): the command's first token, unquoted;
// false unless that file exists. Without a registered http command the
// desktop's default http handler stands in for it.
bool GetOpenCommandProgram(CString& path, const CString& key);

// The first token of a command line: blanks and tabs skipped, a quoted
// token runs to its closing quote and loses the quotes.
CString FirstCommandToken(const CString& command);
