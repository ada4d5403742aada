// The editing view's laid-out page as the conversion of a page to layers
// reads it: the items of the view's block list in page order with their
// kinds, runs and absolute rectangles, and each table's cells with their
// slots and content lists.
#pragma once

#include <memory>
#include <vector>

#include "engine/edit/paste/layer_conversion_layout.h"

class CorvelView;
class ViewBlockList;

class ViewLayerConversionLayout : public LayerConversionLayout {
 public:
  explicit ViewLayerConversionLayout(CorvelView& view);
  ~ViewLayerConversionLayout() override;
  ViewLayerConversionLayout(const ViewLayerConversionLayout&) = delete;
  ViewLayerConversionLayout& operator=(const ViewLayerConversionLayout&) = delete;

  // The view's updates are held while the conversion reads the layout.
  bool SuspendDisplay() override;
  void ResumeDisplay() override;
  // Lays the page out to its end and collects its items.
  void MeasureSourceLayout() override;
  int BodyBottomMargin() override;
  CString NextFreeLayerName() override;
  LayerBlockList& BlockList() override;

  class ItemList;

 private:
  void Collect(ViewBlockList& source, ItemList& out);

  CorvelView& view_;
  std::unique_ptr<ItemList> page_;
  std::vector<std::unique_ptr<ItemList>> cellLists_;
  std::vector<std::unique_ptr<LayerLayoutCell>> cells_;
};
