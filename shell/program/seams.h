// The service slots the program leaves empty: those the subsystem that
// fills them has not reached yet, and those of what the program never
// makes (the site window and its panes, server models). Nothing else may be
// empty once the program has started; the list only shrinks.
#pragma once

#include <span>
#include <string_view>

struct Seam {
  std::string_view slot;  // "Table.slot"
  int subsystem;          // the subsystem that will fill it
  // For a slot of a subsystem already built: the piece of it still to come.
  std::string_view piece = {};
  // For a slot of what the program never makes: what that is.
  std::string_view neverMade = {};
};

std::span<const Seam> WaitingSeams();

// Says each empty slot once in the debug log: the seams with the subsystem
// that fills them, anything else as a fault.
void LogEmptyServiceSlots();
