/*
 * Wraps the framework's modal loop and hooks its steps. DoModal sets up the modal state around the
 * loop, OnInitDialog adjusts font and caption once the controls exist, OnKickIdle runs a waiting
 * script callback when the loop has no input, and OnOK finishes text input before the base class
 * reads the controls.
 */
#include "shell/dialogs/base/corvel_dialog.h"

#include "foundation/desktop/modal_state.h"
#include "foundation/drawing/ime_helper.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_chain.h"
#include "shell/dialogs/base/dialog_font.h"
#include "shell/dialogs/base/product_name.h"

IMPLEMENT_DYNAMIC(CorvelDialog, CDialog)

BEGIN_MESSAGE_MAP(CorvelDialog, CDialog)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CWnd* ActiveWindowOr(CWnd* parent) { return parent ? parent : CWnd::FromHandle(::GetActiveWindow()); }

CorvelDialog::CorvelDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CorvelDialog::~CorvelDialog() { ForgetDialog(this); }

INT_PTR CorvelDialog::DoModal() {
  if (!disablesOtherWindows_) return CDialog::DoModal();
  ModalWindowState state;
  // Entered before the dialog window exists and left after it is gone; the two steps are undone in
  // reverse order.
  state.Enter(nullptr);
  SetDefaultModalOwner(this, true);
  const INT_PTR result = CDialog::DoModal();
  ClearDefaultModalOwner(this);
  state.Leave(true);
  return result;
}

BOOL CorvelDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (UseCustomDialogFont()) ApplyDialogFont(this);
  CString title;
  GetWindowTextSafe(this, title);
  // Only an exact match is replaced; a caption with further words stays as the template has it.
  if (title == u"Tessaline" || title == u"Quillory") {
    GetProductName(title);
    SetWindowText(title);
  }
  return TRUE;
}

void CorvelDialog::OnOK() {
  // The input method keeps an unfinished word out of the control until it
  // is committed; the data exchange below would miss it.
  const HWND focus = ::GetFocus();
  if (IMEHelper* helper = GetFocusedIMEHelper()) {
    helper->CompleteComposition(focus);
  } else {
    // Without a helper the request goes to the focused control if it lies inside this dialog,
    // otherwise to the dialog itself.
    NotifyCompositionString(focus && ::IsChild(m_hWnd, focus) ? focus : m_hWnd, CPS_COMPLETE);
  }
  CDialog::OnOK();
}

LRESULT CorvelDialog::OnKickIdle(WPARAM wParam, LPARAM lParam) {
  LRESULT moreIdle = 0;
  CorvelDoc* document = nullptr;
  CString functionName;
  if (TakePendingDialogCallback(this, document, functionName)) {
    if (JSContext* cx = GetJSContext()) {
      JS::RootedValue result(cx);
      const int code = JSCallFunctionInDocument(nullptr, document, functionName, 0, nullptr, &result, true, true, true,
                                                true, 0, true);
      // A name that is no function asks for no further idle round; any other outcome does.
      moreIdle = code == kJSEvalNotAFunction ? 0 : 1;
    }
  }
  // The framework's answer drives its test automation.
  return CDialog::OnKickIdle(wParam, lParam) || moreIdle;
}

void CorvelDialog::SetTitle(const CString& text) {
  // Before the window exists the text is dropped, not kept for later.
  if (m_hWnd) SetWindowText(text);
}

void CorvelDialog::ResizeForSheet(const RECT&, int, int, int, int) {}
