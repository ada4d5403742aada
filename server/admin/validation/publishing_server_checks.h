// The two questions validation puts to a site's publishing server: the
// user's role in the site, and whether the site's notification service
// answers. Each job is asked plainly when its result is read, and asked
// again with the server's own failure handling when that plain try fails.
// A site without a publishing server or notification address passes
// without any network traffic.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"

class CSiteInfo;

class SOAPThreadJob {
 public:
  virtual ~SOAPThreadJob() = default;
  virtual void Run() = 0;

 protected:
  bool done = false;
};

class CheckCKMSeesionRole : public SOAPThreadJob {
 public:
  explicit CheckCKMSeesionRole(CSiteInfo& site);
  void Run() override;
  // The role the server gives; "-" from a server that names none.
  bool GetResult(CString& role);

 private:
  CSiteInfo& site_;
  bool result = false;
  CString role_;
};

class CheckNotifications : public SOAPThreadJob {
 public:
  CheckNotifications(CSiteInfo& site, bool serverDown);
  void Run() override;
  bool GetResult();

 private:
  CSiteInfo& site_;
  QVVerIR::URI address;
  bool result = false;
  bool server_down = false;
};
