/*
 * Puts a status bar behind the window messages programs send it and draws it through a Qt widget.
 * Handle turns the SB_ messages into changes of the parts or the simple text, then asks for a
 * repaint; Paint reads that state back and takes its geometry from PartRect, which SB_GETRECT
 * answers from too, so what is drawn and what is reported agree. Created and WM_SIZE lead to
 * AlignToParent, which keeps the bar at an edge of its parent. Messages work without a widget as
 * well; only the drawing is then left out.
 */
#include "platform/commctrl/status_bar_control.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/win/windows/window_pos.h"

namespace pl {

namespace {

constexpr int kBorder = 2;  // around the text inside a part, and between parts

class StatusBarControl;

// Has no state of its own: each paint goes back to the control through owner_, a plain pointer
// that must outlive the widget's last paint.
class StatusWidget : public QWidget {
 public:
  StatusWidget(StatusBarControl* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  StatusBarControl* owner_;
};

class StatusBarControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  void Created() override;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(QPainter& painter, QWidget* widget);

 private:
  // A right edge of -1 runs to the client's right edge, so a default part fills the rest of the
  // bar. The high byte of SB_SETTEXTW's low word lands in flags, and SBT_OWNERDRAW there decides
  // whether text or value counts.
  struct Part {
    int right = -1;
    std::u16string text;
    UINT flags = 0;
    LPARAM value = 0;  // an owner-drawn part's value
    std::u16string tip;
    HICON icon = nullptr;
  };
  int Height() const;
  QRect PartRect(int index) const;
  void AlignToParent();
  void Redraw() {
    if (widget_) widget_->update();
  }
  // Does no range check, so callers ask Valid first. Index 255 (SB_SIMPLEID) names the simple text
  // however many parts there are.
  Part& Slot(int index) { return index == SB_SIMPLEID ? simple_ : parts_[static_cast<size_t>(index)]; }
  bool Valid(int index) const {
    return index == SB_SIMPLEID || (index >= 0 && index < static_cast<int>(parts_.size()));
  }

  // Never empty: it starts with one part, and SB_SETPARTS refuses a count of 0.
  std::vector<Part> parts_{Part{}};
  Part simple_;
  bool simpleMode_ = false;
  int minHeight_ = 0;
  // True while AlignToParent moves the window, so that the WM_SIZE from the move does not start
  // another move.
  bool aligning_ = false;
  StatusWidget* widget_ = nullptr;
};

void StatusWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  owner_->Paint(painter, this);
}

void StatusBarControl::Created() {
  QWidget* host = Host();
  if (host) {
    widget_ = new StatusWidget(this, host);
    Embed(widget_);
  }
  AlignToParent();
}

// Without a widget the text height counts as 16, giving 16 + 4 + 2 = 22; a larger SB_SETMINHEIGHT
// value wins over the computed height.
int StatusBarControl::Height() const {
  const int text = widget_ ? widget_->fontMetrics().height() : 16;
  return std::max(minHeight_, text + 2 * kBorder + 2);
}

// In client coordinates. With edges 100, 200, -1 and a client 300 wide, the parts cover 0 to 100,
// 102 to 200 and 202 to 300: each part after the first starts kBorder past its neighbour's edge.
// In simple mode the answer is the whole bar for any index.
QRect StatusBarControl::PartRect(int index) const {
  RECT client{};
  GetClientRect(Hwnd(), &client);
  if (simpleMode_ || index == SB_SIMPLEID) return QRect(0, kBorder, client.right, client.bottom - kBorder);
  const int left = index == 0 ? 0 : std::max(0, parts_[static_cast<size_t>(index - 1)].right) + kBorder;
  int right = parts_[static_cast<size_t>(index)].right;
  // An edge past the client is cut to it, and the width below is held at 0 for a part that would
  // start beyond its own right edge.
  if (right < 0 || right > client.right) right = client.right;
  return QRect(left, kBorder, std::max(0, right - left), std::max(0, static_cast<int>(client.bottom) - kBorder));
}

void StatusBarControl::AlignToParent() {
  // Without CCS_NOPARENTALIGN the bar keeps to the bottom (or top) of its
  // parent at its own height, whenever it is sized.
  const DWORD style = Style();
  if (aligning_ || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE))) return;
  const HWND parent = GetParent(Hwnd());
  if (!parent) return;
  RECT client{};
  GetClientRect(parent, &client);
  const int height = Height();
  // MoveWindow can send WM_SIZE before it returns, and Handle answers that with AlignToParent
  // again; the flag ends the round there.
  aligning_ = true;
  // CCS_BOTTOM contains the CCS_TOP bit, so both bits are compared together; testing CCS_TOP alone
  // would send bottom bars to the top. A style with neither bit goes to the bottom.
  const bool top = (style & CCS_BOTTOM) == CCS_TOP;
  MoveWindow(Hwnd(), 0, top ? 0 : client.bottom - height, client.right, height, TRUE);
  aligning_ = false;
}

// Draws the background, then each part's frame and content, and the size grip last so that it lies
// over the last part.
void StatusBarControl::Paint(QPainter& painter, QWidget* widget) {
  painter.fillRect(widget->rect(), widget->palette().window());
  const int count = simpleMode_ ? 1 : static_cast<int>(parts_.size());
  for (int i = 0; i < count; ++i) {
    const Part& part = simpleMode_ ? simple_ : parts_[static_cast<size_t>(i)];
    const QRect rect = PartRect(simpleMode_ ? SB_SIMPLEID : i);
    if (!(part.flags & SBT_NOBORDERS)) {
      QStyleOption option;
      option.initFrom(widget);
      option.rect = rect;
      if (part.flags & SBT_POPOUT) option.state |= QStyle::State_Raised;
      widget->style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &option, &painter, widget);
    }
    const QRect inside = rect.adjusted(kBorder, 1, -kBorder, -1);
    // The parent draws with GDI into an off-screen surface, which is then copied into the part.
    // SendMessageW returns only after the parent has handled the message, so the surface and the
    // structure on the stack live long enough. Without a parent the bare surface is shown.
    if (part.flags & SBT_OWNERDRAW) {
      DrawSurface surface(inside, widget->palette().color(QPalette::Window));
      DRAWITEMSTRUCT draw{};
      draw.CtlID = static_cast<UINT>(ControlId());
      draw.itemID = static_cast<UINT>(simpleMode_ ? SB_SIMPLEID : i);
      draw.itemAction = ODA_DRAWENTIRE;
      draw.hwndItem = Hwnd();
      draw.hDC = surface.Dc();
      draw.rcItem = ToRect(inside);
      draw.itemData = static_cast<ULONG_PTR>(part.value);
      if (const HWND parent = GetParent(Hwnd()))
        SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
      painter.drawImage(inside.topLeft(), surface.Image());
      continue;
    }
    // Text after one tab is centred, after two right-aligned.
    QString text = QString::fromStdU16String(part.text);
    int align = Qt::AlignLeft;
    // Two tabs are tested first, since such a text also starts with one tab and would otherwise be
    // centred with a tab left in it.
    if (text.startsWith(QLatin1String("\t\t"))) {
      align = Qt::AlignRight;
      text = text.mid(2);
    } else if (text.startsWith(QLatin1Char('\t'))) {
      align = Qt::AlignHCenter;
      text = text.mid(1);
    }
    painter.setPen(widget->palette().color(QPalette::WindowText));
    painter.drawText(inside, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  if ((Style() & SBARS_SIZEGRIP) && !simpleMode_) {
    QStyleOption option;
    option.initFrom(widget);
    // A square in the lower right corner: a widget 300 wide and 22 high gets a grip of 20 at x
    // 280, y 2.
    const int size = widget->height() - kBorder;
    option.rect = QRect(widget->width() - size, kBorder, size, size);
    widget->style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, widget);
  }
}

LRESULT StatusBarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SB_SETPARTS: {
      const auto* edges = reinterpret_cast<const int*>(lParam);
      if (!edges || wParam == 0 || wParam > 256) return FALSE;
      // Parts that remain keep their text, flags and value and only get a new edge; added ones
      // start empty, and those past the new count are dropped.
      parts_.resize(wParam);
      for (size_t i = 0; i < wParam; ++i) parts_[i].right = edges[i];
      Redraw();
      return TRUE;
    }
    case SB_GETPARTS: {
      if (auto* edges = reinterpret_cast<int*>(lParam)) {
        // Copies no more edges than the caller has room for, yet the answer is the full count, so
        // a call without a buffer can ask for the count first.
        for (size_t i = 0; i < std::min<size_t>(wParam, parts_.size()); ++i) edges[i] = parts_[i].right;
      }
      return static_cast<LRESULT>(parts_.size());
    }
    case SB_GETBORDERS: {
      if (auto* borders = reinterpret_cast<int*>(lParam)) {
        // These match PartRect: nothing left of the first part, kBorder above the parts and
        // kBorder between them.
        borders[0] = 0;
        borders[1] = kBorder;
        borders[2] = kBorder;
      }
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      // Takes effect through AlignToParent, so a bar with CCS_NOPARENTALIGN or CCS_NORESIZE keeps
      // its present size.
      minHeight_ = static_cast<int>(wParam);
      AlignToParent();
      return 0;
    case SB_SIMPLE:
      simpleMode_ = wParam != 0;
      Redraw();
      return 0;
    case SB_ISSIMPLE: return simpleMode_;
    case SB_GETRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      const int index = static_cast<int>(wParam);
      if (!rect || !Valid(index)) return FALSE;
      *rect = ToRect(PartRect(index));
      return TRUE;
    }
    case SB_SETTEXTW: {
      const int index = LOBYTE(wParam);
      if (!Valid(index)) return FALSE;
      Part& part = Slot(index);
      // The low byte is the part and the next one its drawing flags: 0x1002 makes part 2
      // owner-drawn.
      part.flags = static_cast<UINT>(wParam) & 0xFF00;
      // For an owner-drawn part lParam is the program's own value and need not be a pointer, so it
      // must not be read as text.
      if (part.flags & SBT_OWNERDRAW) {
        part.value = lParam;
        part.text.clear();
      } else {
        part.text = TextOf(reinterpret_cast<LPCWSTR>(lParam));
      }
      Redraw();
      return TRUE;
    }
    case SB_GETTEXTW:
    case SB_GETTEXTLENGTHW: {
      const int index = static_cast<int>(wParam);
      if (!Valid(index)) return 0;
      const Part& part = Slot(index);
      // An owner-drawn part answers with its value in place of length and flags, and the buffer
      // stays untouched.
      if (part.flags & SBT_OWNERDRAW) return part.value;
      if (message == SB_GETTEXTW && lParam) {
        // The message carries no buffer size: the caller's buffer must hold the text and its
        // closing zero, and SB_GETTEXTLENGTHW tells the length beforehand.
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        std::copy(part.text.begin(), part.text.end(), out);
        out[part.text.size()] = 0;
      }
      // Length in the low word, flags in the high one: five characters with SBT_POPOUT give
      // 0x02000005.
      return MAKELRESULT(part.text.size(), part.flags);
    }
    case SB_SETTIPTEXTW: {
      const int index = static_cast<int>(wParam);
      if (Valid(index)) Slot(index).tip = TextOf(reinterpret_cast<LPCWSTR>(lParam));
      return 0;
    }
    case SB_GETTIPTEXTW: {
      // Here the low word is the part and the high word the size of the caller's buffer.
      const int index = LOWORD(wParam);
      if (Valid(index)) CopyText(Slot(index).tip, reinterpret_cast<LPWSTR>(lParam), HIWORD(wParam));
      return 0;
    }
    case SB_SETICON: {
      const int index = static_cast<int>(wParam);
      if (!Valid(index)) return FALSE;
      Slot(index).icon = reinterpret_cast<HICON>(lParam);
      Redraw();
      return TRUE;
    }
    case WM_SIZE:
      // The size in lParam is not used for this; AlignToParent measures the parent itself.
      AlignToParent();
      Redraw();
      return CommonControl::Handle(message, wParam, lParam);
    default: return CommonControl::Handle(message, wParam, lParam);
  }
}

}  // namespace

void RegisterStatusBarClass() { RegisterControlClass(STATUSCLASSNAMEW, &MakeControl<StatusBarControl>); }

}  // namespace pl
