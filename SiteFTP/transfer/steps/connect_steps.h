// Connecting a site through its transfer agent, checking that it is still
// connected, and connecting it again after its connection was lost. Each
// step tells the transfer listeners what happens and shows its progress in
// the site status dialog. A site whose access has no agent (SFTP, WebDAV,
// none) answers -1 and reaches no server. User-interface thread only.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;

// The results the connect steps add to the agents' codes.
constexpr int kStepFailed = -1;
constexpr int kConnectAttemptRunning = 2000;
constexpr int kFolderNotFoundAction = 1404;
// The lost-connection results that end a page's dependents.
constexpr int kConnectionLost = 421;
constexpr int kNetworkPathGone = 901;

struct ConnectRequest {
  CSiteInfo* site = nullptr;
  // Empty: the site's own, when it may be used.
  CString password;
  int connectFlags = 0;
  bool reportErrors = false;
  // Without one, a folder site whose folder is missing says so.
  HWND parent = nullptr;
};

// 0 connected and in the site's remote folder, kStepFailed, 2000, 1404 (the
// user asked to edit a folder site whose folder is missing) or the agent's
// error. The site's host, user, alias and roots lose surrounding blanks,
// and its roots get their closing separators.
int ConnectToSite(ConnectRequest request);
// The site list has no current site: the failure of no site.
int ConnectToCurrentSite(ConnectRequest request);

struct EnsureConnectedRequest {
  CSiteInfo* site = nullptr;
  CString password;
  int connectFlags = 0;
  bool showStatus = false;
  HWND parent = nullptr;
};

// 0 when the site is connected, after connecting it when a listener of
// event 59 allows it; else kStepFailed.
int EnsureSiteConnected(EnsureConnectedRequest request);
int SiteFileOperationOnCurrentSite(EnsureConnectedRequest request);

struct ReconnectRequest {
  // Attempts made so far for the item.
  int attempts = 0;
  // The item is not listed as skipped, and no dialog dismisses itself.
  bool noRetry = false;
  CString itemName;
  CString itemPath;
  bool designNote = false;
  CSiteInfo* site = nullptr;
};

// After a lost connection: 0 when the connection is back and the caller
// tries the item again, 1 when it must not (result then says how the item
// ends: 0 skipped, kStepFailed stopped). The first two losses reconnect
// without asking; from the third the user chooses.
int ReconnectAfterLostConnection(ReconnectRequest request, int& result);

// The lost-connection family of results (a channel closed under a running
// operation among them).
bool IsLostConnection(int result);
