// Whether a selection is one element selected whole, the form that
// setSelectedNode makes and that attribute and object commands act on.
#pragma once

struct Run;
struct RunRange;

// The element the range selects from before its start tag to after its end
// (both ends normalised first); null for any other range.
Run* WholeElementSelectedBy(RunRange range);
