// The program's list of publishing servers for the whole run: read from the
// preferences at start-up, where every enabled server logs in and its sites
// join the site list; entries found by id or address (also by resolved IP
// address), added for a new address and removed, and the list written
// back whole.
#pragma once

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "platform/base/objects/cobject.h"
#include "server/ckm/admin_server.h"

class AdminServerManager : public CObject, public PublishingServerDirectory {
 public:
  AdminServerManager() = default;
  ~AdminServerManager() override;

  void Load();
  void Save() const;
  void SynchronizeAll();

  AdminServer* FindServerById(const CString& id) const;
  AdminServer* FindServerByHost(const CString& address, bool resolve) const;
  CString MakeUniqueServerId() const;
  // Asks the server's version, the failure shown.
  bool IsServerAddress(const CString& address) const;
  // Quietly: empty on any failure.
  static CString GetServerVersion(const CString& address);
  AdminServer* AddServer(const CString& address, bool administer, bool save);
  AdminServer* FindOrAddServer(const CString& address, bool& added, bool administer);
  void RemoveServer(AdminServer* server, bool save);

  int GetCount() const { return static_cast<int>(servers_.size()); }
  AdminServer* GetAt(int index) const { return servers_[static_cast<size_t>(index)].get(); }
  // Every entry goes (the end of the run, or a list read again).
  void RemoveAll() { servers_.clear(); }

  PublishingServerRecord* FindServer(const CString& id) override { return FindServerById(id); }

 private:
  std::vector<std::unique_ptr<AdminServer>> servers_;
};

AdminServerManager& GetAdminServerManager();
