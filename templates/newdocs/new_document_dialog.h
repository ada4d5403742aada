// The New Document dialog: a blank page of a document type, a sample of
// the configuration folder or a template of one of the user's sites, with
// the options that apply to the chosen entry; the choices are remembered
// in the "New Document Preferences".
#pragma once

#include <memory>

#include "platform/afx/common_ctrls.h"
#include "shell/app/prefs/store/general_prefs.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "templates/newdocs/new_doc_preview.h"
#include "templates/newdocs/new_document_tab.h"

class CorvelDoc;
class NewDocumentDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 21007;
  static constexpr int kTabs = 10974;
  static constexpr int kHeading = 22007;
  static constexpr int kCategoryPlace = 10573;
  static constexpr int kItemPlace = 10574;
  static constexpr int kItemsLabel = 10971;
  static constexpr int kPreviewPlace = 10909;
  static constexpr int kPreviewNotice = 11520;
  static constexpr int kDescriptionLabel = 10092;
  static constexpr int kSettingsLink = 11124;
  static constexpr int kDescription = 10315;
  static constexpr int kUpdatePage = 11524;
  static constexpr int kXHTML = 10959;
  static constexpr int kMakeLabel = 10975;
  static constexpr int kMakeDocument = 10604;
  static constexpr int kMakeTemplate = 10293;
  static constexpr int kMoreContent = 10917;
  static constexpr int kHelpButton = 11522;
  static constexpr int kPreferencesButton = 11523;
  // The trees of each tab.
  static constexpr UINT kGeneralCategories = 100;
  static constexpr UINT kGeneralItems = 101;
  static constexpr UINT kTemplateCategories = 110;
  static constexpr UINT kTemplateItems = 111;
  static constexpr UINT kPagePreview = 102;

  // siteTemplates: the Site Templates tab is asked for. currentRoot: the
  // local root of the site shown first there.
  NewDocumentDialog(CWnd* parent, bool siteTemplates, const CString& currentRoot);
  ~NewDocumentDialog() override;

  NewDocumentTab& CurrentTab() { return *current_; }
  NewDocumentValues& Preferences() { return preferences_; }

  // The preview of the shown entry: a picture, a page, or the notice.
  bool ShowPreviewImage(const CString& path);
  bool ShowPreviewPage(const CString& path);
  void ClearPreview(bool notice, bool hidePage);
  void SetOkEnabled(bool enabled);
  // Enter in either tree is taken here, before the tree sees it.
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnPaint() override;
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
  void OnHelpButton();
  void OnPreferencesButton();

  DECLARE_MESSAGE_MAP()

 private:
  void ChangeTab();
  void GiveBackScriptDocument();
  // Enter in a tree: a row with sub-rows opens or closes, any other
  // confirms the dialog.
  bool PressEnterInTree(HWND focus);

  NewDocumentValues preferences_;
  CorvelDoc* scriptDocument_ = nullptr;
  CTabCtrl tabs_;
  std::unique_ptr<GeneralNewDocumentTab> general_;
  std::unique_ptr<TemplatesNewDocumentTab> templates_;
  NewDocumentTab* current_ = nullptr;
  NewDocPreview preview_;
};

// The dialog, or the default document directly when the preferences and the
// way the command came say so; true when a document was made.
bool RunNewDocumentDialog(bool siteTemplates);
