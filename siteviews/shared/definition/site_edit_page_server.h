// The site definition's server access page: how the site's files are
// reached (a remote server, a local or network folder, or not at all) and
// everything that belongs to that choice, with the connection test for a
// remote server.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "shell/controls/edits/style_page_combo.h"
#include "shell/controls/edits/view_edit.h"
#include "siteviews/shared/definition/site_edit_page.h"

// This number and the control ids below must match the dialog template, since the exchange finds
// controls by id.
constexpr UINT kServerAccessPageTemplate = 20534;
constexpr int kAccessKindList = 10269;
constexpr int kHostLabel = 10645;
constexpr int kHostOrFolderEdit = 10634;
constexpr int kBrowseFolderButton = 10644;
// The local folder page uses the same number for its own refresh box. That works because ids have
// to be unique within one dialog, not across pages.
constexpr int kRefreshFolderBox = 10602;
constexpr int kServerFolderLabel = 10646;
constexpr int kServerFolderEdit = 10636;
constexpr int kLoginLabel = 10647;
constexpr int kLoginEdit = 10639;
constexpr int kPasswordLabel = 10648;
constexpr int kPasswordEdit = 10641;
constexpr int kSavePasswordBox = 10308;
constexpr int kSecureBox = 10505;
constexpr int kFirewallBox = 10309;
constexpr int kPassiveBox = 10310;
constexpr int kFirewallSettingsButton = 10574;
constexpr int kTestButton = 10576;
constexpr int kCompatibilityButton = 10575;
constexpr int kLowerBlockNote = 10747;
constexpr int kAutoUploadBox = 10313;
constexpr int kCheckInOutBox = 10635;
constexpr int kCheckOutOnOpenBox = 10643;
constexpr int kCheckInOutLabel = 10650;
constexpr int kCheckOutNameLabel = 10651;
constexpr int kCheckOutNameEdit = 10637;
constexpr int kEmailLabel = 10652;
constexpr int kEmailEdit = 10638;
// Paired by index with otherTexts_; a change in length needs the array and the loop in
// DoDataExchange changed too.
constexpr int kOtherAccessTexts[] = {10900, 10901, 10902, 10903};
constexpr int kOtherAccessButton = 10573;
// The preferences page of the firewall settings.
constexpr int kFirewallPreferencesPage = 325;
// Empty check-out name, host and folder.
constexpr int kEmptyCheckOutNameText = 7164;
constexpr int kEmptyHostText = 7165;
constexpr int kEmptyFolderText = 7166;

// Holds the controls and, separately, the values they show. The two agree after an exchange;
// between exchanges the controls may be ahead of the values.
class SiteEditPageServer : public SiteEditPage {
 public:
  explicit SiteEditPageServer(SiteEditSheet& sheet);

  void LoadFromSite() override;
  bool SaveToSite() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PrepareControls() override;
  void RefreshControls() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Call after the access kind has changed; it also calls PlaceLowerBlock and ShowCheckInOut.
  void RefreshLayout();
  void PlaceLowerBlock();
  void OnSecureClicked();
  void OnBrowseFolder();
  void OnCompatibility();
  void OnTest();
  void ShowCheckInOut();

  CStylePageCombo kindList_;
  CStatic hostLabel_, serverFolderLabel_, loginLabel_, passwordLabel_;
  CEdit hostEdit_, serverFolderEdit_, loginEdit_;
  CViewEdit passwordEdit_;
  CButtonBitmapMasked browseButton_;
  CTransparentCheckbox refreshBox_, savePasswordBox_, secureBox_, firewallBox_, passiveBox_;
  CButton firewallSettingsButton_, testButton_, compatibilityButton_;
  CStatic lowerNote_, checkInOutLabel_, nameLabel_, emailLabel_;
  CTransparentCheckbox autoUploadBox_, checkInOutBox_, checkOutOnOpenBox_;
  CEdit nameEdit_, emailEdit_;
  // Hidden or shown by access kind together with otherButton_.
  CStatic otherTexts_[4];
  CButton otherButton_;

  // Decides what hostOrFolder_ means and which fields are saved, and is not exchanged with a
  // control directly.
  int accessKind_ = 0;
  // A host for FTP, a folder path with backslashes for local access, empty without access.
  CString hostOrFolder_;
  CString serverFolder_;
  CString login_;
  CString password_;
  // The flags tied to check boxes are int because DDX_Check takes an int reference.
  int savePassword_ = FALSE;
  int firewall_ = FALSE;
  int passive_ = FALSE;
  int secure_ = FALSE;
  // These two have no check box on the page, so they can be plain bool.
  bool ftpOptimization_ = true;
  bool alternateRename_ = false;
  int refreshAutomatically_ = TRUE;
  int autoUpload_ = FALSE;
  int checkInOut_ = FALSE;
  // Stored even while check-in/out is off, so the preference survives switching it off and on.
  int checkOutOnOpen_ = TRUE;
  // Must not be empty while check-in/out is on and an access kind is set.
  CString checkOutName_;
  CString email_;
  // Stands in for the site window's server folder while there is no window.
  CString siteWindowFolder_;
};
