// The setup steps of a command: a page generated from the command's
// getSetupSteps, an introduction and the numbered steps, each marked done
// with a check image as setupStepsCompleted counts them. The page's links
// run script of the command document, after which the page is generated
// again; a view that waits (not in its dialog) only marks it stale and
// generates it when next shown or idle.
#pragma once

#include <vector>

#include "extensions-ui/forms/js_mfc_view.h"
#include "platform/base/strings/cstring.h"

class JSMfcDoc;

// What the page is made of besides the steps.
struct StepsPageStyle {
  CString charset;
  int listMargin = -12;
  CString extraStyle;
  CString background;
  // The folder of check.gif and space.gif, as a URL without the final "/".
  CString imageFolder;
};

// setupStepsCompleted's answer: an integer, else -1 (every step done).
int SetupStepsCount(const CString& answer);

// The page for the introduction and steps (the first text introduces the
// rest); completed -1 marks every step done.
CString SetupStepsPage(const std::vector<CString>& texts, int completed, const StepsPageStyle& style);

class InstructionsView : public JSMfcView {
  DECLARE_DYNAMIC(InstructionsView)

 public:
  // completed -2 asks the command for the first count too.
  InstructionsView(JSMfcDoc* command, COLORREF buttonFace, bool deferRefresh, int completed);
  ~InstructionsView() override;

  // Runs the handler in the command's scope ("event:" handlers run none),
  // then generates the page again.
  void FireEvent(Run* element, const CString& eventName, CString* errorText) override;
  // The steps' texts (empty when the command gives none) and how many are
  // done; a missing function or a script error is shown.
  virtual void GetSetupSteps(std::vector<CString>& texts, int& completed);
  // Generates the page into the view's document; true when every step is
  // done.
  bool BuildStepsPage();
  void MarkStale() { stale_ = true; }
  bool IsStale() const { return stale_; }

  BOOL OnIdle(LONG count) override;

 protected:
  // A handler "event:..." hands its rest here.
  virtual void OnStepEvent(const CString&) {}
  virtual void EnableParentOK();
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  StepsPageStyle PageStyle();
  // Rebuilt when stale and built; OK follows.
  void Refresh();
  Run* LinkAt(CPoint point);

  JSMfcDoc* command_;
  CString background_;
  bool pageBuilt_ = false;
  int initialCompleted_;
  bool deferRefresh_;
  bool stale_ = false;
  Run* pressedLink_ = nullptr;
};

// Every live view's page is generated again when next shown or idle.
void MarkInstructionsViewsStale();
