// The setup-steps dialog: a form dialog over a generated page that lists the
// steps a command needs done first; OK becomes available once all are done.
#pragma once

#include "extensions-ui/forms/js_mfc_dialog.h"

class InstructionsView;

class InstructionsDialog : public JSMfcDialog {
  DECLARE_DYNAMIC(InstructionsDialog)

 public:
  static constexpr int kTitleText = 8239;

  // completed: the command's count of steps done, -1 for all.
  InstructionsDialog(CWnd* parent, JSMfcDoc* page, JSMfcDoc* command, int completed);

  BOOL OnInitDialog() override;
  // The view's content, once laid out, is higher than the view: the view,
  // the column's separator and the dialog grow by the difference.
  void GrowToFitView();
  void EnableOK(bool enable);
  InstructionsView* StepsView() const;

 protected:
  // The view with its first page, so that the dialog sizes itself to it.
  void CreateFormView() override;
  bool ShowsSetupSteps() const override { return true; }
  // The modal loop's idle turns are the steps view's idle too.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  JSMfcDoc* command_;
  int completed_;
  bool initialised_ = false;
  bool firstPageDone_ = false;
};

// Asks the command whether setup steps remain and, when they do, shows them
// until the user goes on (true) or cancels (false); a command without steps
// may run at once.
bool RunSetupStepsIfNeeded(JSMfcDoc* command);
