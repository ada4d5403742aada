// Putting plain text into the run tree, and the small text helpers that
// prepare text for it: line endings made LF, file URLs of local paths made
// proper file URIs, and a character search in a counted text.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class ICorvelRunFactory;

// In place: each CR LF pair and each lone CR becomes one LF. The work stops
// at the first NUL, which ends the string. 1, or 0 when the string's buffer
// cannot be had.
int NormalizeLineEndings(CString& text);
// The same over the string's whole length, NULs included.
int NormalizeLineEndingsCounted(CString& text);

// Makes a text run of the characters in the encoding's character set (-1:
// the default encoding of new documents) and inserts it at the position
// through the factory, which may merge it into a neighbouring text run; the
// position moves as the insertion says. False, with nothing left behind, when
// the run cannot be made, filled or inserted.
bool InsertTextAtPosition(ICorvelRunFactory* factory, RunPos& pos, const char16_t* text, int count, int encodingId);

// A "file://" URL that holds a drive path ("file:///" followed by a drive
// path at index 18, or "file://" followed by one at index 16) becomes the
// file URI of that path; any other text is returned as it is.
CString FileURLToURI(const CString& text);

// The first of the first count characters of the text that equals c, or
// null.
const char16_t* FindCharInText(const char16_t* text, char16_t c, int count);
