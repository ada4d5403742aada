// The CSS box tree that items are inserted into. Items keep a pointer to the
// box that holds them; a box keeps its children in order. The margin, border
// and padding work of boxes builds on this.
#pragma once

#include <vector>

#include "engine/layout/layer_pos.h"

class ViewItemBox;
struct Run;

// The part common to view items and CSS boxes.
class ViewItemBase : public CorvelLayerPos {
 public:
  ViewItemBase(int kind, CorvelLayerPos* parentPos, POINT offset) : CorvelLayerPos(parentPos, offset), baseKind(kind) {}

  int baseKind;  // 0 view item, 1 CSS box
  ViewItemBox* box = nullptr;
};

class ViewItemBox : public ViewItemBase {
 public:
  ViewItemBox(CorvelLayerPos* parentPos, POINT offset, Run* boxRun) : ViewItemBase(1, parentPos, offset), run(boxRun) {}
  ~ViewItemBox() override;

  virtual bool IsRoot() const { return false; }
  // index -1 appends.
  void InsertChild(ViewItemBase* child, int index);
  // Removes the child (and, with reflow, lets the box shrink to what is left).
  void RemoveChild(ViewItemBase* child, ViewItemBox* root, int reflow);
  const std::vector<ViewItemBase*>& Children() const { return children_; }
  // Drops every child (they are owned by their blocks).
  void Reset();
  // The root above this box (this box when it is the root).
  ViewItemBox* FindRoot();

  Run* run;
  int contentWidth = 0;
  int cssHeight = -1;

 private:
  std::vector<ViewItemBase*> children_;
};

class ViewItemBoxRoot : public ViewItemBox {
 public:
  using ViewItemBox::ViewItemBox;
  bool IsRoot() const override { return true; }
};
