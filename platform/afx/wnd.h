// CWnd: the framework object of a window. A window made through CreateEx, or
// taken over by SubclassWindow, has its messages go through AfxWndProc to
// the object's message map; what the map does not handle goes to the
// window's previous procedure (or DefWindowProc). Each thread keeps its own
// map from handles to objects; FromHandle makes a temporary object for a
// window without one, freed when the thread is next idle.
#pragma once

#include "platform/afx/cmd_target.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/commands.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"

class CDC;
class CFrameWnd;
class CScrollBar;
struct CCreateContext;

// A point with the framework's constructors.
struct CPoint : POINT {
  // Zeroes both fields, where a bare local POINT would hold indeterminate values.
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: converts like the framework's
};

// Framework messages.
constexpr UINT WM_SIZEPARENT = 0x0361;
// These numbers lie below WM_USER (0x0400), so they cannot collide with a message numbered WM_USER
// + n.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_RECALCPARENT = 0x0368;
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT MSGF_DIALOGBOX = 0;

// RunModalLoop flags.
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
// Each flag has its own bit, so callers may combine them: MLF_NOIDLEMSG | MLF_SHOWONIDLE is
// 0x0005.
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;

// The procedure of every window a CWnd owns.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// The object and the window have separate lives. m_hWnd is null before a window is attached and
// again after its last message, while the object lasts until its owner deletes it. Derived classes
// change behaviour in two ways: by overriding the virtual functions, and by adding entries to
// their message map, which is searched before the base class's map.
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  // Makes no window; CreateEx, Attach or SubclassWindow supplies one later.
  CWnd() = default;
  // Destroys a window still attached.
  ~CWnd() override;

  // The link to the window, null while none is attached. Assigning it directly would bypass the
  // thread's handle map, so FromHandle would not find this object; Attach and Detach keep the two
  // in step.
  HWND m_hWnd = nullptr;
  // Lets a CWnd be passed by value of its handle to system calls that take an HWND.
  operator HWND() const { return m_hWnd; }
  // Reads the member without testing the object pointer, so a caller holding a CWnd* that may be
  // null checks it first.
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object of a handle, a temporary one when it has none; null for null.
  static CWnd* FromHandle(HWND hWnd);
  // Only an object attached to the handle, else null.
  static CWnd* FromHandlePermanent(HWND hWnd);
  // Frees this thread's temporary objects.
  static void DeleteTempMap();

  // Links the object to an existing window, taking the place of a temporary object for the same
  // handle. Linking alone does not route messages to the map; SubclassWindow does both.
  BOOL Attach(HWND hWndNew);
  // Ends the link and answers the handle, leaving the window alive and its destruction to the
  // caller. Use it before deleting an object whose window must survive, because the destructor
  // destroys one still attached.
  HWND Detach();
  // Attaches and routes the window's messages here; the old procedure
  // handles what the map does not.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // The reverse of SubclassWindow: the window gets its earlier procedure back, the object is
  // detached, and the handle is answered so that the caller can go on using the window.
  HWND UnsubclassWindow();

  // lpszClassName null: the framework's window class.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  // Takes the place as a rectangle and the id as a number, where CreateEx takes a position, a size
  // and an HMENU. For a WS_CHILD window that HMENU argument carries the control id, not a menu.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                      UINT nID, CCreateContext* pContext = nullptr);
  // On success the window has had its last message and m_hWnd is null. A class whose PostNcDestroy
  // deletes the object leaves the caller with a dangling pointer, so nothing may touch such an
  // object after this call.
  virtual BOOL DestroyWindow();
  // The structure comes by reference so that an override can change styles, class or size before
  // the window exists.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Grows a client rectangle to the window rectangle: adjustBorder leaves
  // the client edge out, adjustOutside counts what lies outside the border.
  enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
  // The rectangle is both input and output, so a caller that still needs the client rectangle
  // keeps a copy.
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);
  // Called after the last message; windows that own their object delete it here.
  virtual void PostNcDestroy() {}

  // Dispatch.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Being handled and the value answered are kept apart: the BOOL says whether the map took the
  // message, and *pResult holds the answer. A handler can thus answer 0 without the message going
  // on to DefWindowProc.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Takes what the map leaves: the procedure in m_pfnSuper when the window had one, otherwise the
  // system's default.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The low word of wParam is the command or control id, the high word the notification code, and
  // lParam the control's handle, or 0 for a menu or accelerator. Control 500 sending code 0x300
  // arrives as wParam 0x030001F4. TRUE means handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // Unlike OnCommand it has a result pointer, because the sender of a WM_NOTIFY may act on the
  // exact value returned.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Asked first for a message a child control sent to its parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // TRUE means the child has dealt with the message and the parent's own entries are not tried;
  // FALSE lets the parent handle it too.
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Gives the message being handled to the child's object to handle first.
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
  // Takes no message arguments because it works on the message being handled, so it belongs inside
  // a handler, as do ReflectLastMsg and Default.
  BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
  // The default handling of the message being handled.
  LRESULT Default();
  static const MSG* GetCurrentMessage();

  // Sees a message after it is taken from the queue and before it is dispatched. TRUE means it was
  // used up here and must not be dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Offers the message to each window from its target up to hWndStop.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

  // Modal loops: runs until EndModalLoop, answering its result.
  int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);
  // Tests the one bit, so the other flags in m_nFlags do not affect the answer.
  BOOL IsInModalLoop() const { return (m_nFlags & kModalLoop) != 0; }

  // Relations.
  CWnd* GetParent() const;
  // Answers the same as GetParent; no separate search for an owner is made.
  CWnd* GetParentOwner() const { return GetParent(); }
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int nID) const;
  // Searches every descendant, depth first.
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  // The id is what was passed as the HMENU when a child was created. It is stored at pointer
  // width, hence the cast back to int.
  int GetDlgCtrlID() const { return static_cast<int>(::GetWindowLongPtrW(m_hWnd, GWLP_ID)); }
  // Sends rather than posts, so each receiver has finished before the next is reached. bDeep FALSE
  // stops at the direct children.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);
  // The result may be a temporary object, so it must not be kept beyond the current message. The
  // leading :: is needed here and in the wrappers below: without it the name would find the member
  // instead of the system call.
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  // Answers the window that had the focus before, not this one, and null when there was none.
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

  // State and place.
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
  // The system call answers a pointer-sized value; the style bits are in its low 32, which the
  // cast keeps.
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  // The result tells whether the window was visible before the call, not whether the call
  // succeeded.
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  // The result tells whether the window was disabled before the call, so TRUE on enabling means
  // the state changed.
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  // The position is relative to the parent's client area for a child window and to the screen for
  // a top-level one.
  void MoveWindow(int x, int y, int w, int h, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, bRepaint); }
  // Turns edges into a size, with right and bottom exclusive: {10, 20, 110, 70} puts the window at
  // 10, 20 with width 100 and height 50.
  void MoveWindow(const RECT& r, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, bRepaint);
  }
  // Lets the child control bars (ids nIDFirst to nIDLast) take their strips
  // of the client area (WM_SIZEPARENT) and gives the rest to nIDLeftOver.
  // reposQuery only answers that rest in lpRectParam.
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                      LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);
  // A null pAfter is passed as a null handle, which the system reads as HWND_TOP. To keep the
  // window's place in the stacking order, pass SWP_NOZORDER, which makes pAfter ignored.
  BOOL SetWindowPos(const CWnd* pAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pAfter ? pAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
  }
  // The client rectangle starts at 0, 0, so right and bottom are its width and height;
  // GetWindowRect answers screen coordinates instead.
  void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
  void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
  // Converts one point in place. A rectangle needs a call for each of its two corners.
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  // Sends WM_SETTEXT itself, so the text passes through the window's procedure, and with it the
  // message map, like any other message. The send is synchronous, so the text need only live until
  // the call returns.
  void SetWindowText(LPCTSTR text) { ::SendMessageW(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
  void GetWindowText(CString& text) const;
  // Null stands for the whole client area. This only marks the area; the WM_PAINT comes later, or
  // at once through UpdateWindow.
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void InvalidateRect(const RECT* r, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, r, bErase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // Returns only when the message has been handled, so lParam may point to a local of the caller.
  LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessageW(m_hWnd, m, w, l); }
  // Returns as soon as the message is queued, and the result tells only that. Anything lParam
  // points to must live until the message is handled.
  BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessageW(m_hWnd, m, w, l); }
  // With a null proc the timer arrives as WM_TIMER and so reaches OnTimer through ON_WM_TIMER;
  // otherwise the system calls proc instead. Setting an id already in use on this window replaces
  // that timer.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, proc);
  }
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

 protected:
  // Handlers the ON_WM_ entries call; each does the default handling.
  virtual int OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
  virtual void OnDestroy() { Default(); }
  virtual void OnNcDestroy() { Default(); }
  // The default handling destroys the window, so an override that does not call the base keeps it
  // open.
  virtual void OnClose() { Default(); }
  // Default() takes the message being handled, not these parameters, so an override that passes
  // changed values to the base does not change what the default handling sees.
  virtual void OnSize(UINT, int, int) { Default(); }
  virtual void OnMove(int, int) { Default(); }
  // An override that skips the default must validate the update region itself, as BeginPaint does,
  // or WM_PAINT keeps coming back.
  virtual void OnPaint() { Default(); }
  // Nonzero tells the system that the background has been erased.
  virtual BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
  virtual void OnTimer(UINT_PTR) { Default(); }
  virtual void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
  virtual void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
  virtual BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
  // TRUE ends the processing of the cursor; FALSE lets it go on.
  virtual BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  virtual void OnMouseMove(UINT, CPoint) { Default(); }
  virtual void OnLButtonDown(UINT, CPoint) { Default(); }
  virtual void OnLButtonUp(UINT, CPoint) { Default(); }
  virtual void OnLButtonDblClk(UINT, CPoint) { Default(); }
  virtual void OnRButtonDown(UINT, CPoint) { Default(); }
  virtual void OnRButtonUp(UINT, CPoint) { Default(); }
  virtual void OnKeyDown(UINT, UINT, UINT) { Default(); }
  virtual void OnKeyUp(UINT, UINT, UINT) { Default(); }
  virtual void OnChar(UINT, UINT, UINT) { Default(); }
  virtual void OnSetFocus(CWnd*) { Default(); }
  virtual void OnKillFocus(CWnd*) { Default(); }

  // Bits of m_nFlags, separate so that one can be cleared while the other stays set; both together
  // are 0x3.
  enum : UINT { kModalLoop = 0x1, kContinueModal = 0x2 };
  UINT m_nFlags = 0;
  int m_nModalResult = -1;
  // Null for a window that had no earlier procedure to fall back on.
  WNDPROC m_pfnSuper = nullptr;  // the procedure the window had before

  DECLARE_MESSAGE_MAP()

 private:
  // A window procedure has no place for an object pointer in its signature, so it must be a free
  // function, and it needs this friendship to reach the protected and private members.
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  BOOL MeasureChild(int id, LRESULT* pResult);
};

// A scroll bar control; its messages arrive at its parent as WM_HSCROLL and
// WM_VSCROLL with its handle.
class CScrollBar : public CWnd {
  // Run-time class information only; unlike DECLARE_DYNCREATE on CWnd, it does not provide for
  // creating objects through that information.
  DECLARE_DYNAMIC(CScrollBar)
};

// Entries for window messages, with the framework's handler signatures.
#define ON_WM_CREATE()                                                                                            \
  {                                                                                                               \
    WM_CREATE, 0, 0, 0, nullptr,                                                                                  \
        QUILLORY_THUNK(call.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE;) \
  }                                                                                                               \
  ,
// The handler answers nothing, so call.result is not assigned. Returning TRUE marks the message
// handled, so the default handling happens only if the handler calls Default(). The trailing comma
// lets entries follow one another in a map without separators.
#define ON_WM_DESTROY()                                                             \
  { WM_DESTROY, 0, 0, 0, nullptr, QUILLORY_THUNK(self->OnDestroy(); return TRUE;) } \
  ,
#define ON_WM_NCDESTROY()                                                               \
  { WM_NCDESTROY, 0, 0, 0, nullptr, QUILLORY_THUNK(self->OnNcDestroy(); return TRUE;) } \
  ,
#define ON_WM_CLOSE()                                                           \
  { WM_CLOSE, 0, 0, 0, nullptr, QUILLORY_THUNK(self->OnClose(); return TRUE;) } \
  ,
// Width is in the low word and height in the high word: a client area of 120 by 60 arrives as
// lParam 0x003C0078.
#define ON_WM_SIZE()                                                                                            \
  {                                                                                                             \
    WM_SIZE, 0, 0, 0, nullptr,                                                                                  \
        QUILLORY_THUNK(                                                                                         \
            self->OnSize(static_cast<UINT>(call.wParam), GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam)); \
            return TRUE;)                                                                                       \
  }                                                                                                             \
  ,
// Positions can be negative, so the words are taken as signed: an x of -5 arrives as 0xFFFB and
// must come out as -5, not 65531.
#define ON_WM_MOVE()                                                                                     \
  {                                                                                                      \
    WM_MOVE, 0, 0, 0, nullptr,                                                                           \
        QUILLORY_THUNK(self->OnMove(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam)); return TRUE;) \
  }                                                                                                      \
  ,
#define ON_WM_PAINT()                                                           \
  { WM_PAINT, 0, 0, 0, nullptr, QUILLORY_THUNK(self->OnPaint(); return TRUE;) } \
  ,
// CDC is only declared in this header, so a source file that uses this entry must include its
// definition.
#define ON_WM_ERASEBKGND()                                                                                    \
  {                                                                                                           \
    WM_ERASEBKGND, 0, 0, 0, nullptr,                                                                          \
        QUILLORY_THUNK(call.result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))); \
                       return TRUE;)                                                                          \
  }                                                                                                           \
  ,
// The id is passed at full width, because a timer id may be as wide as a pointer.
#define ON_WM_TIMER()                                                                      \
  { WM_TIMER, 0, 0, 0, nullptr, QUILLORY_THUNK(self->OnTimer(call.wParam); return TRUE;) } \
  ,
// The low word is the scroll code and the high word the thumb position: 0x012C0005 is
// SB_THUMBTRACK at 300. lParam is null for the window's own scroll bars, so the handler gets a
// null pointer then, and also when the control has no CScrollBar attached. A handler must
// therefore test the pointer before using it.
#define QUILLORY_ON_SCROLL(message, fn)                                                                          \
  {                                                                                                              \
    message, 0, 0, 0, nullptr,                                                                                   \
        QUILLORY_THUNK(                                                                                          \
            self->fn(LOWORD(call.wParam), HIWORD(call.wParam),                                                   \
                     dynamic_cast<CScrollBar*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(call.lParam)))); \
            return TRUE;)                                                                                        \
  }                                                                                                              \
  ,
#define ON_WM_HSCROLL() QUILLORY_ON_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() QUILLORY_ON_SCROLL(WM_VSCROLL, OnVScroll)
// The distance is signed, hence the cast: one notch towards the user is -120, which arrives as
// 0xFF88 and would read as 65416 without it. The point is in screen coordinates, unlike that of
// the other mouse messages.
#define ON_WM_MOUSEWHEEL()                                                                                             \
  {                                                                                                                    \
    WM_MOUSEWHEEL, 0, 0, 0, nullptr,                                                                                   \
        QUILLORY_THUNK(call.result = self->OnMouseWheel(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)),  \
                                                        CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))); \
                       return TRUE;)                                                                                   \
  }                                                                                                                    \
  ,
// wParam is the window under the cursor, perhaps a child; the low word of lParam is the hit-test
// code and the high word the mouse message that caused it.
#define ON_WM_SETCURSOR()                                                                                     \
  {                                                                                                           \
    WM_SETCURSOR, 0, 0, 0, nullptr,                                                                           \
        QUILLORY_THUNK(call.result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                                       LOWORD(call.lParam), HIWORD(call.lParam));             \
                       return TRUE;)                                                                          \
  }                                                                                                           \
  ,
// wParam holds the key and button flags. The point is in client coordinates and signed, since with
// the mouse captured it can lie left of or above the window.
#define QUILLORY_ON_MOUSE(message, fn)                                                                              \
  {                                                                                                                 \
    message, 0, 0, 0, nullptr,                                                                                      \
        QUILLORY_THUNK(                                                                                             \
            self->fn(static_cast<UINT>(call.wParam), CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))); \
            return TRUE;)                                                                                           \
  }                                                                                                                 \
  ,
#define ON_WM_MOUSEMOVE() QUILLORY_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QUILLORY_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QUILLORY_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QUILLORY_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QUILLORY_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QUILLORY_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
// The low word of lParam is the repeat count and the high word the scan code with its flags:
// 0xC01E0001 gives a count of 1 and flags of 0xC01E.
#define QUILLORY_ON_KEY(message, fn)                                                                       \
  {                                                                                                        \
    message, 0, 0, 0, nullptr,                                                                             \
        QUILLORY_THUNK(self->fn(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)); \
                       return TRUE;)                                                                       \
  }                                                                                                        \
  ,
#define ON_WM_KEYDOWN() QUILLORY_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QUILLORY_ON_KEY(WM_KEYUP, OnKeyUp)
// Has the same layout as the key messages, but wParam is a character code instead of a virtual
// key.
#define ON_WM_CHAR() QUILLORY_ON_KEY(WM_CHAR, OnChar)
// The argument is the window that lost the focus, null if there was none, and may be a temporary
// object.
#define ON_WM_SETFOCUS()                                                                                      \
  {                                                                                                           \
    WM_SETFOCUS, 0, 0, 0, nullptr,                                                                            \
        QUILLORY_THUNK(self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE;) \
  }                                                                                                           \
  ,
// Here the argument is the window that gains the focus, again possibly null.
#define ON_WM_KILLFOCUS()                                                                                      \
  {                                                                                                            \
    WM_KILLFOCUS, 0, 0, 0, nullptr,                                                                            \
        QUILLORY_THUNK(self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE;) \
  }                                                                                                            \
  ,
