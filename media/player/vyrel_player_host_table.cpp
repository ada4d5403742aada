/*
 * Gives the player library plain C functions that lead back to a C++ window object. The library
 * passes its record with a call, and the function finds the host in that record and forwards the
 * call to it. FillVyrelHostTable places the functions by number, and these numbers are the
 * contract with the library.
 */
#include "media/player/vyrel_player_host_table.h"

#include <cstdint>
#include <cstdlib>

#include "media/player/player_instance.h"

namespace {

// These two answers come from the table itself, before a host is touched: 2 for a null record, 4
// for a record without a host.
constexpr int kVyrelNoRecord = 2;
constexpr int kVyrelNoHost = 4;

// The program's allocator: what the player is handed it frees here.
void* VyrelAllocate(size_t size) { return std::malloc(size); }
int VyrelFree(void* memory) {
  std::free(memory);
  return 0;
}

// The record is tested before its host is read, so a null record ends here. Otherwise the host's
// own return value goes back to the player.
template <typename Operation>
int VyrelForward(VyrelPlayerRecord* record, Operation operation) {
  if (!record) return kVyrelNoRecord;
  if (!record->host) return kVyrelNoHost;
  return operation(*record->host);
}

int VyrelClientSize(VyrelPlayerRecord* record, int* width, int* height) {
  return VyrelForward(record, [&](PlayerInstance& host) { return host.GetClientSize(width, height); });
}
int VyrelBlit(VyrelPlayerRecord* record, int x, int y, int width, int height) {
  return VyrelForward(record, [&](PlayerInstance& host) { return host.Blit(x, y, width, height); });
}
int VyrelInvalidate(VyrelPlayerRecord* record, int top, int left, int bottom, int right) {
  return VyrelForward(record, [&](PlayerInstance& host) { return host.InvalidateArea(top, left, bottom, right); });
}
int VyrelFill(VyrelPlayerRecord* record, int red, int green, int blue) {
  return VyrelForward(record, [&](PlayerInstance& host) { return host.FillBackground(red, green, blue); });
}
int VyrelResize(VyrelPlayerRecord* record, int width, int height) {
  return VyrelForward(record, [&](PlayerInstance& host) { return host.ResizeWindow(width, height); });
}
int VyrelCursor(VyrelPlayerRecord* record, int kind) {
  return VyrelForward(record, [&](PlayerInstance& host) { return host.SetCursorKind(kind); });
}
// A handle has no room for an error code, so a missing record or host gives null.
HWND VyrelWindow(VyrelPlayerRecord* record) {
  return record && record->host ? record->host->GetWindowHandle() : nullptr;
}
HBITMAP VyrelFrameBitmap(VyrelPlayerRecord* record) {
  return record && record->host ? record->host->GetFrameBitmap() : nullptr;
}
int VyrelNothing(VyrelPlayerRecord* record) { return record ? 0 : kVyrelNoRecord; }
// Without a record or host the answer is 1, the same as a positive test, not an error code.
int VyrelReservedTest(VyrelPlayerRecord* record) {
  return record && record->host ? (record->host->ReservedTest() ? 1 : 0) : 1;
}
int VyrelLock(VyrelPlayerRecord* record, void** bits) {
  return VyrelForward(record, [&](PlayerInstance& host) { return host.LockFrameBuffer(bits); });
}
int VyrelUnlock(VyrelPlayerRecord* record) {
  return VyrelForward(record, [](PlayerInstance& host) {
    // The host's own result is dropped, so the player sees 0 whenever a host was there.
    host.UnlockFrameBuffer();
    return 0;
  });
}

// The real signature is lost in this cast, so the caller has to cast back to exactly the same
// type.
template <typename Function>
VyrelFunction VyrelEntry(Function function) {
  return reinterpret_cast<VyrelFunction>(function);
}

}  // namespace

void FillVyrelHostTable(VyrelHostTable& table) {
  VyrelFunction* entries = table.entries;
  entries[0] = VyrelEntry(&VyrelAllocate);
  entries[1] = VyrelEntry(&VyrelFree);
  entries[2] = VyrelEntry(&VyrelClientSize);
  entries[3] = VyrelEntry(&VyrelBlit);
  entries[4] = VyrelEntry(&VyrelInvalidate);
  entries[5] = VyrelEntry(&VyrelFill);
  entries[6] = VyrelEntry(&VyrelResize);
  entries[7] = VyrelEntry(&VyrelCursor);
  entries[8] = VyrelEntry(&VyrelWindow);
  entries[9] = VyrelEntry(&VyrelFrameBitmap);
  entries[10] = VyrelEntry(&VyrelNothing);
  entries[11] = VyrelEntry(&VyrelNothing);
  entries[12] = VyrelEntry(&VyrelReservedTest);
  entries[13] = VyrelEntry(&VyrelLock);
  entries[14] = VyrelEntry(&VyrelUnlock);
  // The remaining entries get a function that just checks the record, so none is left null.
  for (int i = 15; i < kVyrelHostEntryCount; ++i) entries[i] = VyrelEntry(&VyrelNothing);
}
