// The dialog that turns a site key into a working site: the key file read,
// the user's name, e-mail address and the key's password asked, the
// connection decrypted and tested (asking for a login when the key has
// none), the user's role checked in the site's shared settings file, and
// the site added to the list or put in place of the one it replaces. With
// a site index it edits that site's user fields and tests it again.
#pragma once

#include <memory>

#include "platform/gdi/afxgdi.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CSiteInfo;
class StoredURLObject;
class WizardSiteChecks;

class CZSiteImport : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14026;
  static constexpr int kHeaderId = 11102;
  static constexpr int kAddressId = 11103;
  static constexpr int kNameId = 11104;
  static constexpr int kEmailId = 11105;
  static constexpr int kPasswordId = 11106;
  static constexpr int kPasswordLabelId = 11108;
  static constexpr int kSeparatorId = 17157;
  static constexpr int kAlertId = 17209;
  static constexpr int kHelpId = 9;
  static constexpr DWORD kHelpTopic = 145098;
  static constexpr UINT kBannerImage = 945;
  static constexpr int kHeaderBandHeight = 32;

  // A null parent: the active window. siteIndex -1 imports a new site.
  CZSiteImport(CWnd* parent, int siteIndex, WizardSiteChecks& checks);
  ~CZSiteImport() override;

  void SetKeyPath(const CString& path) { keyPath_ = path; }
  bool IsEditing() const { return editing_; }
  CSiteInfo* WorkingSite() const { return workingSite_; }
  // The banner picture's size; empty when the library lacks it.
  SIZE BannerSize() const;
  // Under the banner, in the header colour: 32 pixels high, or as high as
  // the header's texts need.
  RECT HeaderBand() const;
  COLORREF HeaderColour() const { return headerColour_; }
  COLORREF HeaderTextColour() const { return headerText_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The connection tested, the login asked for when the key has none, the
  // role checked; false with the error or detail text. Abandoned is set
  // when the user cancelled the login question.
  bool TestSite(CString& error, CString& detail, bool& abandoned);
  // Tests when success is still set and puts the working site in the
  // existing site's place (replace) on success, or the existing site back.
  // A cancelled login ends the dialog.
  void TestAndCommit(bool& success, bool replace);

 protected:
  void OnHelp();
  void OnPaint() override;
  LRESULT OnStaticColor(WPARAM dc, LPARAM control);
  DECLARE_MESSAGE_MAP()

 private:
  bool PrepareImport();
  // The header colours chosen, the banner loaded and the controls moved
  // below it.
  void PrepareHeader();
  // The address line's text: a too wide address keeps its scheme and host
  // and loses the middle of the rest.
  void ShowAddress(const CString& address);
  void ShowAlert(const CString& text);
  void HidePassword();
  // Bits 1 name, 2 e-mail, 4 password missing; 0 when all are there.
  int TakeUserFields();
  bool ImportKey();
  bool AcceptFirewall();
  bool RunTests();
  void EndCancelled();
  void Finish();
  bool TestOnce(CString& error);
  // The replaced site back in its place, or freed when the working site
  // took it.
  void PutBack(std::unique_ptr<CSiteInfo> takenOut, bool success);
  void RemoveWorkingSite();
  // A site made on the fly for a page edited directly where the key's
  // site lies: the import goes on over the site serving the key's address,
  // which keeps its folder and drafts, and the imported definition is set
  // aside. Given back as it was when the import fails there.
  void TakeOverDirectEditSite();
  void GiveBackDirectEditSite();

  WizardSiteChecks& checks_;
  CString keyPath_;
  CString keyPassword_;
  bool editing_ = false;
  CSiteInfo* workingSite_ = nullptr;
  // The local folder made for a new site, removed unless the site is kept.
  CString freshFolder_;
  CSiteInfo* existingSite_ = nullptr;
  int existingIndex_ = -1;
  bool userPassive_ = true;
  bool userFirewall_ = false;
  // The login question was cancelled: the import ends.
  bool abandoned_ = false;
  StoredURLObject* banner_ = nullptr;
  COLORREF headerColour_ = 0;
  COLORREF headerText_ = 0;
  CBrush headerBrush_;
  // While a direct-edit site is taken over: the imported definition and
  // the taken-over site as it was.
  std::unique_ptr<CSiteInfo> setAside_;
  std::unique_ptr<CSiteInfo> takenOverBefore_;
  int takenOverState_ = 0;
  CString takenOverReason_;
};

// The key import for a site index (-1: a new site) and a key file (empty:
// asked for). Nothing happens while a wizard other than a new connection's
// is open, or, for a given path, while another dialog is active; a new
// connection's wizard is closed first; a server key is opened as such.
void ImportConnectionKeyFile(int siteIndex, const CString& path);
// The same, once the program's start-up password was given in this run.
void OpenConnectionKeyFile(int siteIndex, const CString& path);
