// What the online switch asks of the workspace, which is not part of the
// connection setup. Each owner installs its slot; until then nothing
// happens.
#pragma once

#include "platform/base/strings/cstring.h"

struct OnlineNeighbours {
  // Going offline: the active window's workspace remembers what it shows
  // and goes to the offline page.
  void (*showOfflinePage)(const CString& offlinePage) = nullptr;
  // Going online: the workspace returns to what it showed (or to the start
  // page of the last used site), and every draft and the inbox are
  // refreshed.
  void (*returnOnline)() = nullptr;
};

OnlineNeighbours& GetOnlineNeighbours();
