// The key export's own pages: whether the key carries the connection as it
// is and with its login, and how the key leaves the computer with the
// password that protects it. Both only record the choices in the wizard.
#pragma once

#include <array>

#include "server/connect/wizard/site_wizard_page.h"

class CZSiteWizPageExport : public CZSiteWizardPage {
 public:
  static constexpr int kHeader = 17133;
  static constexpr int kKeepRadio = 17135;
  static constexpr int kIncludeLoginBox = 11170;
  static constexpr int kChangeRadio = 17136;
  // No access kind read yet.
  static constexpr int kKindNotRead = 4;

  explicit CZSiteWizPageExport(SiteWizardHost& host);
  BOOL CanActivate() override;
  BOOL CanLeave() override;
  CWnd* GetFirstControl() override { return GetDlgItem(firstFocus_); }
  CWnd* GetLastControl() override { return GetDlgItem(firstFocus_); }

  void OnKeepSettingsClick();
  void OnChangeSettingsClick();
  bool keepSettings = true;
  int exportAccessKind = kKindNotRead;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool KindCarriesLogin() const;
  int firstFocus_ = kKeepRadio;
};

class CZSiteWizPageExpMethod : public CZSiteWizardPage {
 public:
  static constexpr int kHeader = 17137;
  static constexpr int kEmailRadio = 17139;
  static constexpr int kFileRadio = 17140;
  static constexpr int kPasswordBox = 17142;
  static constexpr int kConfirmBox = 17144;

  explicit CZSiteWizPageExpMethod(SiteWizardHost& host);
  BOOL CanActivate() override;
  BOOL CanLeave() override;
  CWnd* GetFirstControl() override { return GetDlgItem(firstFocus_); }
  CWnd* GetLastControl() override { return GetDlgItem(kConfirmBox); }

  bool sendByEmail = true;
  // Web-mail services, which take no key file as an attachment.
  const std::array<const char16_t*, 2> webMailClients{u"Hotmail", u"Yahoo! Mail"};

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool CheckPasswords();
  void OfferSavingForWebMail();
  int firstFocus_ = kEmailRadio;
};
