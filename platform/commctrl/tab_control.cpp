/*
 * Keeps a list of tabs for the window messages and mirrors it in a Qt tab bar that sits on a frame
 * drawing the pane. Handle changes the list first and then the bar at the same index, so both hold
 * the same tabs in the same order. A change of tab made in the bar comes back through its
 * currentChanged signal, which asks the owner and then tells it; changes made by messages are kept
 * silent with syncing_. The bar is placed again after changes that may alter its height and before
 * tab places are reported.
 */
#include "platform/commctrl/tab_control.h"

#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/gdi/toolkit_font.h"
#include "platform/win/input/window_input.h"

namespace pl {

namespace {

// The control's face: the style's tab pane under (or over) a bar as wide
// as the window and as high as its tabs and font need (clipped where the
// window is lower), placed again whenever the window or the tabs change.
class TabFrame : public QWidget {
 public:
  // The bar is a child of the frame, so Qt deletes it with the frame. Its own base line is off
  // because paintEvent draws the pane's edge.
  TabFrame(QWidget* parent, bool bottom) : QWidget(parent), bar_(new QTabBar(this)), bottom_(bottom) {
    setAutoFillBackground(true);
    bar_->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    bar_->setExpanding(false);
    bar_->setDrawBase(false);
  }
  QTabBar* Bar() const { return bar_; }
  void PlaceBar() {
    const int height = bar_->sizeHint().height();
    // With bottom tabs, a frame 200 high and a bar of 24 put the bar at y 176. In a window lower
    // than the bar that y is negative and the bar's upper part is cut off.
    const QRect place(0, bottom_ ? this->height() - height : 0, width(), height);
    // Hit tests ask for the tabs' places too: only a move repaints.
    if (bar_->geometry() == place) return;
    bar_->setGeometry(place);
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { PlaceBar(); }
  void showEvent(QShowEvent*) override { PlaceBar(); }
  // The pane gets what the bar leaves free. The style also needs the selected tab's place in frame
  // coordinates, hence the shift by the bar's position, as tabRect counts from the bar's own
  // corner.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.shape = bar_->shape();
    option.tabBarSize = bar_->size();
    option.tabBarRect = bar_->geometry();
    option.selectedTabRect = bar_->tabRect(bar_->currentIndex()).translated(bar_->pos());
    option.rect = bottom_ ? rect().adjusted(0, 0, 0, -bar_->height()) : rect().adjusted(0, bar_->height(), 0, 0);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
  }

 private:
  QTabBar* bar_;
  bool bottom_;
};

// tabs_ and bar_ must stay in step index by index. Without a host window bar_ stays null, and the
// list and the selection still work alone.
class TabControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  void Created() override;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetFont(HFONT font) override;

 private:
  // An image of -1 means no picture. lParam and state are only stored and handed back; nothing is
  // drawn from them.
  struct Tab {
    std::u16string text;
    int image = -1;
    LPARAM lParam = 0;
    DWORD state = 0;
  };
  int Count() const { return static_cast<int>(tabs_.size()); }
  void Show(int index);
  QRect TabRect(int index) const;
  // The 20 stands in when there is no bar to measure, so TCM_ADJUSTRECT still gives a usable area.
  int BarHeight() const { return bar_ ? bar_->sizeHint().height() : 20; }
  void PlaceBar() const {
    // The cast holds because TabFrame's constructor makes itself the bar's parent.
    if (bar_) static_cast<TabFrame*>(bar_->parentWidget())->PlaceBar();
  }

  std::vector<Tab> tabs_;
  // -1 while there are no tabs; the first one inserted becomes current.
  int current_ = -1;
  HIMAGELIST images_ = nullptr;
  QTabBar* bar_ = nullptr;
  // Set around each change the control itself makes to the bar, so that the currentChanged handler
  // does not report it to the owner as the user's.
  bool syncing_ = false;
};

void TabControl::SetFont(HFONT font) {
  CommonControl::SetFont(font);
  if (!bar_) return;
  bar_->setFont(ToolkitFont(font));
  // A new font can change the height the bar asks for.
  PlaceBar();
}

void TabControl::Created() {
  QWidget* host = Host();
  if (!host) return;
  // The side is read once, here; a later change of TCS_BOTTOM does not move the bar.
  auto* frame = new TabFrame(host, (Style() & TCS_BOTTOM) != 0);
  bar_ = frame->Bar();
  // By now the bar already shows the new tab, but current_ is still the old one, so an owner
  // asking TCM_GETCURSEL during TCN_SELCHANGING gets the old tab and during TCN_SELCHANGE the new
  // one.
  QObject::connect(bar_, &QTabBar::currentChanged, bar_, [this](int index) {
    if (syncing_) return;
    NMHDR head{};
    // A non-zero answer refuses the change: the bar goes back to current_ under syncing_, as the
    // step back would otherwise notify the owner again.
    if (Notify(head, TCN_SELCHANGING) != 0) {
      syncing_ = true;
      bar_->setCurrentIndex(current_);
      syncing_ = false;
      return;
    }
    current_ = index;
    NMHDR done{};
    Notify(done, TCN_SELCHANGE);
  });
  Embed(frame);
}

void TabControl::Show(int index) {
  if (!bar_) return;
  syncing_ = true;
  bar_->setCurrentIndex(index);
  syncing_ = false;
  PlaceBar();
}

// In window coordinates. The rectangle is null without a bar or for an index out of range, which
// callers use as their failure test. The bar is placed first so that the answer fits the present
// size.
QRect TabControl::TabRect(int index) const {
  if (!bar_ || index < 0 || index >= Count()) return {};
  PlaceBar();
  return bar_->tabRect(index).translated(bar_->pos());
}

LRESULT TabControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_GETITEMCOUNT: return Count();
    case TCM_INSERTITEMW: {
      const auto* in = reinterpret_cast<const TCITEMW*>(lParam);
      if (!in) return -1;
      Tab tab;
      if (in->mask & TCIF_TEXT) tab.text = TextOf(in->pszText);
      if (in->mask & TCIF_IMAGE) tab.image = in->iImage;
      if (in->mask & TCIF_PARAM) tab.lParam = in->lParam;
      // An index past the end appends and a negative one goes to the front: with three tabs, 10
      // becomes 3.
      const int index = std::clamp(static_cast<int>(wParam), 0, Count());
      tabs_.insert(tabs_.begin() + index, tab);
      if (bar_) {
        // Qt selects the first tab of an empty bar by itself and signals it; that must not reach
        // the owner.
        syncing_ = true;
        bar_->insertTab(index, QString::fromStdU16String(tab.text));
        if (images_ && tab.image >= 0) bar_->setTabIcon(index, QIcon(ImageListPixmap(images_, tab.image)));
        syncing_ = false;
      }
      // Keeps the same tab selected when one goes in at or before it: with A and B and B current
      // (1), inserting at 0 makes current_ 2, where B now is.
      if (current_ < 0)
        current_ = 0;
      else if (index <= current_)
        ++current_;
      Show(current_);
      return index;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      const int index = static_cast<int>(wParam);
      if (!item || index < 0 || index >= Count()) return FALSE;
      Tab& tab = tabs_[static_cast<size_t>(index)];
      if (message == TCM_GETITEMW) {
        if (item->mask & TCIF_TEXT) CopyText(tab.text, item->pszText, item->cchTextMax);
        if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
        if (item->mask & TCIF_PARAM) item->lParam = tab.lParam;
        if (item->mask & TCIF_STATE) item->dwState = tab.state & item->dwStateMask;
        return TRUE;
      }
      if (item->mask & TCIF_TEXT) tab.text = TextOf(item->pszText);
      if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
      if (item->mask & TCIF_PARAM) tab.lParam = item->lParam;
      // Only the bits in dwStateMask change: state 5, mask 3 and new bits 2 give 4 | 2 = 6.
      if (item->mask & TCIF_STATE) tab.state = (tab.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
      if (bar_) {
        bar_->setTabText(index, QString::fromStdU16String(tab.text));
        // An empty icon is set on purpose when there is no picture, so that an earlier one goes
        // away.
        bar_->setTabIcon(index, images_ && tab.image >= 0 ? QIcon(ImageListPixmap(images_, tab.image)) : QIcon());
        PlaceBar();
      }
      return TRUE;
    }
    case TCM_DELETEITEM: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count()) return FALSE;
      tabs_.erase(tabs_.begin() + index);
      if (bar_) {
        syncing_ = true;
        bar_->removeTab(index);
        syncing_ = false;
      }
      // Count() is already the smaller number here. Of three tabs with 2 current, deleting 0 or 2
      // leaves 1 current; with 1 current, deleting 1 keeps the index, which is now the next tab.
      // Deleting the only tab gives -1.
      if (index < current_ || current_ >= Count()) --current_;
      if (index == current_ + 1 && index == Count()) current_ = Count() - 1;
      Show(current_);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      tabs_.clear();
      current_ = -1;
      if (bar_) {
        // Removing tabs one by one makes Qt select others in between, and none of these steps may
        // notify the owner.
        syncing_ = true;
        while (bar_->count()) bar_->removeTab(0);
        syncing_ = false;
        PlaceBar();
      }
      return TRUE;
    case TCM_GETCURSEL:
    // Focus and selection are one and the same here.
    case TCM_GETCURFOCUS: return current_;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      // The program's own change tells the owner nothing; answers the old tab.
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count()) return -1;
      const int old = current_;
      current_ = index;
      Show(index);
      return old;
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = images_;
      // The list stays the program's: it is never destroyed here, and the previous one is handed
      // back.
      images_ = reinterpret_cast<HIMAGELIST>(lParam);
      for (int i = 0; bar_ && i < Count(); ++i) {
        const int image = tabs_[static_cast<size_t>(i)].image;
        bar_->setTabIcon(i, images_ && image >= 0 ? QIcon(ImageListPixmap(images_, image)) : QIcon());
      }
      // Pictures can make the bar higher or lower.
      PlaceBar();
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      const QRect r = TabRect(static_cast<int>(wParam));
      if (!rect || r.isNull()) return FALSE;
      *rect = ToRect(r);
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->flags = TCHT_NOWHERE;
      for (int i = 0; i < Count(); ++i) {
        // A hit anywhere on the tab counts as on its label, over the picture too.
        if (TabRect(i).contains(info->pt.x, info->pt.y)) {
          info->flags = TCHT_ONITEMLABEL;
          return i;
        }
      }
      return -1;
    }
    case TCM_ADJUSTRECT: {
      // TRUE: a display rectangle grows to the window; FALSE: the window
      // shrinks to the display area below (or above) the tabs.
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return 0;
      // With a bar of 24 and tabs on top, FALSE turns a window of 0, 0, 300, 200 into a display
      // area of 2, 26, 298, 198, and TRUE turns that back.
      const int bar = BarHeight();
      const bool bottom = (Style() & TCS_BOTTOM) != 0;
      const int edge = 2;
      if (wParam) {
        rect->left -= edge;
        rect->right += edge;
        if (bottom) {
          rect->top -= edge;
          rect->bottom += bar + edge;
        } else {
          rect->top -= bar + edge;
          rect->bottom += edge;
        }
      } else {
        rect->left += edge;
        rect->right -= edge;
        if (bottom) {
          rect->top += edge;
          rect->bottom -= bar + edge;
        } else {
          rect->top += bar + edge;
          rect->bottom -= edge;
        }
      }
      return 0;
    }
    default: return CommonControl::Handle(message, wParam, lParam);
  }
}

}  // namespace

void RegisterTabControlClass() { RegisterControlClass(WC_TABCONTROLW, &MakeControl<TabControl>); }

}  // namespace pl
