/*
 * Answers the progress bar's messages by changing a range, a position and a step, then copying
 * range and position into a hidden QProgressBar and invalidating the window. The picture is made
 * later: WM_PAINT or WM_PRINTCLIENT sizes the hidden bar to the client area, renders it into an
 * image and copies that to the device context. The integers hold the state and the toolkit bar
 * follows them, so positions are kept even with no bar.
 */
#include "platform/commctrl/progress_bar.h"

#include <QImage>
#include <QProgressBar>

#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/top_down_dib.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/window_paint.h"

namespace pl {

namespace {

// The bar is drawn by WM_PAINT, from a toolkit bar kept out of sight, so
// that a window procedure that paints the control itself replaces it.
class ProgressControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  // Without a host bar_ stays null; Sync and Draw then return early. The orientation is read from
  // the style only here.
  void Created() override {
    QWidget* host = Host();
    if (!host) return;
    bar_ = new QProgressBar(host);
    bar_->hide();
    bar_->setTextVisible(false);
    bar_->setOrientation((Style() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    Sync();
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (const HDC dc = BeginPaint(Hwnd(), &paint)) {
          Draw(dc);
          EndPaint(Hwnd(), &paint);
        }
        return 0;
      }
      case WM_PRINTCLIENT: Draw(reinterpret_cast<HDC>(wParam)); return 0;
      case PBM_SETRANGE: {
        // The old ends are packed before SetRange overwrites them; MAKELRESULT keeps the low 16
        // bits of each.
        const LRESULT old = MAKELRESULT(low_, high_);
        SetRange(static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam)));
        return old;
      }
      case PBM_SETRANGE32: {
        const LRESULT old = MAKELRESULT(low_, high_);
        SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
        return old;
      }
      case PBM_GETRANGE: {
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{low_, high_};
        return wParam ? low_ : high_;
      }
      case PBM_SETPOS: return Move(static_cast<int>(wParam));
      case PBM_DELTAPOS: return Move(pos_ + static_cast<int>(wParam));
      case PBM_SETSTEP: {
        const int old = step_;
        step_ = static_cast<int>(wParam);
        return old;
      }
      case PBM_STEPIT: {
        // Stepping past the end starts again from the bottom.
        int next = pos_ + step_;
        // With a range of 10 to 50 and a step of 15, 40 goes to 55, which is 5 past the end and
        // becomes 15.
        if (next > high_) next = low_ + (next - high_);
        if (next < low_) next = high_ - (low_ - next);
        return Move(next);
      }
      case PBM_GETPOS: return pos_;
      case PBM_SETBARCOLOR:
      case PBM_SETBKCOLOR: {
        if (!bar_) return CLR_DEFAULT;
        const auto c = static_cast<COLORREF>(lParam);
        QPalette palette = bar_->palette();
        palette.setColor(message == PBM_SETBARCOLOR ? QPalette::Highlight : QPalette::Base,
                         QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        bar_->setPalette(palette);
        InvalidateRect(Hwnd(), nullptr, FALSE);
        return CLR_DEFAULT;
      }
      default: return CommonControl::Handle(message, wParam, lParam);
    }
  }

 private:
  void SetRange(int low, int high) {
    low_ = low;
    high_ = high;
    // std::clamp needs its lower bound first, so min and max keep the call valid when low is above
    // high.
    pos_ = std::clamp(pos_, std::min(low_, high_), std::max(low_, high_));
    Sync();
  }
  LRESULT Move(int pos) {
    const int old = pos_;
    pos_ = std::clamp(pos, std::min(low_, high_), std::max(low_, high_));
    Sync();
    return old;
  }
  void Sync() {
    if (!bar_) return;
    // The range goes first, since QProgressBar ignores a value outside its current range.
    bar_->setRange(low_, high_);
    bar_->setValue(pos_);
    InvalidateRect(Hwnd(), nullptr, FALSE);
  }
  void Draw(HDC dc) {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    if (!bar_ || !dc || client.right <= 0 || client.bottom <= 0) return;
    bar_->resize(client.right, client.bottom);
    // Format_RGB32 takes four bytes a pixel, so the rows carry no padding between them.
    QImage image(client.right, client.bottom, QImage::Format_RGB32);
    bar_->render(&image);
    const BITMAPINFO info = TopDownRgb32Info(client.right, client.bottom);
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(client.right), static_cast<DWORD>(client.bottom), 0, 0, 0,
                      static_cast<UINT>(client.bottom), image.constBits(), &info, DIB_RGB_COLORS);
  }

  int low_ = 0;
  int high_ = 100;
  int pos_ = 0;
  int step_ = 10;
  QProgressBar* bar_ = nullptr;
};

}  // namespace

void RegisterProgressClass() {
  // A class background given as a system colour is its index plus one, by Win32 convention.
  RegisterControlClass(PROGRESS_CLASSW, &MakeControl<ProgressControl>, 0,
                       reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
}

}  // namespace pl
