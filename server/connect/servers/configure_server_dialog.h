// The settings of a bare server configuration: a site definition that only
// says how to reach a server. The dialog edits a working copy, one page per
// access type, and writes it back to the site list when it ends with OK.
#pragma once

#include <memory>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "siteviews/shared/definition/site_definition.h"

class CMultiPageView;
class CServerView;
class FTPView;
class SourceControlView;

class ConfigureServerDlg : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 963;
  static constexpr int kAccessTypeId = 10269;
  static constexpr int kServerModelId = 10270;
  static constexpr int kNameId = 10315;
  static constexpr int kPlaceholderId = 11195;
  static constexpr int kExtraButtonId = 10573;
  static constexpr int kPageHostId = 101;
  static constexpr int kHelpId = 57670;
  static constexpr int kEmptyNameText = 7320;

  ConfigureServerDlg(CWnd* parent, int siteIndex, bool newOrForced, bool ftpFirst);
  ~ConfigureServerDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;

  SiteDefinition& Copy() { return siteCopy_; }
  bool NewOrForced() const { return newOrForced_; }
  bool SwitchingPages() const { return switchingPages_; }
  CMultiPageView* PageHost() const { return accessPageView_.get(); }
  FTPView* FtpPage() const { return ftpPage_; }
  CServerView* CurrentPage() const;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnAccessTypeChanged();
  void OnNameChanged();
  void OnHelpButton();
  DECLARE_MESSAGE_MAP()

 private:
  void GiveFocusWindows();

  CString serverName_;
  int siteIndex_;
  bool switchingPages_ = false;
  SiteDefinition siteCopy_;
  SourceControlView* sourceControlPage_ = nullptr;
  FTPView* ftpPage_ = nullptr;
  std::unique_ptr<CMultiPageView> accessPageView_;
  bool ftpFirst_;
  CComboBox accessTypeList_;
  CComboBox serverModelList_;
  CEdit nameEdit_;
  CStatic placeholder_;
  CButton extraButton_;
  bool newOrForced_;
};

// Opens the settings of the configuration at siteIndex, or of a new one
// made for it (-1). The configuration, or null when the dialog did not end
// with OK (a new one is taken out of the list again).
CSiteInfo* EditServerSettings(int siteIndex, bool selectInSiteWindow, bool force, bool ftpFirst);
