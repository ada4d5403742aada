// A site's connection as a small archived record, made by class name while
// an archive is read. The password is held but never archived.
#pragma once

#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class SiteConfig : public CObject {
  DECLARE_SERIAL(SiteConfig)

 public:
  void Serialize(CArchive& ar) override;

  CString siteName;
  CString host;
  CString password;
  CString user;
  CString remoteFolder;
  CString localFolder;
  CString rootURL;
  CString serverModel;
};
