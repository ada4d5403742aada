/*
 * Implements the windows seen during a drag and the XOR frame that stands in when translucency is
 * off. A drag runs Create, then TrackMove, then GetDropPoint; inside TrackMove the system's move
 * messages reach OnMoving and OnExitSizeMove, which keep the outline, the current rectangle and
 * the drop point up to date. The screen outline is pure inversion, so outlineShown_ must match
 * what is on the screen and current_ may change only while the outline is off. The drop phantom is
 * independent of this: it is placed once and paints itself either solid or as a frame.
 */
#include "shell/controls/panels/feedback/drag_phantom.h"

#include "foundation/drawing/dc32.h"
#include "platform/afx/win_app.h"
#include "platform/afx/window_dc.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/print_window.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_shape.h"

BEGIN_MESSAGE_MAP(CDragPhantom, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_NCHITTEST, OnHitTest)
ON_MESSAGE(WM_MOVING, OnMoving)
ON_MESSAGE(WM_EXITSIZEMOVE, OnExitSizeMove)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDropPhantom, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_NCHITTEST, OnHitTest)
END_MESSAGE_MAP()

namespace {

constexpr char16_t kDragPhantomClass[] = u"{69F182B2-20C8-4671-8BBF-787985651827}";
constexpr char16_t kDropPhantomClass[] = u"{7F087234-B581-44d7-B1FE-AD1691166F16}";
// Saves the bits under the window, as a window that comes and goes often.
constexpr UINT kSaveBitsStyle = 0x0800;
constexpr BYTE kHalfTransparent = 128;

// The class has no background brush, so erasing fills nothing and the surface is left to the
// windows' own OnPaint. Each Create calls this through a static initializer, once per process and
// class.
void RegisterPhantomClass(const char16_t* name, UINT style) {
  WNDCLASSW wc{};
  wc.style = style;
  wc.lpfnWndProc = &DefWindowProcW;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}

// Layered windows need major version 5 or later, which is the low byte of GetVersion's low word.
// The user's setting for showing window contents while dragging must be on as well.
bool TranslucencyAvailable() {
  BOOL fullWindows = FALSE;
  SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &fullWindows, 0);
  return LOBYTE(LOWORD(GetVersion())) > 4 && fullWindows;
}

}  // namespace

void DrawInvertedFrame(CDC* dc, const RECT& rect, int width, COLORREF colour) {
  // Declared before the guard, so the guard is destroyed first and the pen is no longer selected
  // when it is deleted.
  CPen pen(PS_INSIDEFRAME, width, colour);
  SaveDCGuard guard(dc);
  // XOR with the same colour cancels itself: a channel of 90 drawn with 192 becomes 154, and drawn
  // again becomes 90.
  dc->SetROP2(R2_XORPEN);
  dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
}

namespace {

CDragPhantom*& DragPhantomSlot() {
  static CDragPhantom* phantom = nullptr;
  return phantom;
}

}  // namespace

CDragPhantom* GetDragPhantom() {
  CDragPhantom*& phantom = DragPhantomSlot();
  if (!phantom) phantom = new CDragPhantom;
  return phantom;
}

void DestroyDragPhantom() {
  CDragPhantom*& phantom = DragPhantomSlot();
  if (!phantom) return;
  if (phantom->m_hWnd) phantom->DestroyWindow();
  delete phantom;
  // Clearing the slot lets a later GetDragPhantom make a fresh object instead of returning the
  // deleted one.
  phantom = nullptr;
}

BOOL CDragPhantom::Create(DWORD extraStyles, const RECT& rect, CWnd* source, CWnd* lower) {
  static const bool registered = (RegisterPhantomClass(kDragPhantomClass, kSaveBitsStyle), true);
  (void)registered;
  // The shared object is reused from drag to drag, so a window left from the previous one goes
  // first. The moving callback is not reset here and stays until it is replaced.
  if (m_hWnd) DestroyWindow();
  translucent_ = TranslucencyAvailable();
  DWORD exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  if (translucent_) exStyle |= WS_EX_LAYERED;
  dropPoint_ = POINT{-100, -100};
  current_ = initial_ = rect;
  source_ = source;
  lower_ = lower;
  outlineShown_ = false;
  CWnd* owner = AfxGetMainWnd();
  if (!CreateEx(exStyle, kDragPhantomClass, u"", WS_POPUP | WS_CLIPSIBLINGS | extraStyles, rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top, owner ? owner->m_hWnd : nullptr, nullptr)) {
    return FALSE;
  }
  if (translucent_) {
    SetLayeredWindowAttributes(m_hWnd, 0, kHalfTransparent, LWA_ALPHA);
    // With a source there is a picture to show, so the whole window stays visible. Without one,
    // even a translucent phantom goes on to get the ring region.
    if (source) return TRUE;
  }
  // A one-pixel ring just outside the window: the window itself shows
  // nothing, the outline on the screen shows the drag.
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Region coordinates count from the window's top left corner. For a 100 by 80 window the ring
  // runs from -1 to 101 and -1 to 81 with 0 to 100 and 0 to 80 cut out, so no pixel of the window
  // is left in it.
  HRGN ring = CreateRectRgn(-1, -1, width + 1, height + 1);
  HRGN inside = CreateRectRgn(0, 0, width, height);
  CombineRgn(ring, ring, inside, RGN_DIFF);
  DeleteObject(inside);
  // The system owns the region once it is set, so ring is not deleted here, unlike inside.
  SetWindowRgn(m_hWnd, ring, TRUE);
  return TRUE;
}

void CDragPhantom::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
  if (translucent_) {
    RECT client;
    GetClientRect(&client);
    // The lower window's picture ends at the phantom's bottom edge; the
    // source's starts at its top.
    if (lower_ && lower_->m_hWnd) {
      RECT lower;
      lower_->GetWindowRect(&lower);
      // Moves the origin so that the last row of the lower window meets the last row of the client
      // area: 320 rows of client and a lower window 20 high give an origin of 300. It is reset
      // before the source is printed from the top.
      dc->SetViewportOrg(0, client.bottom - (lower.bottom - lower.top));
      PrintWindow(lower_->m_hWnd, dc->m_hDC, 0);
      dc->SetViewportOrg(0, 0);
    }
    if (source_ && source_->m_hWnd) PrintWindow(source_->m_hWnd, dc->m_hDC, 0);
  }
  ::EndPaint(m_hWnd, &ps);
}

void CDragPhantom::ToggleOutline() {
  // GDI batches drawing calls. Flushing before and after keeps the inversion in order with other
  // drawing on the screen.
  GdiFlush();
  HDC screen = ::GetDC(nullptr);
  DrawInvertedFrame(CDC::FromHandle(screen), current_, GetSystemMetrics(SM_CXFRAME), GetSysColor(COLOR_BTNFACE));
  ::ReleaseDC(nullptr, screen);
  GdiFlush();
  outlineShown_ = !outlineShown_;
}

void CDragPhantom::RemoveOutline() {
  if (outlineShown_ && !translucent_) ToggleOutline();
}

void CDragPhantom::TrackMove(int x, int y) {
  if (!m_hWnd) return;
  // A press reported on the caption makes the system start moving the window, though the phantom
  // has no caption.
  SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(x, y));
  // The system's move loop: it ends when the mouse is released.
  while (pl::MoveSizeTracking()) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // GetMessage answers 0 for WM_QUIT and has then taken it off the queue. Posting it again
      // lets the outer message loop see it and end too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Windows repaint without leaving traces of the outline in their picture.
    if (msg.message == WM_PAINT || msg.message == WM_NCPAINT) RemoveOutline();
    DispatchMessageW(&msg);
  }
}

LRESULT CDragPhantom::OnMoving(WPARAM, LPARAM rect) {
  // The old outline must go while current_ still holds the rectangle it was drawn at; inverting at
  // the new one would leave the old on the screen and add a second.
  RemoveOutline();
  const RECT* proposed = reinterpret_cast<const RECT*>(rect);
  RECT window;
  GetWindowRect(&window);
  if (callback_) callback_(window, userData_);
  current_ = *proposed;
  if (!translucent_) ToggleOutline();
  return Default();
}

LRESULT CDragPhantom::OnExitSizeMove(WPARAM, LPARAM) {
  // Wakes TrackMove's loop, which waits for the next message.
  PostMessage(WM_NULL);
  RemoveOutline();
  RECT window;
  GetWindowRect(&window);
  // An unchanged rectangle keeps the (-100, -100) that Create stored, which GetDropPoint reads as
  // no drop.
  if (window.left != initial_.left || window.top != initial_.top || window.right != initial_.right ||
      window.bottom != initial_.bottom) {
    dropPoint_ = POINT{window.left, window.top};
  }
  return Default();
}

bool CDragPhantom::GetDropPoint(POINT* point) const {
  if (dropPoint_.x == -100 && dropPoint_.y == -100) return false;
  *point = dropPoint_;
  return true;
}

BOOL CDropPhantom::Create(const RECT& rect, CWnd* insertAfter, bool solid) {
  static const bool registered = (RegisterPhantomClass(kDropPhantomClass, 0), true);
  (void)registered;
  solid_ = solid;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kDropPhantomClass, u"", WS_POPUP | WS_CLIPSIBLINGS, rect.left,
                rect.top, width, height, nullptr, nullptr)) {
    return FALSE;
  }
  if (!solid) {
    const int frame = GetSystemMetrics(SM_CXFRAME);
    HRGN ring = CreateRectRgn(0, 0, width, height);
    // Cuts the middle out, leaving a band as wide as the pen in Draw: with a frame of 4, a 100 by
    // 80 window loses 4 to 96 across and 4 to 76 down.
    HRGN inside = CreateRectRgn(frame, frame, width - frame, height - frame);
    CombineRgn(ring, ring, inside, RGN_DIFF);
    DeleteObject(inside);
    SetWindowRgn(m_hWnd, ring, TRUE);
  }
  ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return TRUE;
}

void CDropPhantom::Draw(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  SaveDCGuard guard(dc);
  if (solid_) {
    dc->SelectStockObject(NULL_PEN);
    dc->SelectStockObject(BLACK_BRUSH);
    // With a null pen Rectangle stops one pixel short at the right and bottom, so one is added to
    // each to fill the whole client area.
    dc->Rectangle(client.left, client.top, client.right + 1, client.bottom + 1);
    return;
  }
  CPen pen(PS_INSIDEFRAME, GetSystemMetrics(SM_CXFRAME), GetSysColor(COLOR_BTNTEXT));
  dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(client.left, client.top, client.right, client.bottom);
}

void CDropPhantom::OnPaint() {
  PAINTSTRUCT ps;
  Draw(CDC::FromHandle(::BeginPaint(m_hWnd, &ps)));
  ::EndPaint(m_hWnd, &ps);
}

void CDropPhantom::Redraw() {
  CClientDC dc(this);
  Draw(&dc);
}
