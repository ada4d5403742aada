/*
 * Ties window handles to CWnd objects and turns window messages into calls on them. AfxWndProc
 * looks the handle up in a per-thread map and hands the message to WindowProc, which tries
 * OnWndMsg and falls back to the default procedure. Controls' notifications arrive at the parent,
 * which offers them back to the control's object before routing them as commands. The message in
 * progress is kept per thread for Default and reflection, so both belong inside a message handler.
 * Objects join the map while their window is being created or subclassed and leave it after
 * WM_NCDESTROY at the latest.
 */
#include "platform/afx/wnd.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/afx/frame_wnd.h"
#include "platform/afx/menu.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/debug_log.h"
#include "platform/base/system/last_error.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_pos.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Permanent entries point to objects owned elsewhere; temporary ones own plain CWnd wrappers, made
// on demand for windows without an object.
struct HandleMaps {
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

HandleMaps& Maps() {
  // Each thread has its own maps: a handle attached on one thread is unknown to lookups on
  // another.
  thread_local HandleMaps maps;
  return maps;
}

// The message each thread is handling, for Default and reflection.
thread_local MSG currentMessage = {};

constexpr char16_t kFrameworkClass[] = u"AfxWnd";

void RegisterFrameworkClass() {
  static const bool registered = [] {
    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &AfxWndProc;
    wc.lpszClassName = kFrameworkClass;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
}

// Attaches the object being created to its window before the first message.
void TakeOverAtCreation(HWND hwnd, void* context) {
  auto* wnd = static_cast<CWnd*>(context);
  wnd->Attach(hwnd);
  const auto procedure = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  // A window of another class keeps its own procedure until here; SubclassWindow puts AfxWndProc
  // in front and remembers the old one in m_pfnSuper. For the framework's class there is nothing
  // to replace.
  if (procedure != &AfxWndProc) wnd->SubclassWindow(nullptr);
}

// A framework exception must not unwind into the window system, which
// would end the program: the message fails as quietly as it can, creation
// refused and a paint taken as done, and the debug log keeps the cause.
LRESULT AnswerForFailedMessage(HWND hwnd, UINT message, CException* failure) {
  char16_t text[256] = {};
  failure->GetErrorMessage(text, 256);
  char number[16];
  std::snprintf(number, sizeof number, "0x%04X", message);
  pl::OutputDebugLine(std::string("message ") + number + " failed: " + failure->GetRuntimeClass()->m_lpszClassName +
                      " " + pl::ToUtf8(text));
  failure->Delete();
  if (message == WM_CREATE) return -1;
  // A region left invalid would bring WM_PAINT again, and the same failure with it.
  if (message == WM_PAINT) ::ValidateRect(hwnd, nullptr);
  return 0;
}

}  // namespace

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (!wnd) return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
  // Handling can send further messages that arrive here again, so the outer one is put back
  // afterwards for its Default to find.
  const MSG saved = currentMessage;
  currentMessage = MSG{hWnd, nMsg, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  try {
    result = wnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException* failure) {
    result = AnswerForFailedMessage(hWnd, nMsg, failure);
  }
  currentMessage = saved;
  // WM_NCDESTROY is a window's last message. The second lookup makes sure the handler has not
  // already detached the object. PostNcDestroy comes last because an override such as CView's
  // deletes the object.
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == wnd) {
    if (wnd->m_pfnSuper) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
    wnd->m_pfnSuper = nullptr;
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

CWnd::~CWnd() {
  // A temporary wrapper is not in the permanent map, so its end leaves the window alone. For an
  // attached object the derived parts are already gone, so messages sent by the destruction reach
  // CWnd's own virtuals, not a derived PostNcDestroy.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) ::DestroyWindow(m_hWnd);
  if (m_hWnd) Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  HandleMaps& maps = Maps();
  auto found = maps.permanent.find(hWnd);
  return found == maps.permanent.end() ? nullptr : found->second;
}

// Null only for a null handle, but the result may be a temporary wrapper, good only until
// DeleteTempMap runs in idle processing or an object is attached to the handle; keep the HWND
// rather than the pointer.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
  HandleMaps& maps = Maps();
  std::unique_ptr<CWnd>& temporary = maps.temporary[hWnd];
  if (!temporary) {
    temporary = std::make_unique<CWnd>();
    temporary->m_hWnd = hWnd;
  }
  return temporary.get();
}

void CWnd::DeleteTempMap() {
  HandleMaps& maps = Maps();
  for (auto& [hwnd, wnd] : maps.temporary) wnd->m_hWnd = nullptr;
  maps.temporary.clear();
}

BOOL CWnd::Attach(HWND hWndNew) {
  // One object per handle and one handle per object: a second attachment on either side is
  // refused.
  if (hWndNew == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWndNew)) return FALSE;
  HandleMaps& maps = Maps();
  if (auto temporary = maps.temporary.find(hWndNew); temporary != maps.temporary.end()) {
    temporary->second->m_hWnd = nullptr;
    maps.temporary.erase(temporary);
  }
  maps.permanent[hWndNew] = this;
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) {
    HandleMaps& maps = Maps();
    auto found = maps.permanent.find(hwnd);
    // A wrapper must not remove the entry of the object that is attached to the same handle.
    if (found != maps.permanent.end() && found->second == this) maps.permanent.erase(found);
  }
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Null: the window this object was just attached to at creation.
  if (hWnd != nullptr && !Attach(hWnd)) return FALSE;
  const auto old =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // Saving AfxWndProc as its own predecessor would make DefWindowProc call it without end.
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
  // The handle travels by value, which matters because Attach destroys item when it is a temporary
  // wrapper.
  return item && SubclassWindow(item->m_hWnd);
}

HWND CWnd::UnsubclassWindow() {
  // Restored before Detach, which clears m_hWnd.
  if (m_pfnSuper) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    RegisterFrameworkClass();
    cs.lpszClass = kFrameworkClass;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs = {
      lpParam,        nullptr,       nIDorHMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
      lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) {
    // A class whose PostNcDestroy deletes the object is gone after this call, so nothing may touch
    // members afterwards.
    PostNcDestroy();
    return FALSE;
  }
  pl::SetCreationHook(&TakeOverAtCreation, this);
  HWND hwnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  pl::SetCreationHook(nullptr, nullptr);
  if (hwnd == nullptr) {
    // A window that failed after its first message has already let go of
    // this object through PostNcDestroy.
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // The corners become position and size: a rect of 10, 20, 110, 70 gives x 10, y 20, width 100
  // and height 50.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  DWORD exStyle = GetExStyle();
  if (nAdjustType == adjustBorder) exStyle &= ~WS_EX_CLIENTEDGE;
  ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

namespace {

// The attached menu whose owner-drawn item a WM_DRAWITEM or WM_MEASUREITEM
// is about, or null.
CMenu* AfxOwnerDrawnMenu(UINT message, LPARAM lParam) {
  if (!lParam) return nullptr;
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    return item->CtlType == ODT_MENU ? CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem)) : nullptr;
  }
  if (message == WM_MEASUREITEM) {
    const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
    // A measure request has no handle field, so the menu is found by the item's id and data.
    return item->CtlType == ODT_MENU ? CMenu::FindOwnerDrawnItem(item->itemID, item->itemData) : nullptr;
  }
  return nullptr;
}

}  // namespace

// The first branch that claims the message settles it. Commands and notifications are routed by
// id, and owner-drawn menu items go to their menu. Other item messages are offered to the control
// before this window's map, while for the WM_CTLCOLOR range an entry in the map wins over the
// control. FALSE sends WindowProc on to the default procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  BOOL handled = FALSE;
  if (message == WM_COMMAND) {
    handled = OnCommand(wParam, lParam);
    result = handled ? 1 : 0;
  } else if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    handled = header && header->hwndFrom != nullptr && OnNotify(wParam, lParam, &result);
  } else if (CMenu* menu = AfxOwnerDrawnMenu(message, lParam)) {
    if (message == WM_DRAWITEM)
      menu->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else
      menu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    handled = TRUE;
    result = TRUE;
  } else if (message == WM_DELETEITEM && lParam &&
             ReflectLastMsg(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem, &result)) {
    // A control that owns its items' records frees them itself.
    handled = TRUE;
  } else if (message == WM_DRAWITEM && lParam &&
             ReflectLastMsg(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem, &result)) {
    // An owner-drawn control draws itself when its object knows how.
    handled = TRUE;
  } else if (message == WM_MEASUREITEM && lParam && wParam != 0 && MeasureChild(static_cast<int>(wParam), &result)) {
    handled = TRUE;
  } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC && lParam &&
             !FindMessageEntry(GetMessageMap(), message, 0, 0) &&
             ReflectLastMsg(reinterpret_cast<HWND>(lParam), &result)) {
    // A control that keeps colours of its own answers for itself.
    handled = TRUE;
  } else if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, 0, 0)) {
    AfxMsgCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    handled = entry->thunk(this, call);
    result = call.result;
  }
  if (pResult) *pResult = result;
  return handled;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // For a subclassed window the default is the control's original procedure; without this call a
  // button or edit would lose its built-in behaviour.
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  const MSG& msg = currentMessage;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &currentMessage; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // For example, wParam 0x00010064 with a null lParam is an accelerator: the id is 100, and the
  // high word 1 is replaced by CN_COMMAND below.
  const UINT id = LOWORD(wParam);
  auto control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (control == nullptr) {
    // Menus send 0, accelerators 1: both are commands.
    code = CN_COMMAND;
  } else {
    // The control's own object may take its notification first; a
    // notification from a window of another thread is not ours to route.
    if (ReflectLastMsg(control)) return TRUE;
    if (::GetWindowThreadProcessId(control, nullptr) != GetCurrentThreadId()) return FALSE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (ReflectLastMsg(header->hwndFrom, pResult)) return TRUE;
  AFX_NOTIFY notify = {pResult, header};
  // The code holds the low 16 bits of the notification code with WM_NOTIFY above them: NM_CLICK,
  // -2, becomes 0x004EFFFE.
  return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  return child && child->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  // The child is given the parent's message, not one of its own, so reflection has to happen while
  // that message is current.
  const MSG& msg = currentMessage;
  return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      const int code = HIWORD(wParam);
      // The qualified call keeps to the control's own map; an override of OnCmdMsg, such as one
      // that goes on to a document, would let others take a reflected message.
      return CCmdTarget::OnCmdMsg(0, MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr);
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Callers may pass no result, yet a handler needs somewhere to write one.
      LRESULT ignored = 0;
      AFX_NOTIFY notify = {pResult ? pResult : &ignored, header};
      return CCmdTarget::OnCmdMsg(0, MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
      // Other messages reflect at their number plus the base, to an ON_MESSAGE entry.
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // Asks from the target outwards, up to and including hWndStop; the first that answers TRUE ends
  // the walk. Windows without an attached object are passed over.
  for (HWND hwnd = pMsg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hwnd == hWndStop) break;
  }
  return FALSE;
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* parent = GetParent(); parent; parent = parent->GetParent()) {
    // Temporary wrappers are plain CWnd objects and fail the cast, so only frames attached on this
    // thread are found.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) return frame;
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* top = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
  // Starts with this window when it is a frame itself; top ends as the last frame met, or null if
  // there was none.
  for (CFrameWnd* frame = top ? top : GetParentFrame(); frame; frame = frame->GetParentFrame()) top = frame;
  return top;
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND top = m_hWnd;
  // The WS_CHILD test ends the climb at a popup, for which ::GetParent would answer its owner.
  for (HWND parent = ::GetParent(top); parent && (::GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD);
       parent = ::GetParent(top)) {
    top = parent;
  }
  return FromHandle(top);
}

BOOL CWnd::MeasureChild(int id, LRESULT* pResult) {
  // The measure names no window: the control is the child with its id.
  const CWnd* child = GetDlgItem(id);
  return child && ReflectLastMsg(child->m_hWnd, pResult);
}

CWnd* CWnd::GetDlgItem(int nID) const {
  const HWND child = pl::FindChildWithId(m_hWnd, nID);
  return child ? FromHandle(child) : nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  if (CWnd* item = GetDlgItem(nID)) {
    // A direct child without an attached object is not an answer when bOnlyPerm is set, but the
    // search goes on below.
    if (!bOnlyPerm || FromHandlePermanent(item->m_hWnd)) return item;
  }
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (CWnd* found = FromHandle(child)->GetDescendantWindow(nID, bOnlyPerm)) return found;
  }
  return nullptr;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;) {
    // Read ahead, since handling the message may destroy child.
    const HWND next = ::GetWindow(child, GW_HWNDNEXT);
    if (!bOnlyPerm) {
      ::SendMessageW(child, message, wParam, lParam);
    } else if (CWnd* wnd = FromHandlePermanent(child)) {
      // Straight to the object, as the framework does for its own messages.
      const MSG saved = currentMessage;
      // The call below skips AfxWndProc, so the current message has to be set here for Default and
      // reflection.
      currentMessage = MSG{child, message, wParam, lParam, 0, {0, 0}};
      wnd->WindowProc(message, wParam, lParam);
      currentMessage = saved;
    }
    if (bDeep && ::IsWindow(child))
      FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    child = next;
  }
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD style = GetStyle();
  // Removal comes first, so a bit in both masks ends up set: style 5, remove 4, add 6 gives 7.
  const DWORD changed = (style & ~dwRemove) | dwAdd;
  if (changed == style) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
  if (nFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD style = GetExStyle();
  const DWORD changed = (style & ~dwRemove) | dwAdd;
  if (changed == style) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
  if (nFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

void CWnd::GetWindowText(CString& text) const {
  // The buffer gets one extra place for the terminating null; the copied count sets the final
  // length, as WM_GETTEXTLENGTH may answer more than is copied.
  const auto length = static_cast<int>(::SendMessageW(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
  LPTSTR buffer = text.GetBuffer(length + 1);
  const auto copied = static_cast<int>(
      ::SendMessageW(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(buffer)));
  text.ReleaseBuffer(copied);
}

BOOL CWnd::ContinueModal() { return (m_nFlags & kContinueModal) != 0; }

void CWnd::EndModalLoop(int nResult) {
  // Stored even when no loop is running, and before the flag is cleared, so a loop that sees the
  // change finds its result ready.
  m_nModalResult = nResult;
  if (m_nFlags & kContinueModal) {
    m_nFlags &= ~kContinueModal;
    // Wakes the loop so that it sees the change.
    ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
  }
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()
