// What the translators put into a page in place of the server markup they
// show, and the markup each piece stands for: a lock from a QV:BEGINLOCK
// that keeps the markup escaped in its ORIG attribute to its QV:ENDLOCK,
// and a placeholder element ("qv:" named, with a translator attribute) that
// keeps it in its SOURCE attribute. A page is saved with that markup in
// their place.
#pragma once

#include "platform/base/strings/cstring.h"

struct Run;

// The ORIG markup of a locked region: '"', '<' and '>' as %22, %3C, %3E.
// A literal %22, %3C or %3E of the markup itself cannot be told apart.
void UnescapeLockedMarkup(const CString& text, CString& out);
void EscapeLockedMarkup(const CString& text, CString& out);

struct TranslatorOutput {
  Run* last = nullptr;  // the run the piece ends with (itself for a placeholder)
  CString source;       // the markup it stands for
};

// Whether the run starts a piece of translator output; a lock without its
// end among the runs after it is none.
bool FindTranslatorOutput(Run* run, TranslatorOutput& output);
