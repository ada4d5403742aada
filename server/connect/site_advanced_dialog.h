// The advanced settings of the site being set up: the FTP server options
// (automatic, or passive mode, firewall, optimization and alternate rename
// by hand) and whether the site needs the program's login password. An
// exported connection also carries its firewall host and port. SFTP and
// WebDAV sites have only the login-password choice.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CSiteInfo;

// The preferences dialog opened on a page; installed by its owner.
struct SiteAdvancedNeighbours {
  void (*openPreferences)(CWnd* parent, int page) = nullptr;
};
SiteAdvancedNeighbours& GetSiteAdvancedNeighbours();

class CZSiteAdvanced : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 17071;
  static constexpr int kAutomaticId = 1035;
  static constexpr int kByHandId = 10605;
  static constexpr int kFirewallBoxId = 17149;
  static constexpr int kFirewallLabelId = 17148;
  static constexpr int kFirewallSettingsId = 17150;
  static constexpr int kPassiveBoxId = 17146;
  static constexpr int kPassiveLabelId = 17147;
  static constexpr int kOptimizationBoxId = 17155;
  static constexpr int kOptimizationLabelId = 11221;
  static constexpr int kRenameBoxId = 17156;
  static constexpr int kRenameLabelId = 11222;
  static constexpr int kLoginPasswordBoxId = 17153;
  static constexpr int kLoginPasswordLabelId = 11204;
  static constexpr int kLoginPasswordNoteId = 17154;
  static constexpr int kFirewallHostLabelId = 17151;
  static constexpr int kFirewallPortLabelId = 17158;
  static constexpr int kFirewallHostId = 17152;
  static constexpr int kFirewallPortId = 17159;
  static constexpr int kSeparatorId = 17157;
  static constexpr int kHelpId = 9;
  // The preferences pages it opens.
  static constexpr int kFirewallPage = 902;
  static constexpr int kSecurityPage = 28014;

  enum Context { kNewConnection = 0, kEditing = 1, kExporting = 2 };

  // The form follows the site's access kind.
  CZSiteAdvanced(CSiteInfo& site, Context context, CWnd* parent);
  // The form follows a kind the user chose but the site does not hold yet.
  CZSiteAdvanced(CSiteInfo& site, bool isSFTP, bool isWebDAV, Context context, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnEnablingClick();
  void OnFirewallClick();
  void OnFirewallSettings();
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  bool Restricted() const { return isSFTP_ || isWebDAV_; }
  bool Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }
  void Show(int id, bool shown);
  void Enable(int id, bool enabled);
  void InitRestricted();
  void InitServerOptions();
  void InitLoginPassword();
  void FitToNote();
  void ApplyEnabling();
  // The box checked: false when the user would not give the program a
  // login password, and the box is cleared.
  bool AcceptLoginPasswordRequirement();

  CSiteInfo& site_;
  Context context_;
  bool isSFTP_;
  bool isWebDAV_;
};
