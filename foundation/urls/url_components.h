// URLs taken apart at "/": the scheme, then components, as the link and
// path helpers walk them. Positions are indices into the URL text.
#pragma once

#include "platform/base/strings/cstring.h"

// schemeLength: the index of the first ":" (0 when there is none). position
// and start: where the components begin, after the ":" and up to two "/"
// (0 without a ":").
void SplitScheme(const CString& url, int& position, int& start, int& schemeLength);
// The text from position up to the next "/"; position moves past that "/",
// or becomes -1 when the text ends. False (nothing taken) when position is
// already -1.
bool NextComponent(const CString& url, int& position, int& start, int& length);
// Appends "/" and the text; the first ":" of the appended part becomes "|".
void AppendComponent(CString& url, const char16_t* text, int length);
// Cuts at the last "/" that is not the final character, or after a ":" or
// "|" met before it, so that a drive or scheme is never removed.
void RemoveLastComponent(CString& url);
void StripTrailingSlash(CString& url);
// Begins with "file:", case ignored.
bool IsFileURL(const CString& url);
// The components joined with "\" (the host of a "file" URL skipped), the
// first "|" of each becoming ":".
void URLComponentsToPathInto(CString& path, const CString& url);
