// Line ends: modes are the line-end character codes, 10 (line feed), 13
// (carriage return) and 3338 (0x0D0A, carriage return and line feed).
#pragma once

#include "platform/base/strings/cstring.h"

constexpr int kLineEndLF = 10;
constexpr int kLineEndCR = 13;
constexpr int kLineEndCRLF = 0x0D0A;

// Carriage return + line feed and lone carriage returns become line feeds.
void NormalizeNewlinesToLF(const CString& text, CString& out);
// Line feeds only: mode 10 copies, 13 makes every line feed a carriage
// return, 3338 a carriage return and line feed.
void ConvertNewlines(const CString& text, CString& out, int mode);
// Every kind of line end becomes the mode's (other modes change nothing);
// returns the new length.
int ConvertLineEnds(CString& text, int mode);
// As ConvertLineEnds, but a code other than 10 or 13 means CR LF.
void ConvertTextLineEndings(CString& text, int lineEndCode);
// Drops the carriage return of each carriage return + line feed pair.
void CRLFToLF(CString& text);
