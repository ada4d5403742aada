// CWnd::RunModalLoop: the loop of a modal window, nested inside whatever loop
// is running. While nothing waits it sends WM_ENTERIDLE to the parent once
// and WM_KICKIDLE to the window with a rising count (the window's idle
// processing) until that answers 0.
#include "platform/afx/win_app.h"

namespace {

ModalLoopHook modalHook = nullptr;
void* modalHookContext = nullptr;
thread_local int modalDepth = 0;

bool IsMouseOrKeyMessage(UINT message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

}  // namespace

void AfxSetModalLoopHook(ModalLoopHook hook, void* context) {
  modalHook = hook;
  modalHookContext = context;
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  bool idle = true;
  LONG idleCount = 0;
  bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  bool hookAsked = false;
  const HWND parent = ::GetParent(m_hWnd);
  const HWND self = m_hWnd;
  m_nFlags |= kModalLoop | kContinueModal;
  ++modalDepth;
  CWinThread* thread = AfxGetThread();
  MSG local = {};
  MSG* msg = thread ? &thread->m_msgCur : &local;
  int result = -1;
  for (;;) {
    if (!::IsWindow(self)) goto gone;
    while (idle && !::PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showOnIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showOnIdle = false;
      }
      if (!(dwFlags & MLF_NOIDLEMSG) && parent != nullptr && idleCount == 0) {
        ::SendMessageW(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(self));
      }
      if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
    }
    if (!hookAsked && modalHook && !::PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE)) {
      hookAsked = true;
      modalHook(this, modalDepth, modalHookContext);
      if (!ContinueModal()) goto done;
    }
    do {
      if (!::GetMessage(msg, nullptr, 0, 0)) {
        // The quit is for the outer loop, which sees it after this one ends.
        ::PostQuitMessage(static_cast<int>(msg->wParam));
        result = -1;
        goto quit;
      }
      if (msg->message != WM_KICKIDLE && !(thread && thread->PreTranslateMessage(msg))) {
        ::TranslateMessage(msg);
        ::DispatchMessageW(msg);
      }
      if (showOnIdle && IsMouseOrKeyMessage(msg->message)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showOnIdle = false;
      }
      if (!::IsWindow(self)) goto gone;
      if (!ContinueModal()) goto done;
      if (!thread || thread->IsIdleMessage(msg)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE));
  }
done:
  result = m_nModalResult;
quit:
  --modalDepth;
  m_nFlags &= ~(kModalLoop | kContinueModal);
  return result;
gone:
  // The window went, and with it perhaps this object: touch nothing of it.
  --modalDepth;
  return -1;
}
