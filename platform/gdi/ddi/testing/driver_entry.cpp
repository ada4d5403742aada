// The entry points the tests' drivers share besides their hooks' table.
#include <cstring>

#include "platform/gdi/ddi/ddi.h"

// Answers the engine's question whether the driver runs in user mode, with 1 for yes, and supplies
// an empty unload hook.
extern "C" __attribute__((visibility("default"))) BOOL DrvQueryDriverInfo(DWORD mode, void* buffer, DWORD size,
                                                                          DWORD* needed) {
  if (mode != DRVQUERY_USERMODE) {
    EngSetLastError(87);
    return FALSE;
  }
  // Set before the buffer is checked, so a caller can pass null to learn the size.
  if (needed) *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) {
    EngSetLastError(122);
    return FALSE;
  }
  const DWORD userMode = 1;
  std::memcpy(buffer, &userMode, sizeof userMode);
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) void DrvDisableDriver() {}
