// ViewItemFloatBox: a floated element. It takes no room in its line; its
// whole content is laid out in a block list of its own, at the width the
// float chooses when the line places it, and the item then stands at the
// left or right edge of the line. The content list is kept in the element's
// view cache, so a float whose content did not change is neither measured
// nor laid out again when its line is.
#pragma once

#include <memory>

#include "engine/layout/items/view_item.h"

class NestedLayoutRef;
struct FloatSizeRecord;

class ViewItemFloatBox : public ViewItem {
 public:
  ViewItemFloatBox(CorvelLayerPos* parent, POINT offset, ViewItemBox* inBox, int indexInBox);
  ~ViewItemFloatBox() override;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemFloatBox>(parent, offset, box, index);
  }

  int DetachLive() override;
  void AttachLive() override;
  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  const char16_t* GetContextMenu(const ContextMenuQuery& query) override { return ChooseTextContextMenu(query, 1); }
  void HighlightAll(CDC32* dc, const RECT* clip, int flag) override;
  int IsDraggable() override;
  ViewBlockList* FindNestedList(ViewBlockList* from, const RunPos* pos) override;
  int ForEachNestedList(ViewBlockList* owner, NestedListFn fn, void* user) override;
  void GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) override;
  void AlignInLine(BlockLayoutContext* ctx, int index) override;
  int ContainsPoint(int px, int py) override;
  void OnBlockMoved(const POINT* delta) override;
  // The content list laid out again (or grown by the view) at the float's
  // width; false when the content no longer fits that width.
  bool RelayoutInPlace(CDC32* dc, ViewBlockList* list) override;
  bool ReflowInPlace(CDC32* dc, ViewBlockList* list, int delta) override;

  // Chooses the width against the line's available width and lays the
  // content out at it; the line placing the float calls it.
  void LayoutContent(BlockLayoutContext* ctx);
  // Null without a content holder.
  ViewBlockList* GetContentList() const;

  int width = 0;
  int height = 0;
  int minWidth = -1;
  int maxWidth = -1;

 private:
  int MeasureContent(BlockLayoutContext* ctx, int noWrap, int mode);
  FloatSizeRecord* SizeRecord();
  void SetContentParams(BlockLayoutContext* ctx, int listWidth, int noWrap, int mode);
  void PaintOwnBox(CDC32* dc, ViewStyleResolver* resolver);

  NestedLayoutRef* holder_ = nullptr;  // one reference
  LayoutViewHost* view_ = nullptr;     // the view of the list the float stands in
};

// Whether the list holds a float of the side (1 left, 2 right), directly or
// in the content of a relatively positioned layer.
bool HasFloatOnSide(ViewBlockList* list, int side);
// The type test for float boxes.
bool IsFloatBoxItem(ViewItem* item);
// Registers the float box class under its code (once).
void RegisterFloatBoxClass();
