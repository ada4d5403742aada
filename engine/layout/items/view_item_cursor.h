// Positions in a laid-out view: a cursor is (list, block index, item index);
// a range is two cursors. Cursors order by (block, item) and only within one
// list: any comparison across lists answers false.
#pragma once

class ViewBlockList;
class ViewBlock;
class ViewItem;

struct ViewItemCursor {
  ViewBlockList* list = nullptr;
  int block = -1;
  int item = -1;

  void Clear() { Set(nullptr, -1, -1); }
  void Set(ViewBlockList* l, int b, int i) {
    list = l;
    block = b;
    item = i;
  }
  bool IsValid() const { return list && block != -1 && item != -1; }
  bool Equals(const ViewItemCursor& o) const { return list == o.list && block == o.block && item == o.item; }
  bool Less(const ViewItemCursor& o) const {
    return list == o.list && (block < o.block || (block == o.block && item < o.item));
  }
  bool LessOrEqual(const ViewItemCursor& o) const { return list == o.list && !o.Less(*this); }
  bool Greater(const ViewItemCursor& o) const { return o.Less(*this); }
  bool GreaterOrEqual(const ViewItemCursor& o) const { return list == o.list && !Less(o); }

  ViewItemCursor BlockStart() const { return {list, 0, 0}; }
  ViewBlock* GetBlock() const;
  ViewItem* GetItem() const;
  ViewItem* ItemAt(int i) const;
  int LastIndexInBlock() const;
  // Step one item, crossing blocks; null (cursor unchanged) at either end or
  // at an empty block.
  ViewItem* Next();
  ViewItem* Prev();
  ViewItem* NextInBlock();
  ViewItem* PrevInBlock();
  ViewItem* NextBlock();
  ViewItem* PrevBlock();
  ViewItem* FirstItemOfList();
  // Null while the last block is dirty.
  ViewItem* LastItemOfList();
  ViewItem* SetToListEnd();
  // Line moves over the items sharing the current item's line, skipping
  // floating items.
  ViewItem* ToLineStart(int returnFirst);
  bool IsLineStart() const;
  ViewItem* ToLineEnd();
  bool IsLineEnd() const;
};

struct ViewItemRange {
  ViewItemCursor start;
  ViewItemCursor end;

  ViewItemRange() = default;
  ViewItemRange(ViewBlockList* list, int startBlock, int startItem, int endBlock, int endItem)
      : start{list, startBlock, startItem}, end{list, endBlock, endItem} {}
  ViewItemRange(const ViewItemCursor& from, const ViewItemCursor& to) : start(from), end(to) {}
  explicit ViewItemRange(const ViewItemCursor& at) : start(at), end(at) {}

  bool Equals(const ViewItemRange& o) const { return start.Equals(o.start) && end.Equals(o.end); }
  bool IsValid() const { return start.IsValid() && end.IsValid(); }
  ViewItemCursor GetStart() const { return start; }
  ViewItemCursor GetEnd() const { return end; }
  ViewItem* StartItem() const { return start.GetItem(); }
  ViewItem* EndItem() const { return end.GetItem(); }
  ViewBlock* StartBlock() const { return start.GetBlock(); }
  ViewBlock* EndBlock() const { return end.GetBlock(); }
  void Clear() {
    start.Clear();
    end.Clear();
  }
  void SetList(ViewBlockList* list) {
    if (!list) return;
    start.list = list;
    end.list = list;
  }
};

struct ViewItemRangeMatch {
  int relation = 7;
  ViewItemRange range;

  bool IsCollapsedAndValid() const { return range.start.Equals(range.end) && range.start.IsValid(); }
  ViewBlockList* GetList() const { return range.start.list; }
};

// Walks the items of a list forward. Dirty blocks are skipped, or end the
// walk with stopMode 1 or 3.
class ViewBlockIterator {
 public:
  ViewBlockIterator(ViewBlockList* list, int stopMode, int fixBodyEnd);
  ViewItem* Next();
  void SeekTo(int block, int item);
  void Position(int* block, int* item) const;

 private:
  bool Settle();
  ViewBlockList* list_;
  int fixBodyEnd_;
  int block_ = 0;
  int blockCount_;
  int item_ = 0;
  int stopMode_;
  bool ended_ = false;
};

class ViewBlockReverseIterator {
 public:
  ViewBlockReverseIterator(ViewBlockList* list, int stopMode);
  ViewItem* Prev();
  void SeekTo(int block, int item);
  void Position(int* block, int* item) const;

 private:
  ViewBlockList* list_;
  int block_;
  int item_;  // the next item Prev answers is item_ - 1
  int stopMode_;
  bool ended_ = false;
};
