// The Qt views of a list view: one for report mode, one for the icon and
// list modes, both over the control's model. Their mouse, wheel and key input
// goes to the list's window first, as a window's input does (the keys through
// the queue, so that PreTranslateMessage sees them); what the window passes
// on to default handling comes back to the view (Take*). Internal to the
// list view.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QTreeView>
#include <QWheelEvent>

namespace pl {

class ListViewControl;

// What both views do with the mouse and keys the window passed on.
class ListViewInput {
 public:
  bool Press(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event);
  void Release(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event);
  void Move(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event);
  void DoubleClick(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event);
  void Key(ListViewControl* owner, QKeyEvent* event);

 private:
  QPoint pressPoint_;
  Qt::MouseButton pressButton_ = Qt::NoButton;
  bool dragSent_ = false;
};

// The view's own input, to the list's window (list_view.cpp).
void RouteMouse(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event);
void RouteWheel(ListViewControl* owner, QAbstractItemView* view, QWheelEvent* event);
// Posted as key messages, or taken by the view while the window replays one.
void RouteKey(ListViewControl* owner, QAbstractItemView* view, QKeyEvent* event);

class ListViewBase {
 public:
  virtual ~ListViewBase() = default;
  virtual void TakeMouse(QMouseEvent* event) = 0;
  virtual void TakeWheel(QWheelEvent* event) = 0;
  virtual void TakeKey(QKeyEvent* event) = 0;
};

template <typename Base>
class ListViewWidget : public Base, public ListViewBase {
 public:
  ListViewWidget(ListViewControl* owner, QWidget* parent) : Base(parent), owner_(owner) {
    Base::setDragEnabled(false);
    // The program gives the list the focus (SetFocus, as a click's default
    // handling does), never the toolkit.
    Base::setFocusPolicy(Qt::NoFocus);
    Base::viewport()->setMouseTracking(true);  // moves without a button reach the window too
  }

  void TakeMouse(QMouseEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        input_.Press(owner_, this, event);
        Base::mousePressEvent(event);
        break;
      case QEvent::MouseButtonRelease:
        Base::mouseReleaseEvent(event);
        input_.Release(owner_, this, event);
        break;
      case QEvent::MouseButtonDblClick:
        Base::mouseDoubleClickEvent(event);
        input_.DoubleClick(owner_, this, event);
        break;
      default:
        input_.Move(owner_, this, event);
        Base::mouseMoveEvent(event);
        break;
    }
  }
  void TakeWheel(QWheelEvent* event) override { Base::wheelEvent(event); }
  void TakeKey(QKeyEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      input_.Key(owner_, event);
      Base::keyPressEvent(event);
    } else {
      Base::keyReleaseEvent(event);
    }
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { RouteMouse(owner_, this, event); }
  void mouseReleaseEvent(QMouseEvent* event) override { RouteMouse(owner_, this, event); }
  void mouseMoveEvent(QMouseEvent* event) override { RouteMouse(owner_, this, event); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { RouteMouse(owner_, this, event); }
  void wheelEvent(QWheelEvent* event) override { RouteWheel(owner_, this, event); }
  void keyPressEvent(QKeyEvent* event) override { RouteKey(owner_, this, event); }
  void keyReleaseEvent(QKeyEvent* event) override { RouteKey(owner_, this, event); }

  ListViewControl* owner_;
  ListViewInput input_;
};

class ListReportView : public ListViewWidget<QTreeView> {
 public:
  using ListViewWidget::ListViewWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The header's mouse input: told to the header's window too, a press the
  // window eats kept from the header with its release.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool headerPressEaten_ = false;
};

class ListIconView : public ListViewWidget<QListView> {
 public:
  using ListViewWidget::ListViewWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace pl
