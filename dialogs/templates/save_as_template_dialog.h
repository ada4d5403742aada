// The site and name under which the current page is saved as a template:
// the path is the site's templates folder, the name cut at its last "."
// and the template extension of the page's document type.
#pragma once

#include "engine/model/documents/doc_type_info.h"
#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class DialogSaveAsTemplate : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 20528;
  static constexpr int kTemplates = 10586;
  static constexpr int kSites = 10587;
  static constexpr int kName = 10044;
  static constexpr int kHelp = 9;

  DialogSaveAsTemplate(CWnd* parent, const CString& pageName, const DocTypeInfo& documentType);

  // The site shown first: the one whose local root this is.
  void SetSiteRoot(const CString& root) { siteRoot_ = root; }
  const CString& TemplatePath() const { return templatePath_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnSiteChanged();
  void OnNameChanged();
  void OnTemplateChanged();
  void OnTemplateDoubleClicked();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void FillTemplates();
  void UpdatePath();

  CString siteRoot_;
  CString templatePath_;
  CString name_;
  CString pageName_;
  DocTypeInfo documentType_;
  bool noTemplates_ = true;
  CComboBox sites_;
  CListBox templates_;
  CEdit nameBox_;
};

// The name cut at its last "."; empty when the name would leave the
// templates folder ("/", "\" or "..").
CString TemplateNameForSaving(const CString& name);
// The template extension of a page's document type: the one of the
// template type of the same server model, else the default.
CString TemplateExtensionForType(const DocTypeInfo& documentType);
