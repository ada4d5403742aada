// The document's span operations: wrapping a range in elements that carry
// an attribute list (a SPAN with a class), removing an element while
// keeping its content, and moving a class between a block and a SPAN
// around the block's content.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
struct Run;
struct AttrList;

// E_FAIL, recording nothing, when the list holds no entry.
HRESULT ApplySpanMarkup(CorvelDoc& doc, const RunRange& range, int tagId, const AttrList& attributes);

// record makes the removal an edit of its own. E_FAIL when the run is not a
// container.
HRESULT StripTag(CorvelDoc& doc, Run* element, bool record);

// A block whose only child is a SPAN takes the span's class, and the span
// goes.
void HoistSpanClasses(CorvelDoc& doc, const RunRange& range);
// Each classed block's content goes into a SPAN with the class, which
// leaves the block. toBlocks widens the range to its whole blocks first.
void PushClassesIntoSpans(CorvelDoc& doc, const RunRange& range, bool toBlocks);

// From just before the first to just after the last of the sibling blocks
// that hold the range's ends; false when an end has no enclosing block.
bool BlockSpan(const RunRange& range, RunRange& out);
