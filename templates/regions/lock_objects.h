// The runs that open and close locked objects, as the locked-region set,
// the editing view and layout recognise them.
#pragma once

#include "engine/model/positions/run_pos.h"

class CorvelDoc;
class TranslatorDependencies;

// A template instance root or library item entered, or a translator lock's
// start marker. Given a record, the start marker's dependent files are
// registered in it.
bool IsLockObjectStart(Run* run, bool leaving, TranslatorDependencies* dependencies);
// A template instance root or library item left, or a translator lock's end
// marker.
bool IsLockObjectEnd(const Run* run, bool leaving);
// Whether the range holds an editable region element of the document.
bool RangeContainsEditableRegion(const RunRange& range, CorvelDoc& doc);
// Whether the range holds the start or end of a locked object.
bool RangeHasLockBoundary(const RunRange& range);
