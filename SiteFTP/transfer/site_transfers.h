// What the site transfers install while the program runs: the handling of
// a lost FTP connection, the FTP agent's lookup of listed files and the
// transfer engine of the site file commands.
#pragma once

class SiteTransferServices {
 public:
  SiteTransferServices();
  ~SiteTransferServices();
  SiteTransferServices(const SiteTransferServices&) = delete;
  SiteTransferServices& operator=(const SiteTransferServices&) = delete;
};
