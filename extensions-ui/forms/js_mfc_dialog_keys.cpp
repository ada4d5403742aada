// The form dialog's keys: Tab through the form and the command buttons,
// Alt with a form button's access key, Ctrl+Tab through the page tabs,
// arrows through a radio group, and Enter on the form's own buttons.
#include <cwctype>

#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/form_item_kind.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/forms/js_mfc_dialog.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// Turns key-down messages into focus moves, page changes and button clicks before the base dialog
// sees them. PreTranslateMessage answers F1 itself and passes other key-downs to HandleKey, which
// picks CycleFocus, HandleAccessKey, ShowPage or MoveInRadioGroup; a key that stays unclaimed goes
// on to CorvelDialog. The form's controls are walked in the order view_ lists them, and the
// command buttons in the order of ownButtons_. The focus is asked from Windows at each step, so a
// step that moves it changes what the next one finds.
FormControl* KeyFormControl(HWND window) {
  return window ? dynamic_cast<FormControl*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

// The high bit of GetKeyState marks a key that is down, which makes the returned short negative.
bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

void JSMfcDialog::SetDefaultLook(CWnd* chosen) {
  for (CWnd* button : ownButtons_)
    button->SendMessage(BM_SETSTYLE, button == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// Changes the default look and leaves the keyboard focus where it is. An index found in specs_ is
// used in ownButtons_, so both lists must keep the same order.
void JSMfcDialog::FocusDefaultButton() {
  if (ownButtons_.empty()) return;
  // specs_.size() stands for "none yet": the first isDefault spec wins, the OkButton search runs
  // only without one, and the first button is the last resort.
  size_t chosen = specs_.size();
  for (size_t i = 0; i < specs_.size() && chosen == specs_.size(); ++i)
    if (specs_[i].isDefault) chosen = i;
  for (size_t i = 0; i < specs_.size() && chosen == specs_.size(); ++i)
    if (specs_[i].modifier.Find(u"OkButton") >= 0) chosen = i;
  SetDefaultLook(chosen < ownButtons_.size() ? ownButtons_[chosen] : ownButtons_.front());
}

void JSMfcDialog::CycleFocus(bool backward, bool initial) {
  if (!view_) return;
  // The first placing starts at the form's beginning wherever the focus is.
  const HWND focus = initial ? nullptr : ::GetFocus();
  const int count = static_cast<int>(ownButtons_.size());
  int index = -1;
  for (int i = 0; i < count; ++i)
    if (ownButtons_[static_cast<size_t>(i)]->m_hWnd == focus) index = i;
  auto giveButton = [this](int i) {
    CWnd* button = ownButtons_[static_cast<size_t>(i)];
    button->SetFocus();
    SetDefaultLook(button);
  };
  auto restDefault = [this] {
    if (rightColumn_) {
      SetDefaultLook(ownButtons_.front());
    } else {
      FocusDefaultButton();
    }
  };
  if (index >= 0) {
    // With three buttons, Tab on index 0 goes to 1, while Tab on index 2 or Shift+Tab on index 0
    // leaves for the form. If the form takes no focus, the move wraps to the other end of the
    // buttons.
    const bool leaves = backward ? index == 0 : index == count - 1;
    if (!leaves) {
      giveButton(index + (backward ? -1 : 1));
      return;
    }
    if (view_->MoveFocus(nullptr, backward, false, nullptr)) {
      restDefault();
    } else {
      giveButton(backward ? count - 1 : 0);
    }
    return;
  }
  HWND pushButton = nullptr;
  const bool moved = view_->MoveFocus(focus, backward, count == 0, &pushButton) != 0;
  // Without own buttons there is no look to restore, and the lambdas above would index an empty
  // vector.
  if (count == 0) return;
  if (moved) {
    if (pushButton) {
      ownButtons_.front()->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    } else {
      restDefault();
    }
    return;
  }
  // On the first placing, a form that takes no focus leaves it alone; just the default look is set
  // below.
  if (!initial) {
    giveButton(backward ? count - 1 : 0);
    return;
  }
  restDefault();
}

bool JSMfcDialog::HandleAccessKey(int key) {
  // Bounds the virtual-key code before it is compared with characters.
  if (!view_ || key < 32 || key > 128) return false;
  Run* focused = JSMfcView::ControlRun(::GetFocus());
  Run* first = nullptr;
  Run* taken = nullptr;
  bool afterFocus = focused == nullptr;
  // Searches from the element after the focused one and wraps to the first match. If A, B and C
  // share a key and B has the focus, C is taken; from C it is A. The focused element itself is
  // skipped.
  for (Run* element : view_->FormElements()) {
    if (element == focused) {
      afterFocus = true;
      continue;
    }
    const char16_t* accessKey =
        element->tag == TAG_INPUT ? element->GetAttribute(ATTR_ACCESSKEY, nullptr, false) : nullptr;
    if (!accessKey || !*accessKey) continue;
    const wint_t letter = static_cast<wint_t>(*accessKey);
    // A letter key arrives as its upper-case code: an attribute of "n" (110) becomes 78 through
    // towupper and so matches the N key.
    if (static_cast<int>(std::towupper(letter)) != key && static_cast<int>(std::towlower(letter)) != key) continue;
    if (!first) first = element;
    if (afterFocus) {
      taken = element;
      break;
    }
  }
  // A key no INPUT claims may be a linked label's: it works as a click on
  // the label's text.
  if (!first) return view_->ActivateLabelKey(key);
  if (!taken) taken = first;
  const HWND control = view_->ControlOf(taken);
  FormControl* form = KeyFormControl(control);
  if (form && form->kind == kFormButton) view_->FocusControl(control);
  // A key the form's elements claim goes no further, even when it lands on
  // a text field: the controls' own mnemonics do not take it.
  return first != nullptr;
}

void JSMfcDialog::ShowPage(int page) {
  if (!view_) return;
  HWND wanted = nullptr;
  HWND highest = nullptr;
  HWND pageZero = nullptr;
  int highestPage = -1;
  for (Run* element : view_->FormElements()) {
    const HWND control = view_->ControlOf(element);
    auto* image = dynamic_cast<FormItemImage*>(KeyFormControl(control));
    if (!image || image->pageNumber < 0) continue;
    if (image->pageNumber == page) wanted = control;
    if (image->pageNumber == 0) pageZero = control;
    if (image->pageNumber > highestPage) {
      highestPage = image->pageNumber;
      highest = control;
    }
  }
  // Wraps at both ends. With pages 0 to 2, asking for 3 finds no match and falls back to page 0,
  // and asking for -1 gives page 2.
  if (!wanted) wanted = page < 0 ? highest : pageZero;
  if (!wanted || ::GetFocus() == wanted) return;
  view_->FocusControl(wanted);
  // The page change itself is left to the view, which gets the same notification a mouse click on
  // the image would send.
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(kFormIdImage, BN_CLICKED), reinterpret_cast<LPARAM>(wanted));
}

void JSMfcDialog::MoveInRadioGroup(bool forward) {
  if (!view_) return;
  Run* focused = JSMfcView::ControlRun(::GetFocus());
  const char16_t* name = focused ? focused->GetAttribute(ATTR_NAME, nullptr, false) : nullptr;
  if (!name || !*name) return;
  Run* body = focused->FindAncestorWithTag(TAG_BODY);
  Run* previous = nullptr;
  bool passed = false;
  for (Run* element : view_->FormElements()) {
    // Radios with the same name under different BODY runs are separate groups.
    if (element->tag != TAG_INPUT || element->FindAncestorWithTag(TAG_BODY) != body) continue;
    CString type(element->GetAttribute(ATTR_TYPE, u"", false));
    const char16_t* own = element->GetAttribute(ATTR_NAME, nullptr, false);
    if (type.CompareNoCase(u"radio") != 0 || !own || CString(own) != name) continue;
    if (element == focused) {
      // Going back uses the radio remembered just before this one, going forward the next one met.
      // Neither wraps: at the group's end the focus stays put.
      if (!forward) {
        if (previous) view_->FocusControl(view_->ControlOf(previous));
        return;
      }
      passed = true;
      continue;
    }
    if (passed) {
      view_->FocusControl(view_->ControlOf(element));
      return;
    }
    previous = element;
  }
}

bool JSMfcDialog::HandleKey(MSG* msg) {
  if (!view_) return false;
  const int key = static_cast<int>(msg->wParam);
  const HWND focus = ::GetFocus();
  FormControl* form = KeyFormControl(focus);
  const bool inForm = form && ::IsChild(view_->m_hWnd, focus);
  // Must come before the plain Tab test, which would otherwise take Ctrl+Tab too.
  if (msg->message == WM_KEYDOWN && key == VK_TAB && KeyHeld(VK_CONTROL) && view_->GetCurrentPage() >= 0) {
    // Read before ShowPage moves the focus. From a page tab the focus stays on the new tab; from
    // elsewhere CycleFocus then steps on from it.
    const bool onPageTab = inForm && form->kind == kFormImage && static_cast<FormItemImage*>(form)->pageNumber >= 0;
    ShowPage(view_->GetCurrentPage() + (KeyHeld(VK_SHIFT) ? -1 : 1));
    if (onPageTab) return true;
    CycleFocus(false, false);
    return true;
  }
  if (msg->message == WM_SYSKEYDOWN || (msg->message == WM_KEYDOWN && KeyHeld(VK_MENU))) {
    return HandleAccessKey(key);
  }
  if (msg->message != WM_KEYDOWN) return false;
  // The low four bits of a button's style hold its type, so other style flags don't disturb the
  // comparison.
  if (key == VK_RETURN && inForm && form->kind == kFormButton && (form->GetStyle() & 0xF) == BS_DEFPUSHBUTTON) {
    view_->SendMessage(WM_COMMAND, MAKEWPARAM(kFormIdButton, BN_CLICKED), reinterpret_cast<LPARAM>(focus));
    return true;
  }
  if (key == VK_TAB) {
    CycleFocus(KeyHeld(VK_SHIFT), false);
    return true;
  }
  // The codes run left, up, right, down from 37 to 40, so one range test covers the four arrows.
  if (key >= VK_LEFT && key <= VK_DOWN && inForm) {
    const bool forward = key == VK_RIGHT || key == VK_DOWN;
    if (form->kind == kFormRadio) {
      MoveInRadioGroup(forward);
      return true;
    }
    auto* image = form->kind == kFormImage ? static_cast<FormItemImage*>(form) : nullptr;
    if (image && image->pageNumber >= 0) {
      ShowPage(image->pageNumber + (forward ? 1 : -1));
      return true;
    }
  }
  return false;
}

BOOL JSMfcDialog::PreTranslateMessage(MSG* msg) {
  const bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  // F1 asks the dialog for its help, as the system's help request would.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && m_hWnd &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    SendMessage(kCommandHelpMessage, 0, 0);
    return TRUE;
  }
  if (key && m_hWnd && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) && HandleKey(msg)) return TRUE;
  return CorvelDialog::PreTranslateMessage(msg);
}
