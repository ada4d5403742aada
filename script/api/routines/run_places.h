// Where a run stands in a tree, for the natives that must not act on runs
// of another page.
#pragma once

class LockedRegionQueries;
struct Run;
struct RunRange;

// The run is the ancestor or lies beneath it.
bool RunLiesUnder(const Run* run, const Run* ancestor);

// Each end of the range that lies in a locked region moves to the region's
// bound: the start to the region's start, the end to its end.
void MoveEndsOutOfLockedRegions(LockedRegionQueries& regions, RunRange& range);
