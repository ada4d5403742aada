// Where a run stands in a tree, for the natives that must not act on runs
// of another page.
#pragma once

struct Run;

// The run is the ancestor or lies beneath it.
bool RunLiesUnder(const Run* run, const Run* ancestor);
