// The system's memory figures in the extended memory status record, and
// the older 32-bit record it falls back to.
#pragma once

#include "platform/base/system/windef.h"

struct MEMORYSTATUSEX {
  DWORD dwLength = sizeof(MEMORYSTATUSEX);
  DWORD dwMemoryLoad = 0;
  ULONGLONG ullTotalPhys = 0;
  ULONGLONG ullAvailPhys = 0;
  ULONGLONG ullTotalPageFile = 0;
  ULONGLONG ullAvailPageFile = 0;
  ULONGLONG ullTotalVirtual = 0;
  ULONGLONG ullAvailVirtual = 0;
  ULONGLONG ullAvailExtendedVirtual = 0;
};

struct MEMORYSTATUS {
  DWORD dwLength = sizeof(MEMORYSTATUS);
  DWORD dwMemoryLoad = 0;
  SIZE_T dwTotalPhys = 0;
  SIZE_T dwAvailPhys = 0;
  SIZE_T dwTotalPageFile = 0;
  SIZE_T dwAvailPageFile = 0;
  SIZE_T dwTotalVirtual = 0;
  SIZE_T dwAvailVirtual = 0;
};

using GlobalMemoryStatusExFn = BOOL (*)(MEMORYSTATUSEX* status);

// Where the application reads memory figures.
class MemoryStatusSource {
 public:
  virtual ~MemoryStatusSource() = default;
  // The extended reading, looked up by name in the system library; null
  // when the system has none.
  virtual GlobalMemoryStatusExFn LookUpExtended() = 0;
  virtual void ReadBasic(MEMORYSTATUS& status) = 0;
};

// The figures of sysinfo(2): physical memory and swap as the page file.
MemoryStatusSource& SystemMemoryStatus();
// The extended record filled by the extended reading when there is one,
// else by the source's basic reading widened.
void ReadMemoryStatus(GlobalMemoryStatusExFn extended, MemoryStatusSource& source, MEMORYSTATUSEX& status);
