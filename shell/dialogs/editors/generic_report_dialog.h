// A report of what a conversion or a site operation did: a title, a heading
// and the report text; shown modal, or modeless (Cancel hidden, OK in its
// place, deleting itself when closed).
#pragma once

#include <memory>

#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/editors/helped_dialog.h"

struct ReportSpec {
  UINT titleText = 0;  // numbered texts; 0 keeps the template's
  UINT headingText = 0;
  CString text;
  int okText = -1;  // numbered texts; -1 keeps the template's
  int cancelText = -1;
};

class CorvelDialogGenericReport : public CorvelHelpedDialog {
 public:
  static constexpr UINT kConversionTemplate = 20512;
  static constexpr int kTemplateText = 10564;
  static constexpr int kHeading = 10565;
  static constexpr int kReportText = 20562;

  // Modeless: made at once, and owned by its window from then on (allocate
  // it with new).
  CorvelDialogGenericReport(UINT templateId, const ReportSpec& report, CWnd* parent, BOOL modeless);

  BOOL IsModeless() const { return modeless_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  LRESULT OnBringToTop(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  void PlaceReportText();

  ReportSpec report_;
  BOOL modeless_;
  std::unique_ptr<CStaticHyperlink> reportText_;
};

// Modeless dialogs stand where Cancel stood, Cancel hidden.
void MoveOKToCancel(CWnd& dialog);
