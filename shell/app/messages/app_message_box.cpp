/*
 * Shows the program's message boxes and sends the framework's boxes down the same path.
 * AppMessageBox calls CorvelApp::ShowMessageBox directly; the framework's handler gets there
 * through DoMessageBox. That method either logs the text in test mode or sets up help context,
 * modality and window state around MessageBoxW, then undoes these steps in reverse order. Without
 * an application object both routes fall back to a plain MessageBoxW.
 */
#include "shell/app/messages/app_message_box.h"

#include "foundation/desktop/modal_state.h"
#include "platform/afx/frame_wnd.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/modeless_windows.h"
#include "shell/app/frames/tool_window_stacking.h"
#include "shell/app/messages/test_output.h"

namespace {

// The framework's base of prompt help ids.
constexpr DWORD kPromptHelpBase = 0x30000;

int FrameworkMessageBox(LPCTSTR text, UINT type, UINT helpId) {
  CorvelApp* app = GetCorvelApp();
  if (app == nullptr) return MessageBoxW(nullptr, text, u"Quillory", type);
  return app->DoMessageBox(text, type, helpId);
}

}  // namespace

UINT WithDefaultIcon(UINT type) {
  // Bits outside the two masks pass through: MB_YESNO | MB_DEFBUTTON2 is 0x104, the type mask
  // leaves 4, and the result is 0x134.
  if ((type & MB_ICONMASK) != 0) return type;
  switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_YESNO: return type | MB_ICONEXCLAMATION;
    default: return type;
  }
}

CString TestLogLine(const CString& text) {
  CString line = u"<message> ";
  for (int i = 0; i < text.GetLength(); ++i) {
    // Each character of the source is looked at once, so the ampersand of an escape just written
    // is not escaped again.
    switch (text[i]) {
      case u'<': line += u"&lt;"; break;
      case u'>': line += u"&gt;"; break;
      case u'&': line += u"&amp;"; break;
      default: line += text[i];
    }
  }
  line += u" </message>\n";
  return line;
}

void CorvelApp::InstallMessageBoxHandler() { pl::SetAfxMessageBoxHandler(&FrameworkMessageBox); }
void CorvelApp::RemoveMessageBoxHandler() { pl::SetAfxMessageBoxHandler(nullptr); }

void CorvelApp::EnableModeless(BOOL enable) {
  if (!enable) {
    // Only the outermost FALSE takes the list; a nested one must not overwrite what the last TRUE
    // gives back.
    if (modelessDisabled_++ == 0) modelessWindows_ = DisableModelessWindows();
    return;
  }
  // A TRUE without its FALSE must not enable what another step disabled.
  if (modelessDisabled_ == 0) return;
  if (--modelessDisabled_ == 0) {
    EnableModelessWindows(modelessWindows_);
    modelessWindows_.clear();
  }
}

int CorvelApp::ShowMessageBox(CWnd* owner, const CString& text, UINT type, UINT helpId) {
  // Returns before any window state changes. IDOK comes back even for a Yes/No box, so a caller
  // comparing with IDYES sees no match.
  if (automatedTest) {
    AppendTestOutput(CString(), u"messages.xml", TestLogLine(text));
    return IDOK;
  }
  EnableModeless(FALSE);
  if (owner == nullptr) owner = AfxGetMainWnd();
  // A box over a frame tells its help id through the frame's context.
  DWORD* context = &m_dwPromptContext;
  if (CWnd* top = owner ? owner->GetTopLevelParent() : nullptr) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(top->m_hWnd))) {
      context = &frame->m_dwPromptContext;
    }
  }
  const DWORD savedContext = *context;
  // A help id of 0 keeps the context already set; 12 becomes 0x3000C.
  if (helpId != 0) *context = helpId + kPromptHelpBase;

  ModalWindowState modal;
  modal.Enter(owner);
  // The earlier state is kept rather than assumed on, so a box raised while restacking is off
  // leaves it off.
  const bool restacking = IsToolWindowRestackingOn();
  SetToolWindowRestacking(false);
  SetDefaultModalOwner(owner, false);
  const int answer = MessageBoxW(owner ? owner->m_hWnd : nullptr, text, u"Quillory", WithDefaultIcon(type));
  ClearDefaultModalOwner(owner);
  SetToolWindowRestacking(restacking);
  modal.Leave(true);

  *context = savedContext;
  EnableModeless(TRUE);
  return answer;
}

int CorvelApp::DoMessageBox(LPCTSTR text, UINT type, UINT helpId) {
  return ShowMessageBox(nullptr, text ? CString(text) : CString(), type, helpId);
}

int AppMessageBox(CWnd* owner, const CString& text, UINT type, UINT helpId) {
  CorvelApp* app = GetCorvelApp();
  if (app == nullptr) return MessageBoxW(owner ? owner->m_hWnd : nullptr, text, u"Quillory", WithDefaultIcon(type));
  return app->ShowMessageBox(owner, text, type, helpId);
}

int AppMessageBoxId(CWnd* owner, UINT textId, UINT type, UINT helpId) {
  CString text;
  text.LoadString(textId);
  return AppMessageBox(owner, text, type, helpId == static_cast<UINT>(-1) ? textId : helpId);
}
