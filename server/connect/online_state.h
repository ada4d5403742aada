// The program's online switch as the connection setup keeps it: whether
// the machine has a network connection, the offer to work offline when it
// has none, and going online or offline at the user's request. The
// work-offline preference remembers the choice between runs.
#pragma once

#include "platform/base/strings/cstring.h"

// Whether the machine has a working network connection (the system's
// answer; tests put their own in place). Answers the former.
using ConnectedStateQuery = bool (*)();
ConnectedStateQuery SetConnectedStateQuery(ConnectedStateQuery query);

class OnlineState {
 public:
  // The first call starts from the preference (offline at once when it
  // says so) or, in an unattended run, online; then the system decides.
  bool IsNetworkConnected();
  // Online when connected; otherwise the preference decides, or the user
  // in the work-offline dialog. An unattended run never asks.
  bool EnsureOnline();
  // Stores the preference, takes the workspace off or back to the web, and
  // switches; nothing when already so. Going online asks first for a site
  // login password refused at start-up (refused again, nothing changes),
  // then checks every site against its server again.
  void SetOnline(bool online);

 private:
  bool checked_ = false;
};

OnlineState& GetOnlineState();

// The preference kept for the next run.
void StoreWorkOfflinePreference(bool offline);

// Where the workspace goes while offline: "CZ\offline.htm" in the
// configuration folder, as a file address.
CString GetOfflinePageURL();
