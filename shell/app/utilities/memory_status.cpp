/*
 * Fills a MEMORYSTATUSEX from an extended reader, or from a 32-bit MEMORYSTATUS widened field by
 * field when that reader is null or fails. Here both readings rest on one sysinfo call: the basic
 * one takes the extended figures and clamps them to 32 bits. The source object holds no state, so
 * a single static instance serves the process.
 */
#include "shell/app/utilities/memory_status.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <limits>

namespace {

BOOL SysinfoMemoryStatusEx(MEMORYSTATUSEX* status) {
  struct sysinfo info;
  if (::sysinfo(&info) != 0) return FALSE;
  // sysinfo counts in blocks of mem_unit bytes; a unit of 0 is taken as 1, so the counts are then
  // plain bytes.
  const ULONGLONG unit = info.mem_unit ? info.mem_unit : 1;
  status->ullTotalPhys = info.totalram * unit;
  status->ullAvailPhys = (info.freeram + info.bufferram) * unit;
  status->ullTotalPageFile = info.totalswap * unit;
  status->ullAvailPageFile = info.freeswap * unit;
  // The division rounds the available share down, so the load rounds up: 333 available of 1000
  // gives 100 - 33 = 67. A total of 0 skips the division.
  status->dwMemoryLoad =
      status->ullTotalPhys ? static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys) : 0;
  // A 32-bit program's address space.
  status->ullTotalVirtual = 0x7FFE0000;
  status->ullAvailVirtual = 0x7FFE0000;
  status->ullAvailExtendedVirtual = 0;
  return TRUE;
}

// Caps instead of wrapping: 6 GiB becomes 4294967295, where a plain cut to 32 bits would read as 2
// GiB.
SIZE_T Clamp32(ULONGLONG value) {
  return static_cast<SIZE_T>(std::min<ULONGLONG>(value, std::numeric_limits<DWORD>::max()));
}

class SysinfoSource : public MemoryStatusSource {
 public:
  GlobalMemoryStatusExFn LookUpExtended() override { return &SysinfoMemoryStatusEx; }
  void ReadBasic(MEMORYSTATUS& status) override {
    MEMORYSTATUSEX wide;
    // When sysinfo fails nothing is written, so wide keeps its zero defaults and the basic figures
    // come out as 0.
    SysinfoMemoryStatusEx(&wide);
    status.dwMemoryLoad = wide.dwMemoryLoad;
    status.dwTotalPhys = Clamp32(wide.ullTotalPhys);
    status.dwAvailPhys = Clamp32(wide.ullAvailPhys);
    status.dwTotalPageFile = Clamp32(wide.ullTotalPageFile);
    status.dwAvailPageFile = Clamp32(wide.ullAvailPageFile);
    status.dwTotalVirtual = Clamp32(wide.ullTotalVirtual);
    status.dwAvailVirtual = Clamp32(wide.ullAvailVirtual);
  }
};

}  // namespace

MemoryStatusSource& SystemMemoryStatus() {
  static SysinfoSource source;
  return source;
}

void ReadMemoryStatus(GlobalMemoryStatusExFn extended, MemoryStatusSource& source, MEMORYSTATUSEX& status) {
  status = MEMORYSTATUSEX();
  if (extended != nullptr) {
    if (extended(&status)) return;
    // A failed reader may have filled some fields already, so the record starts again from its
    // defaults.
    status = MEMORYSTATUSEX();
  }
  MEMORYSTATUS basic;
  source.ReadBasic(basic);
  status.dwMemoryLoad = basic.dwMemoryLoad;
  status.ullTotalPhys = basic.dwTotalPhys;
  status.ullAvailPhys = basic.dwAvailPhys;
  status.ullTotalPageFile = basic.dwTotalPageFile;
  status.ullAvailPageFile = basic.dwAvailPageFile;
  status.ullTotalVirtual = basic.dwTotalVirtual;
  status.ullAvailVirtual = basic.dwAvailVirtual;
  status.ullAvailExtendedVirtual = basic.dwAvailVirtual;
}
