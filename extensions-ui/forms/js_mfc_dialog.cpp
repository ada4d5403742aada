/*
 * Hosts a form document in a dialog and routes its buttons to script. OnInitDialog makes the
 * buttons, then the view, then sizes and centres the window; the onLoad work waits for the first
 * idle turn with the window visible. The buttons are either the template's own or those the
 * document's commandButtons function describes, in a column or along the bottom, and then
 * buttonScripts_, ownButtons_ and buttons_ share their indexes. A click passes through OnCommand
 * to OnOK or OnCommandButton, which run the button's script or, when it is empty, a built-in
 * action.
 */
#include "extensions-ui/forms/js_mfc_dialog.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/system/message_box.h"
#include "platform/win/system/monitors.h"
#include "platform/win/system/system_info.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"

IMPLEMENT_DYNAMIC(JSMfcDialog, CorvelDialog)

BEGIN_MESSAGE_MAP(JSMfcDialog, CorvelDialog)
ON_MESSAGE(WM_KICKIDLE, JSMfcDialog::OnKickIdle)
END_MESSAGE_MAP()

namespace {

// Looks for the words anywhere in the text, so one entry may combine several. "defaultButton" is
// not among them and therefore counts only beside one that is.
bool IsButtonModifier(const CString& text) {
  for (const char16_t* word : {u"OkButton", u"ApplyButton", u"CancelButton", u"PutButtonOnLeft", u"PutButtonOnRight"})
    if (text.Find(word) >= 0) return true;
  return false;
}

// Null while the font table is not initialised; the buttons then get no WM_SETFONT and are
// measured in the font the device context already has.
HFONT CommandButtonFont() {
  UIFontTable& fonts = UIFontTable::Instance();
  CFont* font = fonts.IsInitialized() ? fonts.GetFont(10, 0) : nullptr;
  return font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
}

}  // namespace

JSMfcDialog::JSMfcDialog(CWnd* parent, JSMfcDoc* document, const CString& title, JSDialogLoadCallback onLoad,
                         JSDialogOKCallback onOK, std::intptr_t userData, int commandMode)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)),
      title_(title),
      document_(document),
      onLoad_(onLoad),
      onOK_(onOK),
      userData_(userData),
      commandMode_(commandMode) {
  hasCommandButtons_ = document && JSDocDefinesFunction(document, u"commandButtons") ? 1 : 0;
}

JSMfcDialog::~JSMfcDialog() {
  // Only buttons made by MakeButton are deleted here. The template's buttons can be in buttons_ as
  // well, but they are not this class's to delete.
  for (CWnd* button : ownButtons_) delete button;
}

RECT JSMfcDialog::ItemRect(int id) const { return dialog_geometry::ItemRect(m_hWnd, id); }

void JSMfcDialog::CentreOnWorkArea() {
  RECT work{0, 0, 0, 0};
  RECT own{0, 0, 0, 0};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(&own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // Half the free space goes on each side: a dialog 400 wide in a work area from 0 to 1920 starts
  // at 760.
  SetWindowPos(nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL JSMfcDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (!document_) return TRUE;
  SetWindowText(title_);
  // With this flag set, MFC deletes a document when its last view goes; cleared, it lets the
  // document outlive the dialog's view.
  document_->m_bAutoDelete = FALSE;
  // The buttons come before the sizing and the separators, because CreateBottomButtons clears
  // rightColumn_, which decides below which separator is hidden.
  CreateCommandButtons();
  CreateFormView();
  if (!view_) return TRUE;
  SizeToContents(-1);
  CentreOnWorkArea();
  if (CWnd* separator = Item(rightColumn_ ? kRowSeparator : kColumnSeparator)) separator->ShowWindow(SW_HIDE);
  return TRUE;
}

void JSMfcDialog::CreateFormView() {
  if (view_) return;
  RECT client;
  GetClientRect(&client);
  auto* view = new JSMfcView(commandMode_, commandMode_, true);
  CCreateContext context;
  context.m_pCurrentDoc = document_;
  context.m_pNewViewClass = RUNTIME_CLASS(JSMfcView);
  const RECT corner{client.left, client.top, client.left, client.top};
  // A view whose window could not be made has deleted itself.
  if (view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, corner, this, kFormViewId, &context))
    view_ = view;
}

CWnd* JSMfcDialog::MakeButton(const CString& label, const RECT& rect, int index) {
  // Indexes beyond the routed range share one id. OnCommand runs scripts only for ids up to
  // kLastRoutedButton.
  const int id = index < kLastRoutedButton - kFirstCommandButton + 1 ? kFirstCommandButton + index : kOverflowButton;
  auto* button = new CButton;
  if (!button->Create(label, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rect, this, id)) {
    delete button;
    return nullptr;
  }
  if (buttonFont_) button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_), FALSE);
  // ownButtons_ is kept for deletion and buttons_ for lookup by window. Callers add the script
  // only when a button is returned, which keeps the indexes in step.
  ownButtons_.push_back(button);
  buttons_.push_back(button);
  return button;
}

void JSMfcDialog::CreateCommandButtons() {
  if (!commandMode_ && !hasCommandButtons_) {
    for (int id : {IDOK, IDCANCEL})
      if (CWnd* button = Item(id)) buttons_.push_back(button);
    CWnd* help = Item(kHelpButton);
    // Help appears only when the document defines the function that its click calls.
    if (help && JSDocDefinesFunction(document_, u"displayHelp")) {
      CWnd* placeholder = Item(kHelpPlaceholder);
      if (placeholder && !placeholder->IsWindowVisible()) {
        const RECT slot = ItemRect(kHelpPlaceholder);
        help->MoveWindow(slot, FALSE);
      }
      help->ShowWindow(SW_SHOW);
      buttons_.push_back(help);
    }
    return;
  }
  // Hidden rather than destroyed: the column layout measures their rectangles, and OnCommandButton
  // compares labels with their texts.
  for (int id : {IDOK, IDCANCEL})
    if (CWnd* button = Item(id)) button->ShowWindow(SW_HIDE);
  buttonFont_ = CommandButtonFont();
  CStringArray answer;
  const int code = JSCallFunctionReturningStrings(document_->GetBodyRun(), document_, u"commandButtons", 0, nullptr,
                                                  answer, true, true, true, true, 0);
  // The bottom form is recognised by its first entry, whatever the call's result code. The column
  // form needs a finished call and an even number of entries, as they are pairs of label and
  // script.
  if (answer.GetSize() > 0 && answer[0].CompareNoCase(u"PutButtonsOnBottom") == 0) {
    CreateBottomButtons(answer);
  } else if (code == kJSEvalDone && answer.GetSize() % 2 == 0) {
    CreateColumnButtons(answer);
  }
  if (buttons_.empty())
    if (CWnd* separator = Item(kColumnSeparator)) separator->ShowWindow(SW_HIDE);
}

void JSMfcDialog::CreateColumnButtons(const CStringArray& answer) {
  CWnd* ok = Item(IDOK);
  if (!ok) return;
  const RECT first = ItemRect(IDOK);
  // The distance from OK to Cancel in the template sets the row height: with tops at 10 and 40,
  // the third button starts at 70.
  const int step = ItemRect(IDCANCEL).top - first.top;
  int widest = 0;
  {
    CClientDC dc(ok);
    // Labels are measured in the font the buttons will get, and the old font is selected back
    // before the device context is released.
    HGDIOBJ old = buttonFont_ ? ::SelectObject(dc.m_hDC, buttonFont_) : nullptr;
    for (INT_PTR i = 0; i < answer.GetSize(); i += 2) {
      SIZE extent{0, 0};
      ::GetTextExtentPoint32W(dc.m_hDC, answer[i], answer[i].GetLength(), &extent);
      widest = std::max<int>(widest, extent.cx);
    }
    if (old) ::SelectObject(dc.m_hDC, old);
  }
  int left = first.left;
  // Six pixels of room on either side: a label 90 wide needs 102, so in a slot of 75 the shift is
  // 27. The column grows to the left, the separator moves along, and the right edge stays.
  const int width = widest + 2 * 6;
  if (width > first.right - first.left) {
    const int shift = width - (first.right - first.left);
    left -= shift;
    if (CWnd* separator = Item(kColumnSeparator)) {
      RECT line = ItemRect(kColumnSeparator);
      separator->MoveWindow(line.left - shift, first.top, line.right - line.left, line.bottom - first.top, FALSE);
    }
  }
  for (INT_PTR i = 0; i + 1 < answer.GetSize(); i += 2) {
    const int row = static_cast<int>(i / 2);
    const RECT rect{left, first.top + row * step, first.right, first.bottom + row * step};
    if (MakeButton(answer[i], rect, row)) buttonScripts_.Add(answer[i + 1]);
  }
}

void JSMfcDialog::CreateBottomButtons(const CStringArray& answer) {
  rightColumn_ = 0;
  const INT_PTR count = answer.GetSize();
  // Entry 0 is the marker for the bottom form. The rest come in twos, label and script, or in
  // threes when a modifier leads, so the loop body does the stepping; an incomplete group at the
  // end is dropped.
  for (INT_PTR i = 1; i < count;) {
    CommandButtonSpec spec;
    if (IsButtonModifier(answer[i])) {
      if (i + 2 >= count) break;
      spec.modifier = answer[i];
      spec.label = answer[i + 1];
      spec.script = answer[i + 2];
      i += 3;
    } else {
      if (i + 1 >= count) break;
      spec.label = answer[i];
      spec.script = answer[i + 1];
      i += 2;
    }
    spec.isDefault = spec.modifier.Find(u"defaultButton") >= 0 ? 1 : 0;
    specs_.push_back(spec);
  }
  // Ordering comes first, because the position in specs_ afterwards determines each button's id
  // and the place of its script.
  OrderBottomButtons(specs_);
  for (CommandButtonSpec& spec : specs_) {
    const SIZE size = MeasureBottomButton(spec);
    spec.rect = RECT{0, 0, size.cx, size.cy};
  }
  RECT client;
  GetClientRect(&client);
  const RECT rowButton = ItemRect(kBottomOkButton);
  LayoutBottomButtons(specs_, client, rowButton.bottom - rowButton.top);
  PlaceRowSeparator(client);
  for (size_t i = 0; i < specs_.size(); ++i)
    if (MakeButton(specs_[i].label, specs_[i].rect, static_cast<int>(i))) buttonScripts_.Add(specs_[i].script);
}

int JSMfcDialog::ButtonIndex(HWND window) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (window && buttons_[i]->m_hWnd == window) return static_cast<int>(i);
  return -1;
}

void JSMfcDialog::EndAsOK() {
  // A callback that answers 0 keeps the dialog open; without a callback OK closes it.
  if (onOK_ && onOK_(document_, userData_) == 0) return;
  CorvelDialog::OnOK();
}

void JSMfcDialog::RunButtonScript(const CString& script, bool showError) {
  CString result;
  if (JSEvaluateInDocument(nullptr, document_, script, document_->GetName(), CString(), 1, u"onClick", &result, 0, true,
                           true, true, true, 0, false) == kJSEvalFailed &&
      showError && !result.IsEmpty())
    ::MessageBoxW(m_hWnd, result, u"", MB_ICONHAND | MB_OK);
}

void JSMfcDialog::OnOK() {
  if (view_) view_->CommitFocusedControl();
  if (!commandMode_ && !hasCommandButtons_) {
    EndAsOK();
  } else {
    // The button to act for is the first of the dialog's own with the default style, or else the
    // first one. The low four bits of the style hold the button type, so the mask removes the
    // other flags before the comparison.
    int chosen = -1;
    for (size_t i = 0; i < ownButtons_.size() && chosen < 0; ++i)
      if ((ownButtons_[i]->GetStyle() & 0xF) == BS_DEFPUSHBUTTON) chosen = static_cast<int>(i);
    if (chosen < 0 && !ownButtons_.empty()) chosen = 0;
    if (chosen >= 0) {
      const CString script = buttonScripts_[chosen];
      if (script.IsEmpty()) {
        EndAsOK();
      } else {
        // A failing script shows no message here, whereas a click on the button itself does.
        RunButtonScript(script, false);
      }
    }
  }
  // The script or EndAsOK may have closed the dialog, so the window is tested before the view is
  // used again.
  if (view_ && m_hWnd && ::IsWindow(m_hWnd)) view_->FireFocusAgain();
}

void JSMfcDialog::OnCommandButton() {
  // The button is identified by the focus, not by the command's id. Template buttons have no entry
  // in buttonScripts_, so the range test turns them away.
  const int index = ButtonIndex(::GetFocus());
  if (index < 0 || index >= buttonScripts_.GetSize()) return;
  if (view_) view_->CommitFocusedControl();
  const CString script = buttonScripts_[index];
  CString label;
  buttons_[static_cast<size_t>(index)]->GetWindowText(label);
  if (script.IsEmpty()) {
    // An empty script asks for the action of the template button with the same text, ignoring
    // case: a button labelled like the template's Cancel cancels. A label that matches none does
    // nothing.
    auto textOf = [this](int item) {
      CString text;
      if (CWnd* button = Item(item)) button->GetWindowText(text);
      return text;
    };
    if (label.CompareNoCase(textOf(IDOK)) == 0) {
      EndAsOK();
    } else if (label.CompareNoCase(textOf(IDCANCEL)) == 0) {
      OnCancel();
    } else if (label.CompareNoCase(textOf(kHelpButton)) == 0) {
      CString ignored;
      JSCallFunctionWithStrings(nullptr, document_, u"displayHelp", 0, nullptr, &ignored, true, true, true, true, 0, 0);
    }
  } else {
    RunButtonScript(script, true);
  }
  if (view_ && m_hWnd && ::IsWindow(m_hWnd)) view_->FireFocusAgain();
}

BOOL JSMfcDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kBottomOkButton && code == BN_CLICKED) {
    OnOK();
    return TRUE;
  }
  if (id == kHelpButton && code == BN_CLICKED) {
    CString ignored;
    JSCallFunctionWithStrings(nullptr, document_, u"displayHelp", 0, nullptr, &ignored, true, true, true, true, 0, 0);
    return TRUE;
  }
  // lParam is the control's window and is zero for menu and accelerator commands, which go on to
  // the base. Other notifications from these buttons end here without effect.
  if (id >= kFirstCommandButton && id <= kOverflowButton && lParam) {
    if (id <= kLastRoutedButton && code == BN_CLICKED) OnCommandButton();
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}

LRESULT JSMfcDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // The windows go now, but the objects stay in ownButtons_ until the destructor; buttons_ is
      // emptied so that no lookup finds them.
      for (CWnd* button : ownButtons_)
        if (button->m_hWnd) button->DestroyWindow();
      buttons_.clear();
      {
        const LRESULT result = CorvelDialog::WindowProc(message, wParam, lParam);
        // Dropped so that OnOK and OnCommandButton, which may still be running further up the
        // stack, leave the view alone.
        view_ = nullptr;
        return result;
      }
    case kCommandHelpMessage: ShowDialogHelp(0, kHelpContentsCommand); return TRUE;
    case WM_SETCURSOR:
      // TRUE ends the processing of the message, so the cursor stays as it is while scripts are
      // held.
      if (ScriptHoldCount() > 0) return TRUE;
      return CorvelDialog::WindowProc(message, wParam, lParam);
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(&client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
      // Tells Windows that the background has been erased.
      return TRUE;
    }
    default: return CorvelDialog::WindowProc(message, wParam, lParam);
  }
}

LRESULT JSMfcDialog::OnKickIdle(WPARAM wParam, LPARAM lParam) {
  if (!onloadDone_ && m_hWnd && IsWindowVisible()) {
    // Set before the work starts, because the scripts below may bring about further idle turns and
    // onLoad is to run once.
    onloadDone_ = 1;
    if (view_) {
      // The form's controls take their places as the view draws.
      view_->UpdateWindow();
      // Events are off while the first focus is placed, so that no focus handler runs ahead of
      // onLoad.
      view_->SetEventsEnabled(false);
      CycleFocus(false, true);
      view_->SetEventsEnabled(true);
      view_->FireEvent(nullptr, u"onLoad", nullptr);
    }
    if (onLoad_) onLoad_(document_, userData_);
    if (document_ && JSDocDefinesFunction(document_, u"QV_testScript")) {
      CString answer;
      JSCallFunctionWithStrings(nullptr, document_, u"QV_testScript", 0, nullptr, &answer, true, true, true, true, 0,
                                0);
      // Exactly "false" cancels; any other answer leads to an OK click, and the result code of the
      // call is not consulted.
      if (answer == u"false") {
        EndDialog(IDCANCEL);
        return 0;
      }
      CWnd* ok = Item(IDOK);
      // Posted rather than sent, so that OK is handled after this idle turn has returned.
      PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok ? ok->m_hWnd : nullptr));
      // The hook answers the dialog: nothing else is to answer it first.
      return 1;
    }
  }
  return CorvelDialog::OnKickIdle(wParam, lParam);
}
