// The CSS box tree that items are inserted into. Items keep a pointer to the
// box that holds them; a box keeps its children in order and owns its child
// boxes. Each box has the margins, borders and padding of its element and a
// padding rectangle in the coordinates of its root box's parent (the list).
#pragma once

#include <vector>

#include "engine/layout/boxes/nesting_limits.h"
#include "engine/layout/items/layer_pos.h"

class ViewItem;
class ViewItemBox;
class ViewStyleResolver;
struct BlockLayoutContext;
struct Run;

// The part common to view items and CSS boxes.
class ViewItemBase : public CorvelLayerPos {
 public:
  ViewItemBase(int kind, CorvelLayerPos* parentPos, POINT offset) : CorvelLayerPos(parentPos, offset), baseKind(kind) {}

  int baseKind;  // 0 view item, 1 CSS box
  ViewItemBox* box = nullptr;
};

// Whether the block layout gives the run a box of its own.
int RunMakesBox(Run* run, ViewStyleResolver* resolver);

class ViewItemBox : public ViewItemBase {
 public:
  ViewItemBox(CorvelLayerPos* parentPos, POINT offset, Run* boxRun) : ViewItemBase(1, parentPos, offset), run(boxRun) {}
  // A box opened inside parentBox at index; it shares the root's coordinates.
  ViewItemBox(ViewItemBox* parentBox, int index, Run* boxRun);
  ~ViewItemBox() override;
  ViewItemBox(const ViewItemBox&) = delete;
  ViewItemBox& operator=(const ViewItemBox&) = delete;

  // Asked on every step up the tree: a field, not a virtual call.
  bool IsRoot() const { return isRoot_; }
  // Whether a block element met in this box opens a box of its own.
  bool TakesChildBox() const { return depth_ < kMaxBoxDepth; }
  // index -1 appends.
  void InsertChild(ViewItemBase* child, int index);
  // Removes the child. A box left empty leaves its parent and is deleted
  // (never the root); with reflow a box that keeps children settles its
  // height again.
  void RemoveChild(ViewItemBase* child, ViewItemBox* root, int reflow);
  using ChildList = std::vector<ViewItemBase*, LayoutAllocator<ViewItemBase*>>;
  const ChildList& Children() const { return children_; }
  int IndexOf(const ViewItemBase* child) const;
  // Drops every child: child boxes are deleted, items (owned by their
  // blocks) only forget their box.
  void Reset();
  // Deletes the child boxes from index on that hold nothing.
  void DropEmptyBoxesFrom(int index);
  // The root above this box (this box when it is the root).
  ViewItemBox* FindRoot();
  // 1 for the parent box, 2 for its parent...; 0 when not above.
  int AncestorDistance(const ViewItemBox* ancestor) const;
  // The index of the nearest child before index that is a box or an item
  // at which the caret may stop; -1 when none.
  int PrevBlockSibling(int index, int renderFlags) const;

  // Rectangles in the tree's coordinates.
  RECT ItemRectInTree(const ViewItem* item) const;
  RECT GetPaddingRect() const { return rect; }
  RECT GetBorderRect() const;
  RECT GetContentRect() const;
  // The rectangles of what the element itself holds: a legend standing in
  // its field set's top border is as wide as its words and ends above the
  // field set's padding the layout put below it and above the reach down
  // through a thicker border.
  RECT GetOwnPaddingRect() const;
  RECT GetOwnBorderRect() const;
  // The right edge of what the box holds: the end of its lines' words and
  // objects and of the boxes inside it.
  int HeldRight() const;
  // The parent's content rectangle; the root answers its list's layout area.
  virtual RECT GetContainerRect() const;

  // Resolves and positions a box just opened for a block-level element.
  int Place(BlockLayoutContext* ctx);
  // Settles a just-placed first child's top: its top margin collapses with
  // those of the boxes it is first in (view_item_box_collapse.cpp).
  void SettleTop(BlockLayoutContext* ctx);
  // A box of declared height after a sibling stands beside the floats
  // there, not under them.
  void AvoidFloats(BlockLayoutContext* ctx);
  // Places rect in the container from the metrics.
  void ComputeGeometry(ViewStyleResolver* resolver);
  // The bottom the content reaches; with all, the lowest child counts.
  int ContentBottom(int all) const;
  // Called as a line starts in this box: the children laid out before it,
  // here and in the boxes above (each up to the box the line is in), keep
  // the lowest bottom they reach, which the walks through every child in
  // ContentBottom then start after. Without it each line and each box
  // opened in a cell or a layer looked through all its content again, and a
  // long cell took time by the square of its length.
  void SettleChildrenBeforeLine() const;
  // Something in the box's tree moved, went or came in between children:
  // the bottoms kept for its boxes no longer hold. The list forgets them at
  // the start and end of every layout call too.
  void ForgetSettledBottoms();
  // For tests: every kept bottom is checked against a walk through the
  // children it stands for; a difference aborts.
  static bool checkSettledBottoms;
  // The largest positive and the most negative bottom margin down the chain
  // of last children.
  void TrailingMargins(int out[2]) const;
  // Whether, on a standards page, the box takes no height and holds nothing
  // in the flow (a paragraph of a floated picture alone), so that its top
  // and bottom margins collapse through it with those around it.
  bool CollapsesThrough() const;
  // Where what follows the box starts, its own top margin counted with
  // `margins` (largest positive, most negative): below the border box and
  // the trailing margins, or, for boxes the margins collapse through, below
  // the content before them, their margins and `margins` collapsing as one.
  int TopAfter(const int margins[2], int renderFlags) const;
  int FinishHeight();
  int GrowBottom(int bottom);
  // Widens the box to right, and the parents as far as needed.
  virtual int GrowWidth(int right);
  // The right edge the content needs (children, padding, declared width).
  int ContentRight() const;
  // Narrows the box and its child boxes to right (never below what a
  // declared width needs).
  void ShrinkTo(int right);
  // The parent narrows to its content and its parents follow; the root
  // lowers its list's content width instead.
  void ShrinkToContent();
  // The mouse-over outline's hit band: styled DIVs, positioned layers and
  // explicit CSS floats, within 3 pixels of the border box's edge.
  bool HitTestEdge(POINT pt) const;
  // The one box in the program whose mouse-over outline shows; a box that
  // goes stops being it.
  static ViewItemBox* OutlineOwner();
  static void SetOutlineOwner(ViewItemBox* box);
  // The box (this or one inside) whose border a square of 2 * tolerance
  // around pt (view coordinates) meets, among tags (any container's when
  // empty).
  ViewItemBox* FindBoxAt(POINT pt, const std::vector<int>& tags, int tolerance, bool requireBody, bool useRollover);
  // Moves the box and every box inside it down by dy.
  void MoveDown(int dy);
  // The top (bottom) follows a first (last) child that moved by delta.y,
  // and so on up while each box is its parent's first (last) child.
  void ShiftTop(const POINT* delta);
  void ShiftBottom(const POINT* delta);

  Run* run;
  RECT rect{0, 0, 0, 0};  // the padding box
  RECT margins{0, 0, 0, 0};
  RECT borders{0, 0, 0, 0};
  RECT padding{0, 0, 0, 0};
  int cssWidth = 0;
  int cssHeight = 0;
  int contentWidth = 0;
  int floatMoved = 0;
  int floatsByCss = 0;  // the run floats by an explicit CSS float
  // A FIELDSET whose first child is its LEGEND: the legend stands in the
  // top border, so the box lays out without its top border and padding,
  // kept here for painting; the padding goes below the legend.
  struct LegendBand {
    bool present = false;
    int border = 0;
    int padding = 0;
  } legendBand;
  // A field set's legend standing in its top border: the border's width,
  // which the legend's box reaches down through; 0 for other boxes.
  int borderBand = 0;
  // How far such a legend stands below the border's top: half of what the
  // border is thicker than the legend.
  int legendDrop = 0;
  // Whether the box is the legend standing in its field set's top border.
  bool standsInBorder = false;

 protected:
  bool isRoot_ = false;  // set by the root's constructor
  int depth_ = 0;
  void ShrinkParentToContent();
  // Moves a box narrower than its container by `spare` pixels: automatic
  // side margins, else the line's or the list's alignment.
  void PlaceNarrowBox(BlockLayoutContext* ctx, int spare, RECT* c);
  // The bottom a declared height gives, or a minimum when none.
  int DeclaredBottom() const;
  bool LegacyBoxModel() const;

 private:
  // What the box keeps of its children's bottoms. `settle` children were
  // laid out before the current line when the root's stamp was
  // `settleStamp`; the lowest bottom of the first `count` of them (with
  // everything inside them) is `bottom`, worked out while the stamp was
  // `stamp`, when a walk through the children first needed it.
  struct SettledBottoms {
    size_t settle = 0;
    unsigned settleStamp = 0;
    size_t count = 0;
    int bottom = 0;
    unsigned stamp = 0;
  };

  // Whether the box reaches down to its lowest child rather than its last
  // (a declared height, a layer or a cell, which hold their floats).
  bool ReachesLowestChild() const;
  // The bottom a child reaches with everything inside it.
  int LowestBottomOf(const ViewItemBase* child) const;
  // How many first children the kept bottom stands for, bringing it up to
  // the children settled now.
  size_t SettledCount() const;
  unsigned TreeStamp() const;

  static constexpr size_t kFirstChildRoom = 4;

  ChildList children_;
  mutable SettledBottoms settled_;
  mutable signed char layerRun_ = -1;  // whether the run is a layer or a cell; -1 until asked
  // On a root: bumped whenever the kept bottoms of its tree stop holding.
  mutable unsigned treeStamp_ = 1;
};

class ViewBlockList;

class ViewItemBoxRoot : public ViewItemBox {
 public:
  ViewItemBoxRoot(ViewBlockList* owner, POINT offset, Run* boxRun);
  RECT GetContainerRect() const override;
  int GrowWidth(int right) override;
  // Points the root at the list's start run and lays its rectangle over the
  // list's width.
  void SetRun(Run* boxRun, int width);
  // The root's own metrics and geometry when its run is an element whose
  // box the list stands for (a float, a layer, a cell); view_item_box_root.cpp.
  void ResolveRoot(ViewStyleResolver* resolver);
  // The list's height when its layout reached the end: the box tree's
  // bottom, the trailing margins and the floats still beside the lines.
  int HeightAtListEnd(const BlockLayoutContext& ctx, int blockBottom);

  ViewBlockList* list;
  int trackListWidth = 1;

 private:
  void ResolveBody(ViewStyleResolver* resolver);
};
