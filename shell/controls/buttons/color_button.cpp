/*
 * Runs a colour button from press to notification. A press or key opens the popup modally beside
 * the button, and the result goes to ApplyChosen, which stores it and tells the parent with a
 * click. The toolkit's own clicks are held back, so two flags matter: isOpen stops a second popup
 * while the first runs, and notifying marks the one click that may pass. The flat look follows the
 * mouse by capturing it.
 */
#include "shell/controls/buttons/color_button.h"

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/message_box.h"
#include "platform/win/system/monitors.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/shared/color_swatch_file.h"

IMPLEMENT_DYNAMIC(CColorButton, CButton)

namespace {

constexpr int kSwappedButtonsMetric = 23;  // SM_SWAPBUTTON

// Tests only the flag bit: 0x000000 is the colour black, while 0x01000000 is no colour.
bool IsColour(DWORD value) { return (value & kNoColorFlag) == 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CColorButton, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CColorButton::CColorButton(CPalette* initialPalette) : palette(initialPalette), faceColor(GetSysColor(COLOR_BTNFACE)) {}

CColorButton::~CColorButton() = default;

void CColorButton::SetPaletteFilePath(const CString& path) { SetColorSwatchFile(path); }

void CColorButton::SetPicker(decltype(ColorPickerHooks::makePicker) maker) { GetColorPickerHooks().makePicker = maker; }

BOOL CColorButton::SetImages(CorvelURLObject* normal, CorvelURLObject* pressed, CorvelURLObject* disabled,
                             CorvelURLObject* hover, const RECT* swatch) {
  BOOL result = FALSE;
  if (normal) {
    normalImage.SetImage(normal);
    pressedImage.SetImage(pressed);
    disabledImage.SetImage(disabled);
    hoverImage.SetImage(hover);
    result = TRUE;
  } else {
    normalImage.SetImage(nullptr);
  }
  // The rectangle is copied, so the caller's may go away. A null swatch keeps the one set before.
  if (swatch) swatchRect = std::make_unique<RECT>(*swatch);
  // A 16 x 16 picture with the default margins of 2 makes the window 20 x 20.
  if (result && m_hWnd && normalImage.image) {
    SetWindowPos(nullptr, 0, 0, normalImage.width + 2 * marginX, normalImage.height + 2 * marginY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  }
  return result;
}

void CColorButton::OnLButtonDown(UINT flags, CPoint point) {
  // The base class handles the press first, because OpenPopup does not return until the popup is
  // closed.
  CButton::OnLButtonDown(flags, point);
  OpenPopup();
}

void CColorButton::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CButton::OnKeyDown(key, repeat, flags);
  OpenPopup();
}

void CColorButton::OpenPopup() {
  // ApplyChosen compares the choice with this to tell whether the colour changed.
  savedColor = color;
  if (isOpen) return;
  isOpen = 1;
  if (!isWin9x) Invalidate(FALSE);

  RECT button;
  GetWindowRect(&button);
  // A single pixel at the button's corner picks the monitor, so a button lying across two screens
  // goes with its top-left.
  const RECT corner{button.left, button.top, button.left + 1, button.top + 1};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfo(MonitorFromRect(&corner, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& m = monitor.rcMonitor;

  const COLORREF initial = color;
  std::unique_ptr<ColorPickerPopup> popup = MakeColorPicker(palette, &initial, customColors, this);
  const int width = popup->GetPopupWidth();
  const int height = popup->GetPopupHeight();
  RECT p{button.left, button.bottom, button.left + width, button.bottom + height};
  // With the screen's right edge at 1920, a popup 150 wide at 1850 would end at 2000, so it moves
  // left by 80 to 1770.
  if (m.right < p.right) {
    ::OffsetRect(&p, m.right - p.right, 0);
  } else if (p.left < m.left) {
    ::OffsetRect(&p, m.left - p.left, 0);
  }
  // Too low, the popup flips above the button: for a button from 700 to 722 and a height of 100,
  // 722 to 822 becomes 600 to 700.
  if (m.bottom < p.bottom) ::OffsetRect(&p, 0, -(height + (button.bottom - button.top)));

  // A second click of the one that opened the popup must not choose in it.
  MSG queued;
  while (::PeekMessage(&queued, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) {
  }

  // The popup has the mouse now: the button no longer shows pressed.
  SetState(FALSE);
  popup->SetAnchor(p.left, p.top);
  const INT_PTR result = popup->DoModal();
  if (result != IDCANCEL) {
    // The modal result carries the colour itself in its low three bytes; no colour is asked for
    // separately and kept as the flag.
    const DWORD flag = popup->NoColorChosen() ? kNoColorFlag : 0;
    ApplyChosen((static_cast<DWORD>(result) & 0x00FFFFFF) | flag);
  }
  isOpen = 0;
  isHover = 0;
  if (m_hWnd) Invalidate(FALSE);
}

// Choosing the same colour again only redraws. Choosing no colour always tells the parent, even
// when there was none before.
void CColorButton::ApplyChosen(DWORD chosen) {
  color = savedColor;
  if (IsColour(chosen) && chosen == savedColor) {
    Invalidate(TRUE);
    return;
  }
  color = chosen;
  Invalidate(TRUE);
  if (CWnd* parent = GetParent()) {
    // The new colour is already stored, so the parent can read it while handling the click. The
    // flag lets this click through OnChildNotify and is cleared once SendMessage returns.
    notifying = 1;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    notifying = 0;
  }
  // The parent's handler may have destroyed the window, so the handle is checked again.
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The toolkit button's own click (its press let go over it) chooses no
  // colour: the parent hears only of a colour taken from the popup.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && !notifying) return TRUE;
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CColorButton::OnMouseMove(UINT flags, CPoint point) {
  if (isFlat) {
    // GetAsyncKeyState reports the physical buttons, so with swapped buttons the primary one is
    // the right. The bit 0x8000 means it is down now.
    const int primary = GetSystemMetrics(kSwappedButtonsMetric) ? VK_RBUTTON : VK_LBUTTON;
    const bool primaryDown = (GetAsyncKeyState(primary) & 0x8000) != 0;
    if (IsWindowVisible() && IsWindowEnabled() && !primaryDown) {
      RECT window;
      GetWindowRect(&window);
      POINT screen{point.x, point.y};
      ClientToScreen(&screen);
      SetHover(::PtInRect(&window, screen) ? 1 : 0);
    } else {
      SetHover(0);
    }
  }
  CButton::OnMouseMove(flags, point);
}

void CColorButton::SetHover(int on) {
  if (on) {
    if (!isHover) {
      isHover = 1;
      Invalidate(TRUE);
    }
    // With the capture, moves outside the button still arrive here, which is how OnMouseMove
    // notices that the mouse has left.
    SetCapture();
    return;
  }
  if (!isHover) return;
  isHover = 0;
  Invalidate(TRUE);
  // Released only while this button still holds it, so another window's capture is left alone.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}
