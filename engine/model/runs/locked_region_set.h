// LockedRegionSet: the locked (non-editable) regions of a template instance,
// kept by the templates subsystem, as far as the document model uses them.
#pragma once

#include "engine/model/positions/run_pos.h"

class LockedRegionSet {
 public:
  virtual ~LockedRegionSet() = default;

  // Moves the ends of the range out of locked regions: 0 unchanged, 1
  // changed, 3 impossible. The flags choose the direction; 0 throughout is
  // the plain clip.
  virtual int ClipRangeToEditable(RunRange* range, int direction, int flags1, int flags2, int flags3) = 0;
  // Widens the range over every locked object it overlaps; true when it
  // changed.
  virtual bool ExtendRangeOverLockedObjects(RunRange* range) = 0;
};
