// The items of a list box or a combo box's list, on a toolkit item model:
// text, item data and (for owner-drawn lists of varying height) a height
// per item, with the system's sorted insertion and prefix search.
#pragma once

#include <QStandardItemModel>
#include <string>

#include "platform/base/system/windef.h"

namespace pl {

class ItemList {
 public:
  explicit ItemList(QStandardItemModel* model) : model_(model) {}

  int Count() const { return model_->rowCount(); }
  // The place of the new item, or -1 for a place beyond the end.
  int Add(const std::u16string& text, ULONG_PTR data, bool sorted);
  int Insert(int index, const std::u16string& text, ULONG_PTR data);
  // The count left, or -1 for an index that is none.
  int Delete(int index);
  void Clear() { model_->removeRows(0, model_->rowCount()); }

  bool Valid(int index) const { return index >= 0 && index < Count(); }
  std::u16string Text(int index) const;
  ULONG_PTR Data(int index) const;
  void SetData(int index, ULONG_PTR data);
  int Height(int index) const;
  void SetHeight(int index, int height);

  // Searches after start (all of the list for -1), wrapping round; text
  // compares ignoring case, as a prefix unless exact. Lists without texts
  // compare item data (byData). -1 when nothing matches.
  int Find(int start, const std::u16string& text, bool exact, bool byData, ULONG_PTR data) const;

  // Copies an item to the caller's buffer: its text and a terminating zero
  // for a list with texts, else its item data. The length copied, or -1
  // for an index that is none.
  LRESULT CopyOut(int index, LPARAM buffer, bool hasStrings) const;

 private:
  QStandardItemModel* model_;
};

}  // namespace pl
