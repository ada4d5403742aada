// The item delegate of the list and tree views: it asks the owner before a
// label is edited and again with the new text (the owner may refuse it, and
// the old text stays), and lets a row be drawn by the owner (custom draw).
// Internal to the controls.
#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <string>

namespace pl {

class ItemDelegate : public QStyledItemDelegate {
 public:
  explicit ItemDelegate(QObject* parent);

  // False: no editor is opened.
  std::function<bool(const QModelIndex&)> beginEdit;
  // The new text, or none when the edit was cancelled; true when the owner
  // takes the text.
  std::function<bool(const QModelIndex&, const std::optional<std::u16string>&)> endEdit;
  // Called for every cell before the default painting; true when the cell is
  // done (the owner drew its row). May change the option's colours.
  std::function<bool(QPainter*, QStyleOptionViewItem&, const QModelIndex&)> customPaint;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The label shows once, when the edit starts; later changes of the item
  // do not overwrite what is being typed.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The editor open now, or null.
  QWidget* Editor() const { return editor_; }

 private:
  mutable QPersistentModelIndex editing_;
  mutable QWidget* editor_ = nullptr;
  mutable bool answered_ = false;
  mutable bool filled_ = false;
};

}  // namespace pl
