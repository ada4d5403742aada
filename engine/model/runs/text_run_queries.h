// Small questions edits and position steps ask of a run that may be text.
#pragma once

#include "engine/model/runs/run.h"

// The characters a text run holds; run must be a text run.
inline int TextLength(const Run* run) { return run->AsText()->length; }

// A text run the parser marked as blank (TEXT_BLANK): the white space
// between tags, not text that only happens to be blanks now.
inline bool IsBlankTaggedText(const Run* run) { return run && run->IsText() && run->tag == TEXT_BLANK; }
