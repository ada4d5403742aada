#include "platform/commctrl/progress_bar.h"

#include <QProgressBar>

#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"

namespace pl {

namespace {

class ProgressControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  void Created() override {
    QWidget* host = Host();
    if (!host) return;
    bar_ = new QProgressBar(host);
    bar_->setTextVisible(false);
    bar_->setOrientation((Style() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    Sync();
    Embed(bar_);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case PBM_SETRANGE: {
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
        return CLR_DEFAULT;
      }
      default: return CommonControl::Handle(message, wParam, lParam);
    }
  }

 private:
  void SetRange(int low, int high) {
    low_ = low;
    high_ = high;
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
    bar_->setRange(low_, high_);
    bar_->setValue(pos_);
  }

  int low_ = 0;
  int high_ = 100;
  int pos_ = 0;
  int step_ = 10;
  QProgressBar* bar_ = nullptr;
};

}  // namespace

void RegisterProgressClass() { RegisterControlClass(PROGRESS_CLASSW, &MakeControl<ProgressControl>); }

}  // namespace pl
