// One node of the editing view's layer tree: a positioned box the user can
// select, drag and stack. A markup layer (LAYER, ILAYER) is placed by its
// own attributes, a style layer by its computed style. The node keeps the
// geometry read from either, the box that shows the layer's content, and
// where the layer's marker sits in the flow.
#pragma once

#include <memory>

#include "foundation/neighbours/view_cache_entries.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelView;
class LayerBox;
class ViewBlockList;
struct Run;

// Style keyword codes of a layer's vertical alignment.
inline constexpr int kAlignTop = 87;
inline constexpr int kAlignBottom = 13;
inline constexpr int kAlignMiddle = 51;

// Visibility modes.
inline constexpr int kVisibilityShow = 0;
inline constexpr int kVisibilityHide = 1;
inline constexpr int kVisibilityInherit = 2;
inline constexpr int kVisibilityNotGiven = 3;

// Where a layer's marker item sits: the list, the block and the item index.
// It is checked against the item's run before use, since blocks are laid
// out again without telling their layers.
struct LayerAnchor {
  ViewBlockList* list = nullptr;
  int block = 0;
  int item = 0;
};

// The containing block a layer's geometry is read against.
struct LayerContainer {
  POINT origin{0, 0};
  int width = 0;
  int height = 0;
  // A box of the layout holds the layer (a parent layer, the body item),
  // or the layer is absolutely positioned against the page: its offsets
  // and box edges count from that box. Else the bare page stands in and
  // the layer's flow position is all there is.
  bool offsetsApply = true;
};

// The nearest library item around the run: the {#LIBITEM} object or the
// QV:LIBITEM element the page's markup makes of one; null outside.
Run* LibraryItemAround(const Run* run);

class CVLMLayerNode {
 public:
  explicit CVLMLayerNode(Run* layerRun);
  ~CVLMLayerNode();
  CVLMLayerNode(const CVLMLayerNode&) = delete;
  CVLMLayerNode& operator=(const CVLMLayerNode&) = delete;

  // The page rectangle; empty without a box.
  RECT GetRect() const;
  // LAYER and ILAYER are markup layers; ILAYER and relatively positioned
  // layers stay in their line.
  bool IsInlineLayer() const;
  bool IsRelative() const;
  bool FollowsFlow() const { return IsInlineLayer() || IsRelative(); }
  bool HasChildren() const { return firstChild != nullptr; }

  // Geometry from the attributes (markup) or the computed style; the
  // parent's origin is its page position, (0, 0) at the top.
  void ReadMarkupGeometry(CorvelView* view, int containingWidth);
  void ReadStyleGeometry(CorvelView* view, int containingWidth);
  // Places a layer whose left (top) is auto by its right (bottom) offset;
  // answers whether the position changed.
  bool ResolveRightBottom(const LayerContainer& container);

  // ---- hit testing (layer_hit_testing.cpp) ----
  // The 14-pixel tab above the top-left corner; never for a locked or a
  // relatively positioned layer.
  bool IsOnTab(int px, int py) const;
  // Within 4 pixels of the rectangle's edge, inside or out.
  bool IsOnBorder(int px, int py) const;
  // The first of the eight 10 x 10 handles under the point.
  bool HandleAt(int px, int py, int* code) const;
  // Visible, or selected and not locked: hidden layers show while selected.
  bool IsDrawn() const;
  // The union of the node's and its descendants' rectangles.
  RECT GetTreeRect() const;
  // The run is shown as itself, not through a rendered translation.
  bool ShowsOwnRun() const;

  int HorizontalEdgesLeft() const { return borders.left + paddings.left; }
  int HorizontalEdgesRight() const { return borders.right + paddings.right; }
  int VerticalEdges() const { return borders.top + paddings.top + borders.bottom + paddings.bottom; }

  CVLMLayerNode* parent = nullptr;
  CVLMLayerNode* firstChild = nullptr;
  CVLMLayerNode* nextSibling = nullptr;  // stacking order, bottom first
  Run* run = nullptr;
  int kind = 0;  // 0 markup layer, 1 style layer
  CString name;
  int zIndex = 0;
  bool visible = true;
  BackgroundInfo background;  // one reference to its picture
  int verticalAlign = kAlignTop;
  int x = 0;
  int y = 0;
  bool topSpecified = false;
  bool leftSpecified = false;
  bool zIndexSpecified = false;
  bool leftAuto = false;
  bool topAuto = false;
  bool rightAuto = false;
  bool bottomAuto = false;
  bool widthSpecified = false;
  bool heightSpecified = false;
  int boxOffsetsApply = 1;
  int width = 0;
  int height = 0;
  int specifiedLeft = 0;
  int specifiedTop = 0;
  int rightOffset = 0;
  int bottomOffset = 0;
  int availableWidth = 0;
  int contentWidth = 0;
  int contentHeight = 0;
  RECT margins{0, 0, 0, 0};
  RECT borders{0, 0, 0, 0};
  RECT paddings{0, 0, 0, 0};
  bool clipSpecified = false;
  RECT clip{0, 0, 0, 0};
  std::unique_ptr<LayerBox> box;  // shows the layer's content
  int explicitlySelected = 0;
  bool shownSelected = false;
  bool locked = false;
  std::unique_ptr<LayerAnchor> anchor;
  int visibilityMode = kVisibilityNotGiven;

 private:
  // The nearest ancestor with a specified width (height), or null.
  const CVLMLayerNode* SizedAncestor(bool height) const;
  LayerContainer StyleContainer(CorvelView* view, bool absolute, int containingWidth) const;
  // What a markup percentage width without a sized ancestor is of: the body
  // item's width, else the page's.
  static int PageWidthForPercent(CorvelView* view);
};
