// Putting plain text into the run tree: the edit contexts' text insertion as
// the document model uses it.
#pragma once

#include "engine/model/run_pos.h"
#include "platform/base/cstring.h"

class ICorvelRunFactory;

// Each CR LF pair and each lone CR becomes one LF. 1 (the text is always
// available here).
int NormalizeLineBreaks(CString& text);
// Makes a text run of the characters and inserts it at the position (which
// moves as the factory's insertion says). 1 when inserted; 0, with nothing
// left behind, when the run cannot be made, filled or inserted.
int InsertTextAsRun(ICorvelRunFactory* factory, RunPos& pos, const char16_t* text, int length, int charSet);
