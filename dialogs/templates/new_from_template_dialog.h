// The choice of a site and one of its templates, to make a page from or to
// apply to a page, with the check box the caller reads (whether the page
// stays attached to the template).
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class DialogNewFromTemplate : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 20522;
  static constexpr int kTemplates = 10586;
  static constexpr int kSites = 10587;
  static constexpr int kKeepAttached = 10748;
  static constexpr int kHelp = 9;

  // With currentSiteOnly only the initial site is offered.
  DialogNewFromTemplate(CWnd* parent, bool currentSiteOnly);

  // The site shown first: the one whose local root this is.
  void SetSiteRoot(const CString& root) { siteRoot_ = root; }
  const CString& TemplatePath() const { return templatePath_; }
  int KeepAttached() const { return keepAttached_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnSiteChanged();
  void OnTemplateChanged();
  void OnTemplateDoubleClicked();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void FillTemplates();
  void UpdateOk();

  CString siteRoot_;
  CString templatePath_;
  std::vector<CString> fileNames_;
  bool currentSiteOnly_ = false;
  bool noTemplates_ = true;
  int keepAttached_ = 1;
  CComboBox sites_;
  CListBox templates_;
  CButton keepAttachedBox_;
};
