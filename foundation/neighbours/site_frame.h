// The site window as far as the foundation reaches it: its remote-root
// text, which the script function getRemoteRoot of the object "site"
// returns.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteFrame {
 public:
  // Takes the caller's copy.
  void SetRemoteRoot(CString remoteRoot);
  CString GetRemoteRoot() const { return remoteRoot_; }

 private:
  CString remoteRoot_;
};
