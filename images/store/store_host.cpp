/*
 * Keeps the one pointer through which the store reaches the program. g_host starts at g_neutral
 * and is never null, so GetURLObjectStoreHost can dereference it without a test.
 */
#include "images/store/store_host.h"

#include "platform/base/time/clock.h"
#include "platform/fs/file_ops.h"
#include "platform/gdi/wingdi.h"

namespace {
URLObjectStoreHost g_neutral;
URLObjectStoreHost* g_host = &g_neutral;
}  // namespace

time_t URLObjectStoreHost::Now() { return std::time(nullptr); }
DWORD URLObjectStoreHost::TickCount() { return ::GetTickCount(); }

void URLObjectStoreHost::RemoveTempFile(const CString& path) { ::DeleteFileW(path); }

int URLObjectStoreHost::DisplayBitsPerPixel() {
  HDC screen = ::GetScreenDC();
  // Without a screen DC the answer is 32, above the depths that need the halftone palette.
  return screen ? ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES) : 32;
}

URLObjectStoreHost& GetURLObjectStoreHost() { return *g_host; }
void SetURLObjectStoreHost(URLObjectStoreHost* host) { g_host = host ? host : &g_neutral; }
