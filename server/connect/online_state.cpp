/*
 * Keeps two things in step: the flag that says the program is working online and the stored
 * work-offline preference. IsNetworkConnected asks the replaceable query and writes its answer
 * into the flag, and EnsureOnline builds on it and may open the dialog. SetOnline changes both
 * preference and flag, and reaches the workspace through slots that may be empty.
 */
#include "server/connect/online_state.h"

#include "SiteFTP/definitions/working_online.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/win_app.h"
#include "platform/net/connected_state.h"
#include "server/connect/online_neighbours.h"
#include "server/connect/return_online.h"
#include "server/connect/work_offline_dialog.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/base/run_modes.h"

namespace {

// Success alone is not enough: a modem, LAN or proxy bit must be set and the offline bit clear, so
// LAN together with OFFLINE gives false.
bool SystemConnected() {
  DWORD flags = 0;
  return InternetGetConnectedState(&flags, 0) &&
         (flags & (INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY)) != 0 &&
         (flags & INTERNET_CONNECTION_OFFLINE) == 0;
}

ConnectedStateQuery connectedState = &SystemConnected;

bool WorkOfflinePreference() { return GetPrefsModel().general.workOffline; }

}  // namespace

void StoreWorkOfflinePreference(bool offline) {
  // Edits a copy of the whole group, so the other general preferences go back unchanged.
  EditorPrefsValues values = GetPrefsModel().general.values();
  values.workOffline = offline;
  GetPrefsModel().AssignEditingPrefs(values, true);
}

ConnectedStateQuery SetConnectedStateQuery(ConnectedStateQuery query) {
  const ConnectedStateQuery former = connectedState;
  // Null puts the system's answer back, so the pointer can be called without a check.
  connectedState = query ? query : &SystemConnected;
  return former;
}

bool OnlineState::IsNetworkConnected() {
  if (!checked_) {
    // Set before anything else, so the preference is consulted on the first call only; from the
    // second on the query alone sets the flag.
    checked_ = true;
    if (IsAutomatedTestRun()) {
      SetWorkingOnline(true);
    } else {
      SetWorkingOnline(!WorkOfflinePreference());
      if (WorkOfflinePreference()) return false;
    }
  }
  const bool connected = connectedState();
  SetWorkingOnline(connected);
  return connected;
}

bool OnlineState::EnsureOnline() {
  if (IsNetworkConnected()) return true;
  if (IsAutomatedTestRun()) return false;
  if (WorkOfflinePreference()) return IsWorkingOnline();
  CWinApp* app = AfxGetApp();
  CZWorkOfflineDialog dialog(app ? app->m_pMainWnd : nullptr);
  dialog.DoModal();
  // The dialog's return code is not used; what counts is the flag as the dialog left it.
  return IsWorkingOnline();
}

void OnlineState::SetOnline(bool online) {
  if (online == IsWorkingOnline()) return;
  const OnlineNeighbours& neighbours = GetOnlineNeighbours();
  if (!online) {
    StoreWorkOfflinePreference(true);
    // Every site's channel is opened anew when it is next used.
    DisconnectAllSites();
    if (neighbours.showOfflinePage) {
      neighbours.showOfflinePage(GetOfflinePageURL());
    } else {
      NoteEmptySlot("OnlineNeighbours.showOfflinePage");
    }
    // Lowered last, so the disconnect and the page change still run with the program marked
    // online.
    SetWorkingOnline(false);
    return;
  }
  // Without the site login password the program stays off its servers.
  if (!AcceptSiteLoginPassword()) return;
  StoreWorkOfflinePreference(false);
  InternetAttemptConnect(0);
  // Raised before the sites are tested and the workspace returns, so both run as online.
  SetWorkingOnline(true);
  RetestSites();
  if (neighbours.returnOnline) {
    neighbours.returnOnline();
  } else {
    NoteEmptySlot("OnlineNeighbours.returnOnline");
  }
}

OnlineState& GetOnlineState() {
  static OnlineState state;
  return state;
}

OnlineNeighbours& GetOnlineNeighbours() {
  static OnlineNeighbours neighbours;
  return neighbours;
}

CString GetOfflinePageURL() {
  static const CString address = [] {
    CString url;
    // The path is appended without a separator, so the folder has to end in a backslash.
    PathToFileURL(GetAppConfigurationFolder() + u"CZ\\offline.htm", url);
    return url;
  }();
  return address;
}
