// The program's list of publishing servers as the connection wizard uses
// it: to repair a site whose shared settings file names a server, and to
// connect to a server by its address. The list lives above the wizard; the
// program installs it, and without it no server is reachable.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

class PublishingServerEntry {
 public:
  virtual ~PublishingServerEntry() = default;
  // The server's name as the user knows it.
  virtual CString DisplayName() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // The server's list of its sites read anew (logging in when needed);
  // false when that failed.
  virtual bool LoadSiteList() = 0;
  // Whether the server's list has a site at the web address.
  virtual bool KnowsSite(const CString& webAddress) const = 0;
  // The site definitions brought in step with the server's list: added,
  // updated or removed.
  virtual void UpdateSiteDefinitions() = 0;
  // Whether the definition is one of this server's sites.
  virtual bool Manages(const CSiteInfo& site) const = 0;
  virtual void SynchronizeTemplates() = 0;
  // The workspaces of the server's sites look at their messages again.
  virtual void UpdateWorkspaces() = 0;
};

class PublishingServerList {
 public:
  virtual ~PublishingServerList() = default;
  // A "connect:" link or a service address as the service address.
  virtual CString NormalizeAddress(const CString& address) const = 0;
  // The service address in the form the user types.
  virtual CString DisplayAddress(const CString& serviceAddress) const = 0;
  // Whether a publishing server answers at the service address, quietly.
  virtual bool Answers(const CString& serviceAddress) = 0;
  // Also by the address's resolved form; null when unknown.
  virtual PublishingServerEntry* Find(const CString& serviceAddress) = 0;
  // A new entry, logged in; null when that failed.
  virtual PublishingServerEntry* Add(const CString& serviceAddress, bool save) = 0;
  // The entry goes with its sites; the list is saved.
  virtual void Remove(PublishingServerEntry* entry) = 0;
};
