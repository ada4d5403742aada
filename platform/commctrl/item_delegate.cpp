#include "platform/commctrl/item_delegate.h"

#include <QLineEdit>
#include <QPainter>

namespace pl {

ItemDelegate::ItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {
  // A cancelled edit never reaches setModelData; the owner hears of it here.
  connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor, EndEditHint) {
    if (editor != editor_) return;
    const QPersistentModelIndex index = editing_;
    const bool answered = answered_;
    editor_ = nullptr;
    editing_ = QPersistentModelIndex();
    if (!answered && endEdit && index.isValid()) endEdit(index, std::nullopt);
  });
}

QWidget* ItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  if (beginEdit && !beginEdit(index)) return nullptr;
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  editing_ = index;
  editor_ = editor;
  answered_ = false;
  filled_ = false;
  return editor;
}

void ItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (editor == editor_ && filled_) return;
  QStyledItemDelegate::setEditorData(editor, index);
  if (editor == editor_) filled_ = true;
}

void ItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // A closed editor may still commit as it loses the focus; the owner has
  // had its answer.
  if (editor != editor_ || answered_) return;
  answered_ = true;
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line) return;
  const std::u16string text = line->text().toStdU16String();
  if (endEdit && !endEdit(index, text)) return;
  model->setData(index, QString::fromStdU16String(text), Qt::EditRole);
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem adjusted(option);
  if (customPaint && customPaint(painter, adjusted, index)) return;
  // The model's own background would replace a colour the owner chose.
  if (adjusted.backgroundBrush.style() != Qt::NoBrush) painter->fillRect(option.rect, adjusted.backgroundBrush);
  QStyledItemDelegate::paint(painter, adjusted, index);
}

}  // namespace pl
