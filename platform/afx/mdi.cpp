/*
 * Implements a multiple document interface with a main frame, a client window and child frames
 * inside it. The client window's procedure holds the central state, the active child, as a window
 * property. Activation requests go to it as WM_MDIACTIVATE, and it notifies the child losing
 * activation and then the one gaining it; each child passes the notice to its view. Changes of
 * text or activation rebuild the main frame's caption. The client must exist before a child is
 * loaded, because children are created as its child windows.
 */
#include "platform/afx/mdi.h"

#include <string>

#include "platform/afx/document.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_caption.h"
#include "platform/win/windows/window_text.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

constexpr char16_t kClientClass[] = u"MDIClient";
// Names the property holding the active child's handle. The handle can outlive its window, so
// readers check it with IsWindow.
constexpr char16_t kActiveProperty[] = u"QuilloryMdiActive";

std::u16string TextOf(HWND hwnd) {
  // The extra character is room for the terminator, which the resize drops again: for "Page" the
  // buffer holds 5 and the result 4.
  std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(hwnd)) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The frame's caption names the active child's page beside the program, so
// the window list and the task bar tell the pages apart.
void ShowFrameCaption(HWND client) {
  HWND frame = ::GetParent(client);
  if (!frame) return;
  // The caption is composed afresh from the frame's own text. "Editor" with the active page
  // "Notes" shows "Editor - [Notes]", an empty frame text gives "[Notes]", and without a page
  // "Editor" stands alone.
  std::u16string caption = TextOf(frame);
  HWND active = static_cast<HWND>(::GetPropW(client, kActiveProperty));
  const std::u16string page = ::IsWindow(active) ? TextOf(active) : std::u16string();
  if (!page.empty()) caption += (caption.empty() ? u"[" : u" - [") + page + u"]";
  pl::ShowCaption(frame, caption);
}

// The client window keeps its active child as a property, so that the MDI
// messages work on it without the frame's object.
LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MDIGETACTIVE: {
      HWND active = static_cast<HWND>(::GetPropW(hwnd, kActiveProperty));
      return reinterpret_cast<LRESULT>(::IsWindow(active) ? active : nullptr);
    }
    case WM_MDIACTIVATE: {
      const auto next = reinterpret_cast<HWND>(wParam);
      HWND old = static_cast<HWND>(::GetPropW(hwnd, kActiveProperty));
      if (!::IsWindow(old)) old = nullptr;
      // Nothing happens when the child is already active or is not a direct child of this client.
      // A null handle passes while a child is active, and leaves the client with none.
      if (next == old || (next && ::GetParent(next) != hwnd)) return 0;
      ::SetPropW(hwnd, kActiveProperty, next);
      // The property is already changed here, so a handler that asks for the active child during
      // either notice gets the new one. Both notices carry the same pair of handles, old then new.
      if (old) ::SendMessageW(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(next));
      if (next) {
        ::SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SendMessageW(next, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(next));
      }
      ShowFrameCaption(hwnd);
      return 0;
    }
    case WM_MDINEXT: {
      // The child below the active one in z-order, else the bottom one.
      HWND active = reinterpret_cast<HWND>(::SendMessageW(hwnd, WM_MDIGETACTIVE, 0, 0));
      // GW_HWNDLAST gives the bottom sibling, and activation raises it to the top, so repeated
      // calls visit the children in turn. From A, B, C the order becomes C, A, B and then B, C, A.
      // A lone child is its own last sibling and stays active.
      HWND next = active ? ::GetWindow(active, GW_HWNDLAST) : nullptr;
      if (next && next != active) ::SendMessageW(hwnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(next), 0);
      return 0;
    }
    case WM_MDIDESTROY: ::DestroyWindow(reinterpret_cast<HWND>(wParam)); return 0;
    // Window properties have to be removed by their owner before the window is gone.
    case WM_NCDESTROY: ::RemovePropW(hwnd, kActiveProperty); return 0;
    default: return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void RegisterClientClass() {
  // The static initialiser registers the class once, however many main frames are made.
  static const bool registered = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &MdiClientProc;
    wc.lpszClassName = kClientClass;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
}

}  // namespace

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  // The base version is not called, so the main frame makes no view of its own. The client takes
  // the pane's id instead, and a failure to create it makes the frame's creation fail.
  RegisterClientClass();
  RECT client;
  GetClientRect(&client);
  m_hWndMDIClient = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, kClientClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
      client.right, client.bottom, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR{AFX_IDW_PANE_FIRST}), nullptr, nullptr);
  return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::RecalcLayout(BOOL) {
  // A size message can arrive before OnCreateClient has made the client.
  if (!m_hWndMDIClient) return;
  RECT client;
  GetClientRect(&client);
  ::MoveWindow(m_hWndMDIClient, 0, 0, client.right, client.bottom, TRUE);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  if (pbMaximized) *pbMaximized = FALSE;
  if (!m_hWndMDIClient) return nullptr;
  const auto active = reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
  // The result is also null when the active window has no permanent CMDIChildWnd object.
  return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (m_hWndMDIClient) {
    ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE,
                   reinterpret_cast<WPARAM>(pWndActivate ? pWndActivate->m_hWnd : nullptr), 0);
  }
}

void CMDIFrameWnd::MDINext() {
  if (m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base runs first so that the new text is in place before the caption is composed from it.
  // It may also end in PostNcDestroy deleting this object, so test the message before touching any
  // member.
  const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
  if (message == WM_SETTEXT && m_hWndMDIClient) ShowFrameCaption(m_hWndMDIClient);
  if (message != WM_ACTIVATE || LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam) != 0) return result;
  // The view is passed as both the gaining and the losing one, since the frame's activation
  // changed and not the choice of view.
  if (CMDIChildWnd* child = MDIGetActive())
    if (CView* view = child->GetActiveView()) view->OnActivateView(TRUE, view, view);
  return result;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The child's route includes the application, so with a child active the application's handlers
  // come before the main frame's own.
  if (CMDIChildWnd* child = MDIGetActive()) {
    if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::LoadFrame(UINT, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  // The cast also rejects a parent that is not an MDI frame.
  auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  if (!mdiFrame || !mdiFrame->m_hWndMDIClient) {
    // PostNcDestroy deletes this object, as it would after a failed window creation, so the caller
    // must not use the pointer once FALSE is returned.
    PostNcDestroy();
    return FALSE;
  }
  RECT client;
  ::GetClientRect(mdiFrame->m_hWndMDIClient, &client);
  m_strTitle = pContext && pContext->m_pCurrentDoc ? pContext->m_pCurrentDoc->GetTitle() : CString();
  // WS_POPUP cannot be combined with WS_CHILD. The parent is the client window, not the main
  // frame, and the child starts at the client's full size.
  return CreateEx(0, nullptr, m_strTitle, (dwDefaultStyle & ~(FWS_ADDTOTITLE | WS_POPUP)) | WS_CHILD, 0, 0,
                  client.right, client.bottom, mdiFrame->m_hWndMDIClient, nullptr, pContext);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
  if (message == WM_SETTEXT)
    if (HWND client = ::GetParent(m_hWnd)) ShowFrameCaption(client);
  return result;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // The main frame is two levels up: child, client, frame.
  HWND client = ::GetParent(m_hWnd);
  return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(client ? ::GetParent(client) : nullptr));
}

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  // InitialUpdateFrame ends in this call, so a newly opened child becomes the active one.
  CFrameWnd::ActivateFrame(nCmdShow);
  MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL) {
  CDocument* doc = GetActiveDocument();
  // The application's name is left out here, since the main frame's caption supplies it. Setting
  // the text also refreshes that caption through WindowProc.
  SetWindowText(doc ? doc->GetTitle() : m_strTitle);
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM wParam, LPARAM lParam) {
  const auto deactivated = reinterpret_cast<HWND>(wParam);
  const auto activated = reinterpret_cast<HWND>(lParam);
  // When activation moves from A to B, both receive the pair (A, B). A finds that B is not its own
  // handle and passes FALSE; B passes TRUE.
  OnMDIActivate(activated == m_hWnd, CWnd::FromHandle(activated), CWnd::FromHandle(deactivated));
  return 0;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*) {
  if (CView* view = GetActiveView()) {
    view->OnActivateView(bActivate, bActivate ? view : nullptr, bActivate ? nullptr : view);
  }
}

void CMDIChildWnd::OnDestroy() {
  // The next child takes over when the active one goes.
  CMDIFrameWnd* frame = GetMDIFrame();
  // This must precede the base OnDestroy, which clears the active view; otherwise OnMDIActivate
  // would find no view to notify of the deactivation.
  if (frame && frame->MDIGetActive() == this) {
    HWND next = nullptr;
    // The search runs from the top of the z-order, so the uppermost other child is chosen. With
    // none left, next stays null and the client ends up without an active child.
    for (HWND sibling = ::GetWindow(m_hWnd, GW_HWNDFIRST); sibling; sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
      if (sibling != m_hWnd) {
        next = sibling;
        break;
      }
    }
    frame->MDIActivate(CWnd::FromHandle(next));
  }
  CFrameWnd::OnDestroy();
}
