// The five steps of the site wizard. Each edits the sheet's working copy
// through the same field routines the advanced pages use, so that a value
// edited on one tab shows on the other, and tells the sheet to recompute
// the dialog's buttons after every change that can affect them.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "shell/controls/edits/view_edit.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "siteviews/shared/definition/wizard_page.h"

class SiteDefinition;
class SiteWizardSheet;

constexpr UINT kWizardNameTemplate = 20579;
constexpr UINT kWizardLocalTemplate = 20569;
constexpr UINT kWizardRemoteTemplate = 20571;
constexpr UINT kWizardWorkflowTemplate = 20570;
constexpr UINT kWizardSummaryTemplate = 20574;

// Name step.
constexpr int kWizardNameEdit = 10632;
constexpr int kWizardServerSetupLink = 10778;
constexpr int kWizardNameNote1 = 10776;
constexpr int kWizardNameNote2 = 10777;
constexpr int kWizardNameNote1Text = 12600;
constexpr int kWizardNameNote2Text = 12601;
// Local step: the local root, the three site types and their values.
constexpr int kWizardLocalRootEdit = 10316;
constexpr int kWizardLocalTypeFirst = 11001;
constexpr int kWizardLocalTypeSecond = 11002;
constexpr int kWizardLocalTypeThird = 11003;
constexpr int kWizardLocalQuestion = 10766;
constexpr int kWizardLocalBrowse = 10050;
// Remote step.
constexpr int kWizardAccessList = 10269;
constexpr int kWizardHiddenText = 10645;
constexpr int kWizardHostEdit = 10634;
constexpr int kWizardHostLabel = 10768;
constexpr int kWizardRemoteBrowse = 10644;
constexpr int kWizardRefreshBox = 10602;
constexpr int kWizardServerFolderLabel = 10769;
constexpr int kWizardLoginLabel = 10770;
constexpr int kWizardPasswordLabel = 10771;
constexpr int kWizardServerFolderEdit = 10636;
constexpr int kWizardLoginEdit = 10639;
constexpr int kWizardPasswordEdit = 10641;
constexpr int kWizardSavePasswordBox = 10308;
constexpr int kWizardTestButton = 10575;
constexpr int kWizardSecureBox = 10505;
constexpr int kWizardRemoteCaptionText = 12624;
constexpr int kWizardHostLabelServerText = 12609;
constexpr int kWizardHostLabelFolderText = 12612;
constexpr int kWizardEmptyHostText = 7165;
constexpr int kWizardEmptyFolderText = 7166;
// Workflow step.
constexpr int kWizardCheckInOutYes = 10984;
constexpr int kWizardCheckInOutNo = 10985;
constexpr int kWizardOpenYes = 10986;
constexpr int kWizardOpenNo = 10987;
constexpr int kWizardCheckOutNameEdit = 10637;
constexpr int kWizardEmailEdit = 10638;
constexpr int kWizardCheckOutNameLabel = 10651;
constexpr int kWizardEmailLabel = 10652;
constexpr int kWizardCheckInOutNote = 10773;
// Summary step: headings, the seven values in order, the advanced note.
constexpr int kWizardLocalHeading = 10997;
constexpr int kWizardRemoteHeading = 10998;
constexpr int kWizardWorkflowHeading = 10999;
constexpr int kWizardSummaryValues[] = {10989, 10990, 10991, 10992, 10993, 10994, 10996};
constexpr int kWizardAdvancedNote = 10995;

// What every step shares: the sheet and its working copy, the header
// painted over the step's top, the template as help id.
class SiteWizardPage : public CWizardPage {
 public:
  SiteWizardPage(UINT templateId, SiteWizardSheet& sheet);
  int GetHelpID() override { return static_cast<int>(templateId_); }

 protected:
  void OnPaint() override;
  // Focus on the edit, all its text selected and in view.
  static void FocusWholeText(CEdit& edit);

  SiteWizardSheet& sheet_;
  SiteDefinition& definition_;

  DECLARE_MESSAGE_MAP()

 private:
  UINT templateId_;
};

class SiteWizardName : public SiteWizardPage {
 public:
  explicit SiteWizardName(SiteWizardSheet& sheet);
  BOOL InitPage() override;
  BOOL CanGoNext() override { return !EditText(nameEdit_).IsEmpty(); }
  BOOL CanFinish() override { return CanGoNext(); }
  void Reload();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSetFocus(CWnd* oldFocus) override;
  LRESULT OnLinkClicked(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  static CString EditText(const CEdit& edit);

  CEdit nameEdit_;
  CStaticHyperlink link_{false, false};
  CString name_;
  bool showing_ = false;
};

class SiteWizardLocal : public SiteWizardPage {
 public:
  explicit SiteWizardLocal(SiteWizardSheet& sheet);
  BOOL InitPage() override;
  BOOL CanGoNext() override;
  BOOL CanFinish() override { return CanGoNext(); }
  void Reload();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSetFocus(CWnd* oldFocus) override;

 private:
  void OnBrowse();
  void ShowChoice();

  CEdit rootEdit_;
  CButton typeButtons_[3];
  CButtonBitmapMasked browse_;
  bool showing_ = false;

  DECLARE_MESSAGE_MAP()
};

class SiteWizardRemote : public SiteWizardPage {
 public:
  explicit SiteWizardRemote(SiteWizardSheet& sheet);
  BOOL InitPage() override;
  BOOL OnSetActive() override;
  BOOL CanGoNext() override;
  BOOL CanFinish() override { return CanGoNext(); }
  void Reload();
  int Kind() const { return kind_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  LRESULT OnLinkClicked(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  void Refresh();
  void UpdateHostLabel();
  void OnAccessKindChanged();
  void ShowKindControls();
  void OnBrowse();
  void OnSecureClicked();

  CComboBox kindList_;
  CEdit hostEdit_;
  CStatic hostLabel_;
  CButtonBitmapMasked browse_;
  CTransparentCheckbox refreshBox_;
  CStatic serverFolderLabel_;
  CStatic loginLabel_;
  CStatic passwordLabel_;
  CEdit serverFolderEdit_;
  CEdit loginEdit_;
  CViewEdit passwordEdit_;
  CTransparentCheckbox savePasswordBox_;
  CButton testButton_;
  CTransparentCheckbox secureBox_;
  int secure_ = FALSE;
  int kind_ = 0;
  CString caption_;
  CString hostLabelText_;
  CString password_;
  bool showing_ = false;
};

class SiteWizardWorkflow : public SiteWizardPage {
 public:
  explicit SiteWizardWorkflow(SiteWizardSheet& sheet);
  BOOL InitPage() override;
  BOOL OnSetActive() override;
  void Reload();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnCheckInOutChoice(CButton& chosen, CButton& other);
  void OnOpenChoice(CButton& chosen, CButton& other);
  void ShowNote();

  CButton yes_;
  CButton no_;
  CButton openYes_;
  CButton openNo_;
  CEdit nameEdit_;
  CEdit emailEdit_;
  CStatic nameLabel_;
  CStatic emailLabel_;
  bool showing_ = false;
};

class SiteWizardSummary : public SiteWizardPage {
 public:
  explicit SiteWizardSummary(SiteWizardSheet& sheet);
  BOOL InitPage() override;
  BOOL OnSetActive() override;
  void OnFinish() override;
  // Asks before making a missing local root folder (its last level only);
  // true when the folder is there afterwards.
  BOOL CreateLocalRootIfMissing();
  // The answer of the last finish.
  bool rootReady = true;

 private:
  void ShowValues();

  CString localHeading_;
};
