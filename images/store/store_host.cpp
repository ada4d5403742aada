#include "images/store/store_host.h"

#include "platform/base/time/clock.h"

namespace {
URLObjectStoreHost g_neutral;
URLObjectStoreHost* g_host = &g_neutral;
}  // namespace

time_t URLObjectStoreHost::Now() { return std::time(nullptr); }
DWORD URLObjectStoreHost::TickCount() { return ::GetTickCount(); }

URLObjectStoreHost& GetURLObjectStoreHost() { return *g_host; }
void SetURLObjectStoreHost(URLObjectStoreHost* host) { g_host = host ? host : &g_neutral; }
