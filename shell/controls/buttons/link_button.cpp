/*
 * Lets the user drag an arrow from the button to a window and takes over the link text that window
 * answers with. A press starts the drag and a timer, and moves and timer ticks both go through
 * PointAt, which asks the window under the cursor and redraws the arrow. The release asks once
 * more, settles the text and ends in EndDrag. The arrow is drawn by inverting pixels, so it must
 * be erased with the same end point, scroll offset and target it was drawn with. Each step
 * therefore erases it before changing any of these.
 */
#include "shell/controls/buttons/link_button.h"

#include <cmath>

#include "platform/base/strings/numbered_text.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/wingdi.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_state.h"
#include "shell/controls/buttons/link_target.h"

namespace {

// The button whose drag is running, or null. It is not owned, and it is how the static timer
// procedure finds its object.
CLinkButton* dragging = nullptr;

constexpr double kArrowLength = 13.0;
// The angle in radians between the arrow's axis and each side of its head.
constexpr double kArrowAngle = 0.3;

// Registering the same string gives the same number in every program of the session, so a target
// window can recognise the message by registering it too.
UINT LeaveWindowMessage() {
  static const UINT message = RegisterWindowMessageW(u"vadodor_link_button_leave_window");
  return message;
}
UINT CheckAutoScrollMessage() {
  static const UINT message = RegisterWindowMessageW(u"vadodor_link_button_check_needs_auto_scroll");
  return message;
}
UINT DoAutoScrollMessage() {
  static const UINT message = RegisterWindowMessageW(u"vadodor_link_button_do_auto_scroll");
  return message;
}

int Whole(double value) { return static_cast<int>(value + 0.5); }

HWND TopLevelOf(HWND window) {
  while (window && (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) window = ::GetParent(window);
  return window;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLinkButton, CButtonBitmapMasked)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CLinkButton::CLinkButton(CWnd* owner) : ownerWindow(owner) {}

CLinkButton::~CLinkButton() {
  // Without this a late timer tick would reach a destroyed button.
  if (dragging == this) dragging = nullptr;
}

CLinkButton* CLinkButton::Dragging() { return dragging; }

CWnd* CLinkButton::Owner() const { return ownerWindow ? ownerWindow : GetParent(); }

// The owner is told by an ordinary button click, sent and not posted, so it can read linkText
// before this returns. With force it is told even when the text is unchanged.
BOOL CLinkButton::SetLinkText(const CString& text, BOOL force) {
  const bool differs = text != linkText;
  if (differs) linkText = text;
  if (!differs && !force) return FALSE;
  if (CWnd* owner = Owner()) {
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), BN_CLICKED),
                       reinterpret_cast<LPARAM>(m_hWnd));
  }
  return TRUE;
}

void CLinkButton::ShowPushed(BOOL pushed) {
  SendMessage(BM_SETSTATE, pushed);
  Invalidate(FALSE);
  // Painting at once gets the button's new look onto the screen before an arrow is drawn over it.
  // A later paint would wipe out inverted pixels, and the next erase would then leave marks.
  UpdateWindow();
}

void CLinkButton::OnLButtonDown(UINT, CPoint) {
  ShowPushed(TRUE);
  dragging = this;
  savedCursor = nullptr;
  scrollOffset = POINT{0, 0};
  targetWindow = nullptr;
  SetCapture();
  // The state is 1 after the press, 2 once the mouse has moved and 3 when a real drag is released.
  // A release without a drag sets it back to 0.
  dragState = 1;
  isDragging = 0;
  // This has to be saved before the no-target text replaces linkText below, because a release
  // without a link brings it back.
  savedLinkText = linkText;
  if (timerId) KillTimer(timerId);
  timerId = SetTimer(kDragTimer, kHitTestPeriod, &CLinkButton::DragTimerProc);
  isAutoScrolling = 0;
  SetLinkText(LoadNumberedText(kNoTargetText), FALSE);
}

void CLinkButton::OnMouseMove(UINT flags, CPoint point) {
  CButtonBitmapMasked::OnMouseMove(flags, point);
  if (dragState == 1) dragState = 2;
  if (dragState != 2) return;
  POINT screen = point;
  ClientToScreen(&screen);
  // Windows can send a mouse move without any movement, and this ends such a repeat early.
  if (screen.x == lastPoint.x && screen.y == lastPoint.y) return;
  // Read before isDragging is set, so the first move off the button does not try to erase an arrow
  // that was never drawn.
  const bool bandShown = isDragging != 0;
  if (!isDragging) {
    RECT button{};
    GetWindowRect(&button);
    if (::PtInRect(&button, screen)) return;
    isDragging = 1;
    ShowPushed(FALSE);
    savedCursor = ::SetCursor(::LoadCursorW(GetResourceLibraryHandle(), MAKEINTRESOURCEW(kDragCursor)));
  }
  PointAt(screen, bandShown);
}

void CLinkButton::PointAt(POINT screen, bool eraseBand) {
  // Erasing comes before HitTest, which can change targetWindow and scrollOffset, both of which
  // DrawBand uses.
  if (eraseBand) DrawBand(lastPoint);
  CString url;
  const int answer = HitTest(screen, 1, url);
  if (answer == 0 || answer == 2) {
    SetLinkText(LoadNumberedText(kNoTargetText), FALSE);
  } else if (answer == 3) {
    SetLinkText(LoadNumberedText(kRefusedText), FALSE);
  } else {
    SetLinkText(url, FALSE);
  }
  lastPoint = screen;
  DrawBand(lastPoint);
}

void CLinkButton::OnLButtonUp(UINT flags, CPoint point) {
  CButtonBitmapMasked::OnLButtonUp(flags, point);
  if (dragState == 1 || dragState == 2) {
    if (isDragging) {
      dragState = 3;
      // Drawing the arrow a second time removes it, while target and scroll offset are still those
      // it was drawn with.
      DrawBand(lastPoint);
    } else {
      dragState = 0;
    }
    ShowPushed(FALSE);
    POINT screen = point;
    ClientToScreen(&screen);
    CString url;
    const int answer = HitTest(screen, 0, url);
    // A release without an answer or with an empty link restores the text from before the press.
    // The owner is told in either case.
    SetLinkText(answer != 0 && !url.IsEmpty() ? url : savedLinkText, TRUE);
    if (savedCursor) ::SetCursor(savedCursor);
    CWnd* owner = Owner();
    if (owner && ::GetFocus() != owner->m_hWnd) owner->SetFocus();
  }
  EndDrag();
}

void CLinkButton::EndDrag() {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (timerId) KillTimer(timerId);
  timerId = 0;
  isAutoScrolling = 0;
  if (dragging == this) dragging = nullptr;
}

void CLinkButton::FillRecord(LinkButtonHitTest& record, POINT screen, int draggingFlag) const {
  CWnd* owner = Owner();
  record.source = owner ? owner->m_hWnd : nullptr;
  record.x = screen.x;
  record.y = screen.y;
  record.offsetX = scrollOffset.x;
  record.offsetY = scrollOffset.y;
  record.dragging = draggingFlag;
}

int CLinkButton::HitTest(POINT screen, int draggingFlag, CString& url) {
  LinkButtonHitTest record;
  FillRecord(record, screen, draggingFlag);
  // Only the program's own windows read the record: over another program's
  // window nothing is asked.
  const HWND under = ::IsProgramWindowAt(screen) ? ::WindowFromPoint(screen) : nullptr;
  int answer = 0;
  HWND target = nullptr;
  // The question climbs from the window under the cursor through its parents until one answers
  // with something other than 0, and stops after the first window that is not a child.
  for (HWND window = under; window && !answer;
       window = (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window) : nullptr) {
    answer = static_cast<int>(::SendMessageW(window, LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&record)));
    if (answer) target = window;
  }
  if (!::IsWindow(targetWindow)) targetWindow = nullptr;
  // When nobody answers, the old target is kept as long as the cursor is over the same top-level
  // window, so crossing a silent child there does not count as leaving.
  if (!target && targetWindow && under && TopLevelOf(under) == TopLevelOf(targetWindow)) target = targetWindow;
  if (targetWindow && target != targetWindow) {
    ::SendMessageW(targetWindow, LeaveWindowMessage(), 0, reinterpret_cast<LPARAM>(&record));
    // The window being left can change the offsets in the record, for instance to undo its
    // scrolling, so they are copied back.
    scrollOffset = POINT{record.offsetX, record.offsetY};
  }
  targetWindow = target;
  url = record.url;
  return answer;
}

void CALLBACK CLinkButton::DragTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (dragging) dragging->OnDragTimer();
}

void CLinkButton::OnDragTimer() {
  if (!isDragging) return;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  LinkButtonHitTest record;
  FillRecord(record, cursor, 1);
  if (targetWindow && ::IsWindow(targetWindow) &&
      ::SendMessageW(targetWindow, CheckAutoScrollMessage(), 0, reinterpret_cast<LPARAM>(&record))) {
    // Setting a timer with the same id replaces the running one, so this only changes the period.
    timerId = SetTimer(kDragTimer, kAutoScrollPeriod, &CLinkButton::DragTimerProc);
    // The arrow is taken off before the target scrolls and drawn again with the new offset.
    // Otherwise its inverted pixels would scroll along with the content.
    DrawBand(lastPoint);
    ::SendMessageW(targetWindow, DoAutoScrollMessage(), 0, reinterpret_cast<LPARAM>(&record));
    scrollOffset = POINT{record.offsetX, record.offsetY};
    DrawBand(lastPoint);
    isAutoScrolling = 1;
    return;
  }
  timerId = SetTimer(kDragTimer, kHitTestPeriod, &CLinkButton::DragTimerProc);
  // The first quiet tick after scrolling only slows the timer down.
  const bool wasScrolling = isAutoScrolling != 0;
  isAutoScrolling = 0;
  if (wasScrolling) return;
  if (dragState == 1) dragState = 2;
  if (dragState == 2) PointAt(cursor, true);
}

// Inverting the same pixels twice restores them, so this one function both draws and erases.
void CLinkButton::DrawBand(POINT end) {
  RECT button{};
  GetWindowRect(&button);
  POINT start{(button.left + button.right - 1) / 2 + scrollOffset.x,
              (button.top + button.bottom - 1) / 2 + scrollOffset.y};
  CWnd* owner = Owner();
  const bool inOwner = owner && targetWindow == owner->m_hWnd;
  // Over the owner the arrow is drawn in its client area and clipped to it. Over anything else a
  // null window gives the device context of the whole screen.
  const HWND surface = inOwner ? owner->m_hWnd : nullptr;
  const HDC dc = ::GetDC(surface);
  if (!dc) return;
  const int saved = ::SaveDC(dc);
  if (inOwner) {
    ::ScreenToClient(surface, &start);
    ::ScreenToClient(surface, &end);
    RECT client{};
    ::GetClientRect(surface, &client);
    ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  }
  ::SetBkMode(dc, TRANSPARENT);
  ::SetROP2(dc, R2_NOT);
  const double angle = std::atan2(end.y - start.y, end.x - start.x);
  // The shaft stops at the base of the head, about 12.4 pixels before the tip. If it ran on, the
  // head would invert it back and leave a light line inside.
  const double shaft = kArrowLength * std::cos(kArrowAngle);
  ::MoveToEx(dc, start.x, start.y, nullptr);
  ::LineTo(dc, Whole(end.x - shaft * std::cos(angle)), Whole(end.y - shaft * std::sin(angle)));
  // For an arrow pointing right with its tip at (100, 50), the other two corners are (88, 46) and
  // (88, 54).
  const POINT head[3] = {
      end,
      {Whole(end.x - kArrowLength * std::cos(angle + kArrowAngle)),
       Whole(end.y - kArrowLength * std::sin(angle + kArrowAngle))},
      {Whole(end.x - kArrowLength * std::cos(angle - kArrowAngle)),
       Whole(end.y - kArrowLength * std::sin(angle - kArrowAngle))},
  };
  ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
  ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  ::Polygon(dc, head, 3);
  ::RestoreDC(dc, saved);
  ::ReleaseDC(surface, dc);
}
