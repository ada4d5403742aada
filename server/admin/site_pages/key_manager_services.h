// What the publishing-server page asks of the server's connection-key
// manager and of the connection wizard: the owners of those install their
// answers; this base answers as a program without them (no server reached,
// nothing changed).
#pragma once

#include "foundation/clients/scoped_client.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CWnd;

// The server user logged in to administer the site.
struct KeyManagerUser {
  CString email;
  CString name;
  CString fullName;
};

class AdminKeyManagerServices {
 public:
  virtual ~AdminKeyManagerServices() = default;

  virtual bool ProbeServer(const CString& /*keyManagerAddress*/) { return false; }
  // The server's entry found or added and logged in to by a server
  // administrator; false (shown) otherwise.
  virtual bool LogInAsAdministrator(const CString& /*keyManagerAddress*/) { return false; }
  // The server keeps a site of that web address (letter case counts).
  virtual bool HasSite(const CString& /*siteAddress*/) { return false; }
  virtual void RefreshSites() {}
  // The site created on the server with the connection its keys hand out;
  // the site definition takes the server's and the record's ids.
  virtual bool CreateSite(CSiteInfo& /*site*/, const CSiteInfo& /*connection*/) { return false; }
  virtual bool AddAdministrator(CSiteInfo& /*site*/, const CString& /*roleName*/, KeyManagerUser& /*user*/) {
    return false;
  }
  // The server entry has its list of sites.
  virtual bool HasSiteList() { return false; }
  // The connection the server keeps for the site, and a new one stored.
  virtual bool GetSiteKey(CSiteInfo& /*site*/, CSiteInfo& /*connection*/) { return false; }
  virtual bool SetSiteKey(CSiteInfo& /*site*/, const CSiteInfo& /*connection*/) { return false; }
  // The connection wizard in its mode for the connection keys hand out,
  // on the site at that index; ownLogin: each user gives his own login.
  virtual bool RunConnectionWizard(CWnd* /*parent*/, int /*connectionIndex*/, CSiteInfo& /*result*/,
                                   bool& /*ownLogin*/) {
    return false;
  }
  virtual CString ConnectionSummary(const CSiteInfo& /*connection*/) { return CString(); }
  // The active window's workspace looks for new inbox items of the site.
  virtual void CheckInbox(CSiteInfo& /*site*/) {}
};

// The installed services (ScopedClient<AdminKeyManagerServices>), or else the
// base answers.
AdminKeyManagerServices& GetAdminKeyManagerServices();
template <>
ClientSlot<AdminKeyManagerServices>& InstalledSlot<AdminKeyManagerServices>();
