// "ScrollBar" on a QScrollBar. As the system's, the bar does not move by
// itself: each action of the user goes to the owner as WM_HSCROLL or
// WM_VSCROLL (with the bar's handle) and the bar shows the position the
// owner then sets (SBM_SETPOS, SetScrollInfo with SB_CTL).
#include <QScrollBar>

#include "platform/dlg/control_host.h"
#include "platform/dlg/control_kinds.h"
#include "platform/win/paint/scroll_bar.h"

namespace pl {
namespace {

// Keeps the owner's range, page and position in its own fields, apart from the QScrollBar's value.
// Message() changes the fields and Show() copies them to the widget, while Action() only reports
// what the user did. Show() after a report puts the slider wherever pos_ stands by then, moved or
// not.
class ScrollBarControl : public Control {
 public:
  using Control::Control;

 protected:
  QWidget* MakeWidget(QWidget* parent, const CREATESTRUCTW& create) override {
    auto* bar = new QScrollBar((create.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    bar->setInvertedControls(false);  // Right and Down go forward, as the system's
    bar->setRange(0, 100);
    bar->setPageStep(10);
    bar->setFocusPolicy((create.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) { Action(action); });
    // A drag ends here and not in Action(): the last place goes out first, then the end of
    // scrolling, and Show() takes the thumb back if the owner set nothing.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [this] {
      if (Quiet()) return;
      Send(SB_THUMBPOSITION, Bar()->sliderPosition());
      Send(SB_ENDSCROLL, 0);
      Show();
    });
    return bar;
  }

  QScrollBar* Bar() const { return qobject_cast<QScrollBar*>(Widget()); }

  void Send(UINT code, int position) {
    const HWND owner = Owner();
    if (!owner) return;
    const UINT message = Bar()->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    // Only the low 16 bits of the position fit: 70000 arrives as 4464. While dragging, the owner
    // can get the full number with SIF_TRACKPOS.
    SendMessageW(owner, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(Handle()));
  }

  // The toolkit has already moved the slider for the action; the owner
  // decides where it goes.
  void Action(int action) {
    if (Quiet()) return;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: Send(SB_LINEDOWN, 0); break;
      case QAbstractSlider::SliderSingleStepSub: Send(SB_LINEUP, 0); break;
      case QAbstractSlider::SliderPageStepAdd: Send(SB_PAGEDOWN, 0); break;
      case QAbstractSlider::SliderPageStepSub: Send(SB_PAGEUP, 0); break;
      case QAbstractSlider::SliderToMinimum: Send(SB_TOP, 0); break;
      case QAbstractSlider::SliderToMaximum: Send(SB_BOTTOM, 0); break;
      case QAbstractSlider::SliderMove:
        // Stored before the message goes out, so that the owner can already ask for it while
        // handling SB_THUMBTRACK.
        trackPos_ = Bar()->sliderPosition();
        Send(SB_THUMBTRACK, trackPos_);
        return;  // the thumb follows the mouse while dragged
      default: return;
    }
    Send(SB_ENDSCROLL, 0);
    Show();
  }

  void Show() {
    // setSliderPosition() itself triggers SliderMove; without the quiet scope the owner's own
    // change would come back to it as SB_THUMBTRACK.
    QuietScope quiet(*this);
    QScrollBar* bar = Bar();
    const int page = static_cast<int>(page_);
    // The last position leaves a full page in view: 0 to 99 with a page of 10 stops at 90. A page
    // of 0 or 1 reaches max_, and a range turned round shrinks to min_.
    bar->setRange(min_, std::max(min_, max_ - std::max(page - 1, 0)));
    bar->setPageStep(std::max(page, 1));
    bar->setSliderPosition(pos_);
    bar->setValue(pos_);
  }

  int Clamp(int pos) const {
    // The same top as in Show(); if the two differed, pos_ could hold a place the widget cannot
    // show.
    const int top = std::max(min_, max_ - std::max(static_cast<int>(page_) - 1, 0));
    return std::min(std::max(pos, min_), top);
  }

  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case SBM_SETPOS: {
        // The answer is the old position, so it is read before the new one goes in.
        result = pos_;
        pos_ = Clamp(static_cast<int>(wParam));
        Show();
        return true;
      }
      case SBM_GETPOS: result = pos_; return true;
      case SBM_SETRANGE:
      case SBM_SETRANGEREDRAW:
        result = pos_;
        min_ = static_cast<int>(wParam);
        max_ = static_cast<int>(lParam);
        pos_ = Clamp(pos_);
        Show();
        return true;
      case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int*>(wParam) = min_;
        if (lParam) *reinterpret_cast<int*>(lParam) = max_;
        result = 0;
        return true;
      case SBM_ENABLE_ARROWS:
        Bar()->setEnabled(wParam != ESB_DISABLE_BOTH);
        result = TRUE;
        return true;
      case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (info->fMask & SIF_RANGE) {
          min_ = info->nMin;
          max_ = info->nMax;
        }
        if (info->fMask & SIF_PAGE) page_ = info->nPage;
        if (info->fMask & SIF_POS) pos_ = info->nPos;
        // Clamped once all masked fields are in, because the top depends on both range and page.
        pos_ = Clamp(pos_);
        Show();
        result = pos_;
        return true;
      }
      case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (info->fMask & SIF_RANGE) {
          info->nMin = min_;
          info->nMax = max_;
        }
        if (info->fMask & SIF_PAGE) info->nPage = page_;
        if (info->fMask & SIF_POS) info->nPos = pos_;
        if (info->fMask & SIF_TRACKPOS) info->nTrackPos = trackPos_;
        result = TRUE;
        return true;
      }
      default: return false;
    }
  }

  UINT ColorMessage() const override { return WM_CTLCOLORSCROLLBAR; }
  bool FillsBackground() const override { return false; }

 private:
  int min_ = 0;
  int max_ = 100;
  UINT page_ = 0;
  int pos_ = 0;
  int trackPos_ = 0;
};

}  // namespace

WNDPROC ScrollBarProcedure() { return &Control::Procedure<ScrollBarControl>; }

}  // namespace pl
