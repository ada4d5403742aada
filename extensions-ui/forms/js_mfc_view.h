// JSMfcView: a UI document shown as a live form. The editing view lays the
// document out and its form items make real child controls; this view runs
// the elements' event attributes in the document's script scope and copies
// a control's state into its element before each event, so scripts read
// the DOM, never the controls. It also keeps the form's focus order, runs
// the document's timers and takes the answers of its script HTTP requests.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/view/view/corvel_view.h"

class CorvelDoc;
class FormControl;
class ViewItem;
class HttpRequestView;
class JSMfcDoc;
class ScriptTimers;
class http;

class JSMfcView : public CZCorvelView {
  DECLARE_DYNCREATE(JSMfcView)

 public:
  // The dynamic-creation form: may edit, may not open documents.
  JSMfcView() : JSMfcView(1, 0) {}
  // The permissions every script the view runs gets; a dialog's form hands
  // double clicks outside its pictures on to the dialog.
  JSMfcView(int mayEdit, int mayOpenDocuments, bool forwardDoubleClicks = false);
  ~JSMfcView() override;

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
  // The runs of the document's BODY in document order, and those of them
  // that have controls.
  std::vector<Run*> BodyRuns();
  std::vector<Run*> FormElements();
  // The controls show their elements' values again, after a script set them.
  void ShowDocumentValues();
  // The view item that shows the run, nested lists included; null when none.
  ViewItem* ItemOfRun(Run* run);
  // Clicks on the label's text go to the control; a new linking starts
  // with none.
  void LinkLabel(Run* label, HWND control);
  void ForgetLabelLinks() { labelLinks_.clear(); }
  // The access key of a linked label (its accesskey, either case) acts as
  // a click on its text; false when no linked label has the key.
  bool ActivateLabelKey(int key);

  // The document's timers (window.setTimeout and setInterval) and its
  // script HTTP requests with callbacks; both stop with the window.
  ScriptTimers& Timers();
  HttpRequestView& Requests();
  int AddTimer(const CString& expression, UINT interval, bool once);
  void RemoveTimer(int timerId);
  int AddHttpRequest(http* request);
  void RemoveHttpRequest(int requestId);

  void SetEventsEnabled(bool enabled) { eventsEnabled_ = enabled; }
  int GetCurrentPage() const { return currentPage_; }
  // A page-tab image took the focus: its page is the current one.
  void OnPageNumberFocus(int pageNumber) override { currentPage_ = pageNumber; }

 protected:
  void OnInitialUpdate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // A tree's rows opened or closed and its columns resized by the user.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  // While a script holds the user interface the cursor stays as it is.
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

 private:
  JSMfcDoc* UIDocument();
  bool IsTabStop(HWND control);
  // The notices of the buttons and fields (4444, 4448, 4450, 4451, 4455),
  // the list boxes (4447) and the drop-downs (4456).
  BOOL OnFieldNotice(int id, int code, HWND control);
  BOOL OnListNotice(int code, HWND control);
  BOOL OnComboNotice(int code, HWND control);
  // A control took the focus, or the focused one lost it.
  void OnControlFocus(HWND control);
  void OnControlBlur();
  // The selected items of a list or drop-down.
  std::vector<int> SelectionOf(HWND control);
  // The control's selection is the element's: onChange when it differs
  // from the one kept.
  void OnSelectionChange(HWND control);
  bool InMiddleOfEdit();
  // A field whose value goes into the DOM as it loses the focus.
  static bool CopiesOnBlur(const Run* element);
  // The element of the picture (image true) or text under the point.
  Run* FormRunAt(CPoint point, bool& image);
  void FireMouseEvent(Run* element, const char16_t* eventName);
  void ClickControl(HWND control);
  // The tree's notices: focus (code 3), blur (2), a selection or
  // activation (5: the selection copied, onChange).
  BOOL OnTreeNotice(int code, HWND tree);
  void CopyTreeSelection(CorvelDoc& document, Run* tree, FormControl* control);
  // The node's STATE as the user left it, then onNodeExpand or
  // onNodeCollapse.
  void OnTreeRowToggled(HWND tree, Run* node, bool expanded);
  // The columns' WIDTH as the user left them, as one edit.
  void OnTreeColumnsResized(HWND tree);
  static constexpr int kTreeLostFocusCode = 2;
  static constexpr int kTreeGotFocusCode = 3;
  static constexpr int kTreeActivatedCode = 5;
  // A control took the focus: the one left loses it (its value copied,
  // onBlur), the element becomes the focused one and onFocus runs.
  void FocusElement(Run* element);

  int mayEdit_;
  int mayOpenDocuments_;
  bool forwardDoubleClicks_;
  bool eventsEnabled_ = true;
  bool commitDone_ = false;
  Run* focused_ = nullptr;
  int currentPage_ = -1;
  Run* hover_ = nullptr;
  std::vector<int> selectionSnapshot_;
  bool dropdownOpen_ = false;
  bool dropdownCancelled_ = false;
  int selectionAtDropDown_ = -1;
  CPoint lastMousePoint_{0, 0};
  std::vector<std::pair<Run*, HWND>> labelLinks_;
  std::unique_ptr<ScriptTimers> timers_;
  std::unique_ptr<HttpRequestView> requests_;
};
