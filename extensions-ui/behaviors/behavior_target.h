// The element behaviors apply to for a selection: the element the selection
// designates, or its nearest ancestor whose tags are written; the BODY when
// there is none.
#pragma once

class CorvelDoc;
struct Run;
struct RunRange;

Run* BehaviorTargetForRange(CorvelDoc* document, const RunRange& range);
