// The site definition dialog's wizard tab: five steps over the dialog's
// working copy (name, local folder, server, check in and out, summary), a
// step order that skips what does not apply, a painted header with the
// wizard's title and a row of step labels, and the rules for the dialog's
// Back, Next and Done buttons.
#pragma once

#include "platform/gdi/afxgdi.h"
#include "siteviews/shared/definition/wizard_sheet.h"

class CButton;
class SiteDefinition;
class SiteWizardLocal;
class SiteWizardName;
class SiteWizardRemote;
class SiteWizardSummary;
class SiteWizardWorkflow;
class StoredURLObject;

// Step indices.
constexpr int kWizardNameStep = 0;
constexpr int kWizardLocalStep = 1;
constexpr int kWizardRemoteStep = 2;
constexpr int kWizardWorkflowStep = 3;
constexpr int kWizardSummaryStep = 4;
// The host's Back and Next buttons.
constexpr int kWizardBackButton = 1005;
constexpr int kWizardNextButton = 10574;
// The header's title.
constexpr int kWizardHeaderTitleText = 12617;
// The header's logo in the picture store, and the colour that shows the
// band through it.
constexpr int kWizardLogoPicture = 27149;
constexpr COLORREF kWizardLogoTransparent = RGB(255, 0, 255);
// Pixels of the header band and of the step band under it.
constexpr int kWizardHeaderHeight = 47;
constexpr int kWizardStepBandTop = 48;
constexpr int kWizardStepBandBottom = 78;

class SiteWizardSheet : public CWizardSheet {
 public:
  SiteWizardSheet(SiteDefinition& definition, int startStep);
  ~SiteWizardSheet() override;
  SiteWizardSheet(const SiteWizardSheet&) = delete;
  SiteWizardSheet& operator=(const SiteWizardSheet&) = delete;

  SiteDefinition& Definition() { return *siteDef; }

  BOOL InitSheet() override;
  // The base's change; then the host's default button is Next. Answers
  // the step shown.
  BOOL SetActivePage(int index) override;
  void Next() override;
  void Back() override;
  BOOL Finish() override;

  bool IsOnSummary() const { return current == kWizardSummaryStep; }
  void SetButtons(CWnd* back, CWnd* next, CWnd* done);
  void UpdateButtons();
  // Without validate true; with it every created step takes its data, in
  // order, false at the first refusal.
  BOOL ValidateAllPages(bool validate);
  // The steps show the working copy again after the other tab changed it.
  void ReloadPages();
  void SetTitleFromName(const CString& name);
  // The header and step bands over the top of the shown step.
  void PaintHeader();

  // The step labels as the header shows them for the shown step.
  void FillStepLabels();

  CString titleFormat;
  SiteDefinition* siteDef;
  SiteWizardName* namePage;
  SiteWizardLocal* localPage;
  SiteWizardRemote* remotePage;
  SiteWizardWorkflow* workflowPage;
  SiteWizardSummary* summaryPage;
  CString headerTitle;
  CString stepEditing;
  CString stepSharing;
  CString stepTesting;
  CString stepSummary;
  int step;
  CFont headerFont;
  CFont stepFont;
  CWnd* backButton = nullptr;
  CWnd* nextButton = nullptr;
  CWnd* doneButton = nullptr;
  // Null without a picture store.
  StoredURLObject* logo = nullptr;
  int logoWidth = 0;
  int logoHeight = 0;
  CString nextLabel;
  CString doneLabel;

 private:
  void SelectStepStyle(CDC& dc, int low, int high);
  void FocusActivePage();
};
