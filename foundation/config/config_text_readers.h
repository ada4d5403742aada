// Whole-file and line-by-line reading of configuration text files, and line
// writing, through the per-user overlay.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

// The whole text of the copy that counts; false (text empty) when it cannot
// be read.
bool ReadConfigurationFileText(const CString& path, CString& text);
// Every line trimmed at both ends, blank lines as empty strings; UTF-8 files
// are read as such, others in the user-interface code page. True when the
// file could be opened.
bool ReadConfigurationTextLines(const CString& path, CStringList& lines);
// The first line only; the output is unchanged when the file has none.
bool ReadConfigurationFirstLine(const CString& path, CString& line);
// Writes the lines (each ended by CR LF) in UTF-8 to the user's copy,
// replacing it or, with append, after its content.
bool WriteConfigurationTextLines(const CString& path, const CStringList& lines, bool append);
