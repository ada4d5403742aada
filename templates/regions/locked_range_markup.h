// The markup the locked-region edit checks compare: a range of the page as
// source with CR LF line ends, each translator lock written as the source
// it was translated from, so that a lock translated again reads the same.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

// untranslated: whether locks are written as their "ORIG" source.
CString LockedRangeMarkup(CorvelDoc& doc, const RunRange& range, bool untranslated);

// The preference that writes translator locks as they stand instead.
bool WritesTranslatedLocks();
