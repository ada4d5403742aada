// The naming rules' questions answered by the site list and the active
// window's page-state machine; installed while the object lives.
#pragma once

#include "SiteFTP/transfer/file_naming.h"

class SiteFileNaming : public FileNamingSite {
 public:
  SiteFileNaming();
  ~SiteFileNaming() override;
  SiteFileNaming(const SiteFileNaming&) = delete;
  SiteFileNaming& operator=(const SiteFileNaming&) = delete;

  bool ItemExists(const CString& address) override;
  bool IsPageTypeName(const CString& name) override;
  int ActivePageState() override;

 private:
  FileNamingSite* former_;
};
