// The Qt views of a list view: one for report mode, one for the icon and
// list modes, both over the control's model, handing their input and
// painting to the control. Internal to the list view.
#pragma once

#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QTreeView>

namespace pl {

class ListViewControl;

// What both views do with the mouse and keys.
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

template <typename Base>
class ListViewWidget : public Base {
 public:
  ListViewWidget(ListViewControl* owner, QWidget* parent) : Base(parent), owner_(owner) { Base::setDragEnabled(false); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    input_.Press(owner_, this, event);
    Base::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    Base::mouseReleaseEvent(event);
    input_.Release(owner_, this, event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    input_.Move(owner_, this, event);
    Base::mouseMoveEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    Base::mouseDoubleClickEvent(event);
    input_.DoubleClick(owner_, this, event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    input_.Key(owner_, event);
    Base::keyPressEvent(event);
  }

  ListViewControl* owner_;
  ListViewInput input_;
};

class ListReportView : public ListViewWidget<QTreeView> {
 public:
  using ListViewWidget::ListViewWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class ListIconView : public ListViewWidget<QListView> {
 public:
  using ListViewWidget::ListViewWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace pl
