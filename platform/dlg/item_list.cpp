/*
 * Keeps list items as rows of a Qt item model, with the text as the item's text and the data and
 * height under user roles. Add picks a place and passes it to Insert, which makes the row; the
 * other calls check the index first and answer -1, zero or an empty text for a bad one. Find and
 * CopyOut read through the same accessors, so they follow the same layout.
 */
#include "platform/dlg/item_list.h"

#include <algorithm>

namespace pl {
namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kHeightRole = Qt::UserRole + 1;

QStandardItem* MakeItem(const std::u16string& text, ULONG_PTR data) {
  auto* item = new QStandardItem(QString::fromStdU16String(text));
  // Stored as qulonglong so that Data can read the full width back with toULongLong.
  item->setData(QVariant::fromValue<qulonglong>(data), kDataRole);
  item->setEditable(false);
  return item;
}

}  // namespace

int ItemList::Add(const std::u16string& text, ULONG_PTR data, bool sorted) {
  int index = Count();
  if (sorted) {
    const QString key = QString::fromStdU16String(text);
    for (int i = 0; i < Count(); ++i) {
      // Strictly greater puts an equal text behind those already there: adding "b" to a, B, c
      // gives index 2.
      if (QString::compare(model_->item(i)->text(), key, Qt::CaseInsensitive) > 0) {
        index = i;
        break;
      }
    }
  }
  return Insert(index, text, data);
}

int ItemList::Insert(int index, const std::u16string& text, ULONG_PTR data) {
  // A negative index appends, as does an index equal to the count.
  if (index < 0) index = Count();
  if (index > Count()) return -1;
  model_->insertRow(index, MakeItem(text, data));
  return index;
}

int ItemList::Delete(int index) {
  if (!Valid(index)) return -1;
  model_->removeRow(index);
  return Count();
}

std::u16string ItemList::Text(int index) const {
  return Valid(index) ? model_->item(index)->text().toStdU16String() : std::u16string();
}

ULONG_PTR ItemList::Data(int index) const {
  return Valid(index) ? static_cast<ULONG_PTR>(model_->item(index)->data(kDataRole).toULongLong()) : 0;
}

void ItemList::SetData(int index, ULONG_PTR data) {
  if (Valid(index)) model_->item(index)->setData(QVariant::fromValue<qulonglong>(data), kDataRole);
}

int ItemList::Height(int index) const { return Valid(index) ? model_->item(index)->data(kHeightRole).toInt() : 0; }

void ItemList::SetHeight(int index, int height) {
  if (Valid(index)) model_->item(index)->setData(height, kHeightRole);
}

int ItemList::Find(int start, const std::u16string& text, bool exact, bool byData, ULONG_PTR data) const {
  const int count = Count();
  if (count == 0) return -1;
  const QString key = QString::fromStdU16String(text);
  // The search begins behind start and reaches start itself last: with 3 items and start 2, first
  // is 3 and the rows tried are 0, 1, 2.
  const int first = start < 0 || start >= count ? 0 : start + 1;
  for (int n = 0; n < count; ++n) {
    const int i = (first + n) % count;
    if (byData) {
      if (Data(i) == data) return i;
      continue;
    }
    const QString itemText = model_->item(i)->text();
    const bool match = exact ? QString::compare(itemText, key, Qt::CaseInsensitive) == 0
                             : itemText.startsWith(key, Qt::CaseInsensitive);
    if (match) return i;
  }
  return -1;
}

LRESULT ItemList::CopyOut(int index, LPARAM buffer, bool hasStrings) const {
  if (!Valid(index)) return -1;
  if (!hasStrings) {
    *reinterpret_cast<ULONG_PTR*>(buffer) = Data(index);
    return sizeof(ULONG_PTR);
  }
  const std::u16string text = Text(index);
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  // The buffer needs room for text.size() + 1 units; the length returned leaves out the
  // terminating zero.
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = u'\0';
  return static_cast<LRESULT>(text.size());
}

}  // namespace pl
