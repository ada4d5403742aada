// The web address of the site: what kind of address was typed, the folder
// that is the site's root, overlap with other connections, the take-over
// of a site the program had made on its own, and the site's name.
#pragma once

#include "server/connect/wizard/site_wizard_page.h"

struct TypedAddress;

class CZSiteWizPageURL : public CZSiteWizardPage {
 public:
  static constexpr int kLabel = 17087;
  static constexpr int kAddressBox = 17088;
  static constexpr int kBrowseButton = 17197;

  CZSiteWizPageURL(SiteWizardHost& host, ServerAddressProbe serverProbe, WebBrowseDialog browseWeb);
  BOOL CanActivate() override;
  BOOL CanLeave() override;
  CWnd* GetFirstControl() override;
  CWnd* GetLastControl() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // The address the embedded browser showed last goes into the box.
  void OnBrowse();
  bool RefuseAddress(const char16_t* key);
  bool SwitchToServerConnection(const CString& address);
  // False when an overlapping connection stops the address.
  bool CheckOverlaps(const CString& address);
  void TakeOverAutomaticSite(const CString& address);
  void NameSite(const CString& pageText);

  ServerAddressProbe serverProbe_;
  WebBrowseDialog browseWeb_;
};
