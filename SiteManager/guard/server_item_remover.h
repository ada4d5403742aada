// One temporary item on a site's server, removed when the scope ends: a file
// deleted or a folder removed through the site's channel, waited for with a
// network callback. Failures of the removal are ignored; nothing is removed
// without a channel or once disarmed.
#pragma once

#include "SiteManager/net_callback.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"

class ServerItemRemover {
 public:
  ServerItemRemover(QVVerIR::NetChannel* channel, CZNetCallback& callback, const CString& serverAddress, bool isFile)
      : channel_(channel), callback_(callback), address_(serverAddress), isFile_(isFile) {}
  ~ServerItemRemover();
  ServerItemRemover(const ServerItemRemover&) = delete;
  ServerItemRemover& operator=(const ServerItemRemover&) = delete;

  void Disarm() { disarmed_ = true; }

 private:
  QVVerIR::NetChannel* channel_;
  CZNetCallback& callback_;
  CString address_;
  bool isFile_;
  bool disarmed_ = false;
};
