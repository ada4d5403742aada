/*
 * Copies style records whole and edits their packed format flags, returning the record for
 * chaining.
 */
#include "shell/controls/shared/style_definition.h"

void HStyleDefinition::CopyFrom(const HStyleDefinition& other) { *this = other; }

HStyleDefinition& HStyleDefinition::SetFormatFlag(int bit, bool on) {
  // The unsigned cast keeps the shift within 0 to 31 for negative bits too: -1 gives 31.
  const DWORD mask = DWORD{1} << (static_cast<unsigned>(bit) % 32);
  formatFlags = on ? (formatFlags | mask) : (formatFlags & ~mask);
  return *this;
}
