/*
 * Creates a toolbar's push, check and radio buttons, keeps their enabled and checked state
 * current, and runs their commands. A click arrives as a reflected BN_CLICKED and ends in Execute,
 * as does Activate without click. Group positions switch a button between its own style and the
 * joined one.
 */
#include "script/menus/toolbars/toolbar_button.h"

#include "platform/win/input/window_input.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"

namespace {

// The rounded sides of a joined button: first, middle, last, and alone in
// its group (bit 1 left, bit 2 right).
int RoundedSidesOf(int position) {
  switch (position) {
    case kGroupFirst: return 1;
    case kGroupLast: return 2;
    // 1 + 2 rounds both sides, for the sole member of a group. kGroupAlone does not get this far,
    // as SetGroupPosition handles it first.
    case kGroupMember: return 3;
    default: return 0;
  }
}

}  // namespace

int JSToolbarButton::UngroupedStyle() const { return Item().beveled ? kBeveledButtonStyle : kFlatButtonStyle; }

BOOL JSToolbarButton::CreateWnd(CWnd* parent) {
  bool picture = false;
  if (!CreatePictureButton(*this, parent, UngroupedStyle(), picture)) return FALSE;
  const JSToolbarItem& item = Item();
  if (item.kind == kToolbarCheckButton) SetToggle(TRUE);
  if (item.kind == kToolbarRadioButton) {
    SetToggle(TRUE);
    SetNoUncheck(TRUE);
  }
  groupMember = !item.buttonGroup.IsEmpty();
  AutoSize();
  return TRUE;
}

void JSToolbarButton::Update(CorvelDoc* document, bool showErrors) {
  JSToolbarItemWnd::Update(document, showErrors);
  JSToolbarItem& item = Item();
  EnableWindow(item.CanAcceptCommand(document, showErrors) ? TRUE : FALSE);
  if (item.kind == kToolbarCheckButton || item.kind == kToolbarRadioButton) {
    SetCheck(item.IsChecked(document, showErrors, nullptr) ? TRUE : FALSE);
  }
}

void JSToolbarButton::RefreshLabel() { SetCaption(ShowLabel() ? Item().label.GetString() : u"", 0); }

void JSToolbarButton::Execute() {
  JSToolbarItem& item = Item();
  if (item.executeItem.IsEmpty()) {
    RunCommand(nullptr);
    // The command may have changed which radio button is checked, so items with pending events are
    // refreshed at once.
    if (item.kind == kToolbarRadioButton) Toolbar()->UpdatePendingItems();
  } else if (JSToolbarItemWnd* other = Toolbar()->FindItemWnd(item.executeItem); other && other != this) {
    other->Execute();
  }
  Toolbar()->ReturnFocusToDocument();
}

void JSToolbarButton::Activate(bool click) {
  if (click) {
    // Sends only a button press at client point 0,0; Execute is not called from here.
    SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  } else {
    Execute();
  }
}

void JSToolbarButton::SetGroupPosition(int position) {
  JSToolbarItemWnd::SetGroupPosition(position);
  if (position == kGroupAlone) {
    SetButtonStyle(UngroupedStyle());
    SetMargins(0, 0, 0, 0);
  } else {
    SetButtonStyle(kJoinedButtonStyle);
    SetRoundedSides(RoundedSidesOf(position));
    SetMargins(1, 1, 1, 1);
  }
  AutoSize();
}

BOOL JSToolbarButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The high word of wParam is the notification code; TRUE reports the click as handled.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Execute();
    return TRUE;
  }
  return CButtonBitmapMasked::OnChildNotify(message, wParam, lParam, result);
}
