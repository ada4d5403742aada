// The pages of a bare server configuration, one per access type: the FTP
// server with its connection test, and the server reached some other way,
// of which only the web address counts.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/pages/page_view.h"

class ConfigureServerDlg;
class CRemoteAccess;
class SiteDefinition;

class CServerView : public CPageView {
 public:
  CServerView(UINT templateId, ConfigureServerDlg& dialog) : CPageView(templateId), dialog_(dialog) {}

  // The page's values into the record.
  virtual void SaveToSite(CRemoteAccess& record) = 0;
  // False while a value the configuration needs is missing.
  virtual bool HasRequiredFields() = 0;

 protected:
  SiteDefinition& Copy();
  ConfigureServerDlg& dialog_;
};

class FTPView : public CServerView {
 public:
  static constexpr UINT kTemplate = 965;
  static constexpr int kHostId = 10315;
  static constexpr int kHostFolderId = 10316;
  static constexpr int kLoginId = 10317;
  static constexpr int kPasswordId = 10318;
  static constexpr int kUrlPrefixId = 11194;
  static constexpr int kSavePasswordId = 1034;
  static constexpr int kPassiveId = 10309;
  static constexpr int kFirewallId = 10310;
  static constexpr int kFirewallSettingsId = 10574;
  static constexpr int kSecureId = 10505;
  static constexpr int kCompatibilityId = 10575;
  static constexpr int kTestId = 11193;
  static constexpr int kFirewallPreferencesPage = 325;
  static constexpr int kEmptyHostText = 7165;

  explicit FTPView(ConfigureServerDlg& dialog) : CServerView(kTemplate, dialog) {}

  BOOL InitPage() override;
  BOOL CanActivate() override;
  CWnd* GetFirstControl() override { return GetDlgItem(kHostId); }
  CWnd* GetLastControl() override { return GetDlgItem(kUrlPrefixId); }
  void SaveToSite(CRemoteAccess& record) override;
  bool HasRequiredFields() override;
  // Connects with the typed values, opens the host folder and lists it.
  void Test();

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnHostChanged();
  void OnUrlPrefixChanged();
  void OnPasswordChanged();
  void OnCompatibility();
  bool Checked(int id) const;
  CString Text(int id) const;

  CString host_;
  CString password_;
  bool useFtpOptimization_ = true;
  bool useAlternateRename_ = false;
  // The user typed a web address: the host no longer writes it.
  bool urlPrefixEdited_ = false;
  bool settingUrlPrefix_ = false;
  // The server folder a site window would be in; the dialog has none.
  CString siteWindowFolder_;
};

class SourceControlView : public CServerView {
 public:
  static constexpr UINT kTemplate = 964;
  static constexpr int kUrlPrefixId = 11194;

  explicit SourceControlView(ConfigureServerDlg& dialog) : CServerView(kTemplate, dialog) {}

  BOOL InitPage() override;
  CWnd* GetFirstControl() override { return GetDlgItem(kUrlPrefixId); }
  CWnd* GetLastControl() override { return GetDlgItem(kUrlPrefixId); }
  void SaveToSite(CRemoteAccess& record) override;
  bool HasRequiredFields() override { return true; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
};
