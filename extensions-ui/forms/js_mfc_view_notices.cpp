// What the form's controls tell the view: clicks, focus coming and going,
// and the selections of list boxes and drop-downs. A drop-down opened and
// closed again without a new choice changes nothing; a selection counts as
// changed only when it differs from the one kept since the focus came.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/form_item_kind.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "platform/dlg/control_styles.h"
#include "script/runtime/js_interp.h"

namespace {

// Looks only among windows that have a lasting CWnd object; any other window, or one that is not a
// FormControl, gives null.
FormControl* NoticeControl(HWND window) { return dynamic_cast<FormControl*>(CWnd::FromHandlePermanent(window)); }

bool IsComboKind(const FormControl* control) {
  return control && (control->kind == kFormDropDown || control->kind == kFormEditableDropDown);
}

// An editable drop-down's focus sits in its child edit, so children count as well as the control
// itself.
bool HasFocusWithin(HWND control) {
  const HWND focus = ::GetFocus();
  return control && focus && (focus == control || ::IsChild(control, focus));
}

// The child window of the view whose rectangle holds the client point.
HWND ChildAt(HWND view, POINT point) {
  for (HWND child = ::GetWindow(view, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    ::GetWindowRect(child, &r);
    // The window rectangle is in screen coordinates: its corner is converted to the view's, while
    // width and height can be taken from it unchanged. Right and bottom edges are outside, so a
    // child at x 10 with width 20 holds 10 to 29.
    POINT corner{r.left, r.top};
    ::ScreenToClient(view, &corner);
    if (point.x >= corner.x && point.y >= corner.y && point.x < corner.x + (r.right - r.left) &&
        point.y < corner.y + (r.bottom - r.top))
      return child;
  }
  return nullptr;
}

}  // namespace

BOOL JSMfcView::OnFieldNotice(int id, int code, HWND control) {
  if (code == BN_CLICKED) {
    if (id == kFormIdColorButton) {
      // The colour button is found where the mouse went down.
      if (!control) control = ChildAt(m_hWnd, lastMousePoint_);
      Run* element = ControlRun(control);
      if (!element) return TRUE;
      // Set directly, not through FocusElement, so no onFocus runs here, nor onBlur for the
      // element focused before.
      focused_ = element;
      UpdateDOMFromControl(control, element);
      FireEvent(element, u"onChange", nullptr);
      return TRUE;
    }
    // A click that names no window is taken as one on the focused element's control.
    if (!control) control = ControlOf(focused_);
    if (Run* element = ControlRun(control)) {
      // The copy must come before the handler: a radio button's onClick that reads this.checked
      // then sees the state after the click.
      UpdateDOMFromControl(control, element);
      FireEvent(element, u"onClick", nullptr);
    }
    return TRUE;
  }
  if (id != kFormIdButton && id != kFormIdFileEdit) return FALSE;
  if (code == EN_SETFOCUS) {
    OnControlFocus(control);
    return TRUE;
  }
  if (code == EN_KILLFOCUS) {
    OnControlBlur();
    return TRUE;
  }
  // Changes while typing are answered as handled but copy nothing; OnControlBlur copies the
  // field's value when the focus leaves.
  return code == EN_CHANGE || code == EN_UPDATE || code == EN_MAXTEXT;
}

BOOL JSMfcView::OnListNotice(int code, HWND control) {
  switch (code) {
    case LBN_SETFOCUS: OnControlFocus(control); break;
    case LBN_KILLFOCUS: OnControlBlur(); break;
    case LBN_SELCHANGE:
      // A selection change in a list without the focus is ignored and runs no onChange.
      if (HasFocusWithin(control)) OnSelectionChange(control);
      break;
    case LBN_DBLCLK:
      if (Run* element = ControlRun(control)) {
        UpdateDOMFromControl(control, element);
        FireEvent(element, u"onDblClick", nullptr);
      }
      break;
    default: break;
  }
  return TRUE;
}

BOOL JSMfcView::OnComboNotice(int code, HWND control) {
  FormControl* combo = NoticeControl(control);
  switch (code) {
    case CBN_SETFOCUS: OnControlFocus(control); break;
    case CBN_KILLFOCUS: OnControlBlur(); break;
    case CBN_DROPDOWN:
      dropdownOpen_ = true;
      dropdownCancelled_ = false;
      // The choice at opening is what closing compares with. Opened at 1, moved to 2 and
      // cancelled, the list is set back to 1 and onChange stays silent; moved to 2 and accepted,
      // it goes to OnSelectionChange.
      selectionAtDropDown_ = combo ? combo->GetCurSel() : -1;
      break;
    case CBN_SELCHANGE:
      // While the list is open, moving through the rows is not yet a choice; CBN_CLOSEUP settles
      // it. With the list closed, each change counts at once.
      if (!dropdownOpen_) OnSelectionChange(control);
      break;
    case CBN_SELENDOK:
      if (Run* element = ControlRun(control)) {
        focused_ = element;
        UpdateDOMFromControl(control, element);
        // onSelect runs for an accepted row even when it is the one chosen before; onChange has
        // its own comparisons.
        FireEvent(element, u"onSelect", nullptr);
      }
      break;
    case CBN_SELENDCANCEL: dropdownCancelled_ = true; break;
    case CBN_CLOSEUP:
      dropdownOpen_ = false;
      if (!combo) break;
      if (dropdownCancelled_)
        combo->SetCurSel(selectionAtDropDown_);
      else if (combo->GetCurSel() != selectionAtDropDown_)
        OnSelectionChange(control);
      break;
    default: break;
  }
  return TRUE;
}

bool JSMfcView::InMiddleOfEdit() {
  CorvelDoc* document = GetCorvelDocument();
  return document && document->GetEditDepth() > 0;
}

void JSMfcView::OnControlFocus(HWND control) {
  if (!control || !::IsChild(m_hWnd, control)) return;
  Run* element = ControlRun(control);
  // A notice for the element that is already focused ends here, so its onFocus does not run a
  // second time.
  if (!element || element == focused_) return;
  // In the middle of a document edit only the bookkeeping is done: no value is copied and no
  // handler runs. OnControlBlur does the same.
  if (InMiddleOfEdit()) {
    focused_ = element;
    return;
  }
  FocusElement(element);
}

void JSMfcView::OnControlBlur() {
  // commitDone_ marks a value already copied and an onBlur already run, so the loss of focus that
  // follows must do neither again.
  if (!focused_ || commitDone_) return;
  if (InMiddleOfEdit()) {
    focused_ = nullptr;
    return;
  }
  Run* element = focused_;
  // Cleared before the copy and the script, so another blur notice arriving while onBlur runs
  // finds nothing focused and returns.
  focused_ = nullptr;
  if (CopiesOnBlur(element)) UpdateDOMFromControl(ControlOf(element), element);
  if (GetJSCurrentDocument()) FireEvent(element, u"onBlur", nullptr);
}

// Indices come out in ascending order, so two selections can be compared with ==. A single-choice
// control gives at most one index; no selection, or another kind of control, gives an empty list.
std::vector<int> JSMfcView::SelectionOf(HWND control) {
  std::vector<int> selection;
  FormControl* form = NoticeControl(control);
  if (!form) return selection;
  if (form->kind == kFormMultiListBox) {
    for (int i = 0; i < form->GetCount(); ++i)
      if (form->GetSel(i)) selection.push_back(i);
  } else if (form->kind == kFormListBox || IsComboKind(form)) {
    if (form->GetCurSel() >= 0) selection.push_back(form->GetCurSel());
  }
  return selection;
}

void JSMfcView::OnSelectionChange(HWND control) {
  Run* element = ControlRun(control);
  if (!element) return;
  focused_ = element;
  // The DOM is brought up to date even when the selection proves unchanged; only onChange depends
  // on the comparison.
  UpdateDOMFromControl(control, element);
  std::vector<int> now = SelectionOf(control);
  if (now == selectionSnapshot_) return;
  // Kept before the handler runs, so a notice for the same selection raised meanwhile does not
  // fire again. With {0} kept, choosing row 1 stores {1} and fires; choosing row 1 again compares
  // {1} with {1} and stops.
  selectionSnapshot_ = std::move(now);
  FireEvent(element, u"onChange", nullptr);
}
