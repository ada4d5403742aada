// Escaping and unescaping URLs as links in pages need them: percent escapes
// with two upper-case hex digits of the code page's bytes, server markup left
// as it stands, and "javascript:" URLs never touched.
#pragma once

#include "platform/base/strings/cstring.h"

// False, with the text copied to out, for an empty text or a "javascript:"
// URL (any case).
bool IsEscapableURL(const CString& text, CString& out);

// Escapes what a URL may not hold: the normalised (NFC) text's reserved and
// unsafe characters as "%XX", other non-ASCII characters as the escaped
// bytes of the code page. An existing "%XX" escape is kept unless raw is
// set; raw also escapes inside server markup, which is otherwise copied.
void EscapeURL(const CString& text, CString& out, bool raw, int codePage);

// Decodes "%XX" escapes (except "%3A", so an escaped ":" stays so) and
// "&#NNN;" references; server markup is copied and position, when given,
// receives where in the result the last such span starts (-1 when none).
// Escaped bytes that form UTF-8 are decoded as UTF-8, others in codePage, or
// the system's code page when codePage is -1.
void UnescapeURL(const CString& text, CString& result, int* position, int codePage);

// Cuts the URL before its last "?"; false when it has none.
bool StripURLQuery(CString& url);
// Splits at the last "#", else the last "?": base before it (one "#" more
// dropped when doubled), tail from it. Returns its position, -1 when there
// is none (base is then the URL and tail empty).
int SplitURLFragment(const CString& url, CString& base, bool& hasTail, CString& tail);
// The query from the first "?" outside server markup; position receives its
// index. False when there is none.
bool SplitURLQueryOutsideMarkup(const CString& url, CString& query, int& position);
