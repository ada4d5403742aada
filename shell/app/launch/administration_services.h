// What the launch-and-administer mode takes from the subsystems that run a
// site's administration: the networking library's services, the site's
// shared settings, the publishing
// server and the administration itself. Each answer of this base class is
// that of a program without them (nothing started, nothing imported, no
// server reached); their owners derive from it, and tests hand the mode a
// double.
#pragma once

#include "foundation/clients/scoped_client.h"
#include "foundation/crypto/digest_text.h"
#include "platform/base/strings/cstring.h"

// A site's shared settings as the administration needs them.
struct SharedSiteSettings {
  // The publishing server that manages the site; empty when none does.
  CString publishingServerAddress;
  CString groupName;
  // The administrator password's digest (all zero: none set) and salt.
  BYTE adminDigest[kDigestBytes] = {};
  CString adminSalt;
};

class AdministrationServices {
 public:
  virtual ~AdministrationServices() = default;

  virtual void StartNetworkServices() {}
  virtual void StopNetworkServices() {}
  // The site's registry settings brought up to date and its shared
  // settings file read; false when they cannot be read.
  virtual bool ReadSharedSettings(int /*site*/, SharedSiteSettings& /*settings*/) { return false; }
  // Connects to a publishing server's administration address.
  virtual bool ConnectPublishingServer(const CString& /*address*/) { return false; }
  virtual void OpenPublishingSession() {}
  virtual void ClosePublishingSession() {}
  // The site's users and groups gathered, then its administration run; a
  // password the launch asked for already is not asked again.
  virtual void GatherUsersAndGroups(int /*site*/) {}
  virtual void AdministerSite(int /*site*/, bool /*passwordGiven*/) {}
};

// The installed services (ScopedClient<AdministrationServices>), or else the
// base answers.
AdministrationServices& GetAdministrationServices();
template <>
ClientSlot<AdministrationServices>& InstalledSlot<AdministrationServices>();
