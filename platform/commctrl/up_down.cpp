#include "platform/commctrl/up_down.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_text.h"

namespace pl {

namespace {

class UpDownControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  void Created() override {
    if (Style() & UDS_AUTOBUDDY) buddy_ = ::GetWindow(Hwnd(), GW_HWNDPREV);
    QWidget* host = Host();
    if (!host) return;
    auto* arrows = new QWidget(host);
    auto* layout = new QVBoxLayout(arrows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int delta : {1, -1}) {
      auto* button = new QToolButton(arrows);
      button->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      QObject::connect(button, &QToolButton::clicked, [this, delta] { Step(delta); });
      layout->addWidget(button);
    }
    Embed(arrows);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case UDM_SETRANGE: SetRange(static_cast<short>(HIWORD(lParam)), static_cast<short>(LOWORD(lParam))); return 0;
      case UDM_SETRANGE32: SetRange(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
      case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(high_), static_cast<WORD>(low_));
      case UDM_GETRANGE32:
        if (auto* low = reinterpret_cast<int*>(wParam)) *low = low_;
        if (auto* high = reinterpret_cast<int*>(lParam)) *high = high_;
        return 0;
      case UDM_SETPOS: return MAKELONG(static_cast<WORD>(Move(static_cast<short>(LOWORD(lParam)))), 0);
      case UDM_SETPOS32: return Move(static_cast<int>(lParam));
      case UDM_GETPOS: return MAKELONG(static_cast<WORD>(Position()), 0);
      case UDM_GETPOS32: return Position();
      case UDM_SETBUDDY: {
        const HWND old = buddy_;
        buddy_ = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
      }
      case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy_);
      default: return CommonControl::Handle(message, wParam, lParam);
    }
  }

 private:
  int Lowest() const { return std::min(low_, high_); }
  int Highest() const { return std::max(low_, high_); }
  void SetRange(int low, int high) {
    low_ = low;
    high_ = high;
    pos_ = std::clamp(pos_, Lowest(), Highest());
  }
  // The buddy's number when it shows one, so typed values count.
  int Position() {
    if ((Style() & UDS_SETBUDDYINT) && buddy_) {
      WCHAR text[32] = {};
      ::GetWindowTextW(buddy_, text, 32);
      const std::string digits = ToUtf8(text);
      char* end = nullptr;
      const long typed = std::strtol(digits.c_str(), &end, 10);
      if (!digits.empty() && end && *end == '\0') pos_ = std::clamp(static_cast<int>(typed), Lowest(), Highest());
    }
    return pos_;
  }
  int Move(int pos) {
    const int old = pos_;
    pos_ = std::clamp(pos, Lowest(), Highest());
    ShowInBuddy();
    return old;
  }
  void ShowInBuddy() {
    if ((Style() & UDS_SETBUDDYINT) && buddy_) ::SetWindowTextW(buddy_, FromUtf8(std::to_string(pos_)).c_str());
  }
  // An arrow: the upper one moves toward the range's second bound.
  void Step(int arrow) {
    const int delta = high_ >= low_ ? arrow : -arrow;
    NMUPDOWN change{};
    change.iPos = Position();
    change.iDelta = delta;
    if (Notify(change.hdr, UDN_DELTAPOS)) return;
    int next = pos_ + change.iDelta;
    if (next > Highest()) next = (Style() & UDS_WRAP) ? Lowest() : Highest();
    if (next < Lowest()) next = (Style() & UDS_WRAP) ? Highest() : Lowest();
    Move(next);
    ::SendMessageW(NotifyWindow(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos_), reinterpret_cast<LPARAM>(Hwnd()));
  }

  int low_ = 100;  // the control's own default range runs downward
  int high_ = 0;
  int pos_ = 0;
  HWND buddy_ = nullptr;
};

}  // namespace

void RegisterUpDownClass() { RegisterControlClass(UPDOWN_CLASSW, &MakeControl<UpDownControl>); }

}  // namespace pl
