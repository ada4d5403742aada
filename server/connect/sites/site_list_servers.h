// What the site list dialog needs of the publishing-server list and of the
// workspaces above it. The program installs both at start-up; until then
// the list shows no server rows and the workspace steps do nothing.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// One publishing-server entry as the dialog sees it.
class SiteListServer {
 public:
  virtual ~SiteListServer() = default;
  virtual CString GetId() const = 0;
  // The address of the entry's key-manager service (ending with "/ckm").
  virtual CString GetAddress() const = 0;
  virtual bool IsEnabled() const = 0;
  // Logs in (or out) with the reason given; false when that failed.
  virtual bool SetEnabled(bool enabled, int reason) = 0;
  // Only the in-memory flag, nothing sent.
  virtual void ClearEnabledFlag() = 0;
  // The local site definition bound to the server's record of the site;
  // null when the server no longer lists it or no local site answers it.
  virtual CSiteInfo* FindLocalSite(const CString& serverSiteId) = 0;
};

class SiteListServers {
 public:
  virtual ~SiteListServers() = default;
  virtual int GetCount() const = 0;
  virtual SiteListServer* GetAt(int index) const = 0;
  // Exact id comparison; null when unknown.
  virtual SiteListServer* FindServerById(const CString& id) const = 0;
  // By address, also by the address's resolved form; null when unknown.
  virtual SiteListServer* FindServer(const CString& address) const = 0;
  // Removes the entry and saves the list.
  virtual void RemoveServer(SiteListServer* server) = 0;
};

SiteListServers* GetSiteListServers();
void SetSiteListServers(SiteListServers* servers);

// The workspace of the active window and the connection-key import.
struct SiteListNeighbours {
  void (*scheduleRefresh)() = nullptr;
  void (*goToWelcomePage)() = nullptr;
  void (*checkInbox)(CSiteInfo& site) = nullptr;
  // Unless the main window's workspace is editing a page: a refresh and a
  // visit to the page, a site's start page (empty: the program's).
  void (*goToSiteStartPage)(const CString& page) = nullptr;
  // The key import for a site index (-1: a new connection), asking for
  // the key file.
  void (*importConnectionKey)(int siteIndex) = nullptr;
  // The workspaces' count of running operations, raised while the dialog
  // is open so that no window checks its page meanwhile.
  void (*beginRunningOperation)() = nullptr;
  void (*endRunningOperation)() = nullptr;
};

SiteListNeighbours& GetSiteListNeighbours();
