// JSMfcView: a UI document shown as a live form. The editing view lays the
// document out and its form items make real child controls; this view runs
// the elements' event attributes in the document's script scope and copies
// a control's state into its element before each event, so scripts read
// the DOM, never the controls. It also keeps the form's focus order.
#pragma once

#include <vector>

#include "engine/view/view/corvel_view.h"

class CorvelDoc;
class FormControl;
class JSMfcDoc;

class JSMfcView : public CZCorvelView {
  DECLARE_DYNCREATE(JSMfcView)

 public:
  // The dynamic-creation form: may edit, may not open documents.
  JSMfcView() : JSMfcView(1, 0) {}
  // The permissions every script the view runs gets.
  JSMfcView(int mayEdit, int mayOpenDocuments);

  bool BrowsesOnly() const override { return true; }
  bool IsScriptForm() override { return true; }
  bool ScriptMayEdit() override { return mayEdit_ != 0; }
  bool ScriptMayOpenDocuments() override { return mayOpenDocuments_ != 0; }

  // Runs the element's attribute named by the event (null element: the
  // BODY); an error is shown with the stop icon and handed back.
  virtual void FireEvent(Run* element, const CString& eventName, CString* errorText);
  void UpdateDOMFromControl(HWND control, Run* element);
  // The focused control's value goes into the DOM and onBlur runs once;
  // the following loss of focus neither copies nor fires again.
  void CommitFocusedControl();
  void FireFocusAgain();
  // The next (or previous) tab stop of the form in document order gets the
  // focus; answers 1 when one did. A push button reached is reported.
  int MoveFocus(HWND current, bool backwards, bool wrap, HWND* button);
  // Gives the control the focus as a move does; its element becomes the
  // focused one and onFocus runs.
  void FocusControl(HWND control);

  // The element behind a control window (its combo box parent's for a
  // combo's edit), and the control of an element; null when none.
  static Run* ControlRun(HWND control);
  HWND ControlOf(Run* element);
  // The form's elements with controls, in document order.
  std::vector<Run*> FormElements();

  void SetEventsEnabled(bool enabled) { eventsEnabled_ = enabled; }
  int GetCurrentPage() const { return currentPage_; }
  // A page-tab image took the focus: its page is the current one.
  void OnPageNumberFocus(int pageNumber) override { currentPage_ = pageNumber; }

 protected:
  void OnInitialUpdate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  JSMfcDoc* UIDocument();
  bool IsTabStop(HWND control);
  // The tree's notices: focus (code 3), blur (2), a selection or
  // activation (5: the selection copied, onChange).
  BOOL OnTreeNotice(int code, HWND tree);
  void CopyTreeSelection(CorvelDoc& document, Run* tree, FormControl* control);
  static constexpr int kTreeLostFocusCode = 2;
  static constexpr int kTreeGotFocusCode = 3;
  static constexpr int kTreeActivatedCode = 5;
  // A control took the focus: the one left loses it (its value copied,
  // onBlur), the element becomes the focused one and onFocus runs.
  void FocusElement(Run* element);

  int mayEdit_;
  int mayOpenDocuments_;
  bool eventsEnabled_ = true;
  bool commitDone_ = false;
  Run* focused_ = nullptr;
  int currentPage_ = -1;
};
