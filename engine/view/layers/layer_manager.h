// CorvelViewLayerManager: the editing view's tree of the page's layers, kept
// beside the run tree. It is rebuilt from the runs after edits (reusing the
// nodes of runs that still exist, so their boxes and selection survive),
// reads each layer's geometry from its attributes or computed style, lays
// the layer's content out when the layout reaches its marker, and answers
// the view's painting, hit tests and selection (layer_hit_testing.cpp,
// layer_selection.cpp, layer_drawing.cpp).
#pragma once

#include <memory>
#include <vector>

#include "engine/model/positions/run_pos.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/layers/layer_obstacles.h"
#include "platform/base/system/winerror.h"

class CDC32;
class CorvelDoc;
class TableGeometry;
struct AttrList;
struct BlockLayoutContext;
struct LayerDefaults;

using CVLMLayerList = std::vector<CVLMLayerNode*>;

class CorvelViewLayerManager {
 public:
  struct SelectedLayerInfo {
    Run* run = nullptr;
    int flag = 0;       // selection array: shows handles; per-layer: explicitly selected
    int reResolve = 0;  // the run was dropped by an edit
  };

  explicit CorvelViewLayerManager(CorvelView* view);
  ~CorvelViewLayerManager();
  CorvelViewLayerManager(const CorvelViewLayerManager&) = delete;
  CorvelViewLayerManager& operator=(const CorvelViewLayerManager&) = delete;

  // ---- the tree (layer_tree.cpp) ----
  void Rebuild();
  CVLMLayerNode* FindNode(Run* run) const;
  // The run's node, rebuilding once when it is missing.
  CVLMLayerNode* FindNodeOrRebuild(Run* run);
  int IndexOfRun(Run* run) const;
  const CVLMLayerList& Nodes() const { return nodes_; }
  CVLMLayerNode* FirstTopLevel() const { return firstTop_; }
  int NextZIndex(CVLMLayerNode* parent) const;
  void RefreshLockedFlags();
  void Clear();
  bool IsDirty() const { return dirty_ != 0; }

  // ---- geometry and placement (layer_placement.cpp) ----
  // The larger of the size and the right and bottom edges of all layers.
  SIZE GetExtent(int minWidth, int minHeight) const;
  // The layout reached the layer's marker at the page point.
  void PlaceLayer(Run* run, BlockLayoutContext* ctx, POINT at, int itemIndex);
  ViewBlockList* FindLayerBlock(Run* run) const;
  void DetachViewItems(Run* run);
  // Layers follow their markers after the layout moved them.
  void UpdateAnchoredLayers();
  RECT GetAnchorRect(Run* run) const;
  // The list dies: anchors in it are forgotten.
  void ForgetList(ViewBlockList* list);
  // Anchors in the list's blocks first to last follow those blocks by delta
  // places, or are forgotten with them.
  void ShiftAnchors(ViewBlockList* list, int first, int last, int delta);
  void DropAnchors(ViewBlockList* list, int first, int last);
  bool GetLibraryItemAnchor(Run** run, LayerAnchor* anchor, POINT* centre);
  void InvalidateNode(CVLMLayerNode* node);
  void InvalidateRun(Run* run);

  // ---- edits (layer_changes.cpp) ----
  void OnDocumentChanged(const RunRange& changed, int argument, int opcode);
  // The range is about to change: the layers it touches go now, and the
  // tree is made again from the runs as the change leaves them once it is
  // committed or its edit is over (made now, it would take up again the runs
  // the change is about to free).
  void OnRangeWillChange(const RunRange& range, int opcode);
  void OnChangeDone();
  void SetBatch(bool on) { batch_ = on ? 1 : 0; }
  // The nodes edits dropped while the document's edit mode keeps them.
  const CVLMLayerList& RetainedNodes() const { return retained_; }
  void FreeRetainedNodes();

  // ---- hit testing (layer_hit_testing.cpp) ----
  ViewBlockList* LayerAt(int x, int y, Run** run);
  CVLMLayerNode* TopmostLayerAt(int x, int y, int margin, bool excludeInner) const;
  bool IsOverLayer(int x, int y) const;
  bool IsOverLayerOrBorder(int x, int y) const;
  bool GetDrawnRect(CVLMLayerNode* node, RECT* out);
  RECT GetOutlineRect(const CVLMLayerNode* node) const;

  // ---- selection (layer_selection.cpp) ----
  void SelectLayer(Run* run, int flag, bool updateMarkers);
  int AddLayerToSelection(Run* run);
  int RemoveLayerFromSelection(Run* run);
  int SetLayerState(Run* run, bool shown, int explicitly, int markerFlag);
  void MarkDescendantsSelected(Run* run, int flag);
  bool HasMultipleSelection() const { return selection_.size() > 1; }
  Run* GetPrimarySelection(int* flag) const;
  Run* GetPrimarySelectedRun() const { return selection_.front().run; }
  CVLMLayerNode* FindPrimaryNode() const;
  bool IsRunSelected(Run* run, int* flag, int* selected) const;
  int SelectionCount() const { return static_cast<int>(selection_.size()); }
  void OnTextSelectionChanged(const RECT& newStart, const RECT& newEnd, const RECT& oldStart, const RECT& oldEnd);
  int GetLayerSelectedFlag(int index) const;
  Run* GetLayerRun(int index);

  // ---- new layers (layer_insertion.cpp) ----
  // The parts of a new layer, as their markup texts; empty ones are left
  // out.
  struct NewLayerProperties {
    CString visibility;
    CString left;
    CString top;
    CString width;
    CString height;
    CString unit;  // "px" when empty
    CString colour;
    CString image;  // a path, written as an escaped address
  };
  // A layer drawn from start to end (page points, either diagonal) with
  // the user's defaults; S_FALSE, nothing inserted, for equal points.
  HRESULT InsertDrawnLayer(POINT start, POINT end);
  // A layer of the default size flowing at the position, holding the
  // markup.
  HRESULT InsertLayerAt(const RunPos& position, const CString& content);
  // A style layer's id and style text; a markup layer's attributes.
  void BuildStyleLayerAttributes(AttrList* out, const NewLayerProperties& props) const;
  void BuildMarkupLayerAttributes(AttrList* out, const NewLayerProperties& props) const;
  // "Layer" and the first number no layer of the page is named with.
  CString MakeUniqueLayerName() const;
  // The image path as it goes into a style's url( ) or BACKGROUND.
  static CString LayerImageAddress(const CString& path);

  // ---- moving and resizing (layer_moves.cpp, layer_move_obstacles.cpp) ----
  // (newPoint) is where the drag feedback ended, (requested) where the
  // pointer went; each call is one recorded edit.
  void MoveLayer(Run* run, POINT oldPoint, POINT newPoint, POINT requested);
  // Deltas {left, top, right, bottom}, positive outward.
  void ResizeLayer(Run* run, const RECT& deltas, const RECT& requested);
  // The pixels as style text in the unit the run's property is written in;
  // 1 when the computed style has the property.
  int FormatLengthInUnit(CorvelDoc* doc, Run* run, int propertyId, int pixels, CString* out, int direction) const;
  // 0 when a rule of a sheet embedded in the page took the value and was
  // written back, else 1.
  int SetStyleProperty(CorvelDoc* doc, Run* run, int propertyId, const CString& text, bool record, bool notify);
  void BuildLayerObstacles(CVLMLayerNode* dragged);
  void BuildCellObstacles(const TableGeometry* table, const RECT& leaveOut, bool keepEdges);
  bool Overlaps(const RECT& r, bool strict) const { return obstacles_.Overlaps(r, strict); }
  void ResolveMove(POINT oldPoint, POINT* newPoint, const RECT& rectAtOld) {
    obstacles_.ResolveMove(oldPoint, newPoint, rectAtOld);
  }
  int ResolveResize(RECT* deltas, const RECT& rect, bool touchAllowed) {
    return obstacles_.ResolveResize(deltas, rect, touchAllowed);
  }
  const LayerObstacles& Obstacles() const { return obstacles_; }
  LayerObstacles& Obstacles() { return obstacles_; }

  // ---- arranging the selected layers (layer_arranging.cpp) ----
  // Each is one recorded edit, or nothing without a primary layer (align
  // and size also without a second one). The primary layer is the
  // reference and keeps its place and size.
  void BringToFront();
  void SendToBack();
  // A markup layer's Z-INDEX ("" removes it with ABOVE and BELOW; "a" and
  // "b" turn a BELOW into an ABOVE and back); a style layer's z-index.
  void SetZIndex(Run* run, const CString& text);
  // The run's sibling chain (itself included): all of it, or only the
  // nodes before the run in document order. The count.
  int CollectSiblings(Run* run, CVLMLayerList* out, bool all) const;
  void AlignLeft();
  void AlignRight();
  void AlignTop();
  void AlignBottom();
  void MakeSameWidth();
  void MakeSameHeight();
  // Moves every selected layer by new - old as one edit.
  void MoveSelectedLayers(Run* run, POINT oldPoint, POINT newPoint);
  // The edge of the nearest selected ancestor replaces the point's x (left,
  // right) or y (top, bottom); unchanged without one.
  void SelectedAncestorLeft(const CVLMLayerNode* node, POINT* point) const;
  void SelectedAncestorTop(const CVLMLayerNode* node, POINT* point) const;
  void SelectedAncestorRight(const CVLMLayerNode* node, POINT* point) const;
  void SelectedAncestorBottom(const CVLMLayerNode* node, POINT* point) const;

  // ---- drawing (layer_drawing.cpp) ----
  void DrawLayersBelow(CDC32* dc, CVLMLayerNode* parent);
  void DrawLayersAbove(CDC32* dc, CVLMLayerNode* parent);
  void DrawLayer(CDC32* dc, CVLMLayerNode* node);
  void DrawPrimarySelectedLayer(CDC32* dc);

 private:
  friend class LayerTreeBuilder;

  CVLMLayerNode* MakeNode(Run* run, int kind);
  void DropNode(size_t index);
  // Whether a node was dropped.
  bool DropNodesTouchedBy(const RunRange& changed, int opcode);
  void FreeNode(CVLMLayerNode* node);
  bool IsLocked(Run* run) const;
  void ResetSelection();
  void Relink(CVLMLayerNode* node, CVLMLayerNode* parent);
  void Insert(CVLMLayerNode* node, Run* run, bool markup);
  void Flatten();
  // Whether no run of the body would be a layer, looked at again only when
  // the tree changed since the last look.
  bool KnownToHoldNoLayer(Run* body);
  // The tag and attributes of a new layer from the defaults; the
  // properties take the defaults' look and the unit of the attributes.
  int BuildNewLayer(const LayerDefaults& defaults, NewLayerProperties& props, AttrList* out) const;
  // Inserts the new element at insertion_ and, when the defaults ask for
  // it, runs the page scripts' resize fix; keep is the range it may move.
  HRESULT InsertNewLayer(int tag, const AttrList& attributes, const CString& content, const LayerDefaults& defaults,
                         RunRange* keep);
  // insertion_: the first place in the container after its layers and
  // blank text.
  void FindLayerInsertionPoint(Run* container);
  // Placement steps.
  LayerContainer ContainerOf(const CVLMLayerNode* node, BlockLayoutContext* ctx) const;
  void MoveNodeBox(CVLMLayerNode* node, int dx, int dy);
  void ApplyVerticalAlignment(CVLMLayerNode* node);
  void LayOutBox(CVLMLayerNode* node, BlockLayoutContext* ctx);
  bool IsHiddenDialogPanel(const CVLMLayerNode* node) const;
  bool AnchorResolves(const CVLMLayerNode* node, RECT* marker) const;
  // Drawing steps.
  void DrawChain(CDC32* dc, CVLMLayerNode* first, bool below);
  void DrawBorders(CDC32* dc, const CVLMLayerNode* node, const RECT& rect);
  void DrawOutline(CDC32* dc, CVLMLayerNode* node, const RECT& rect);
  void DrawSelectionDecorations(CDC32* dc, const RECT& rect, CVLMLayerNode* node);
  COLORREF BackgroundOf(const CVLMLayerNode* node) const;
  CVLMLayerNode* NodeAtIndex(int index) const;
  // Arranging steps.
  void Restack(bool front);
  void AlignSelected(int side);
  void MakeSameSize(bool width);
  // The layers a command acts on: flagged per-layer records not waiting to
  // be resolved, last record first.
  std::vector<Run*> LayersActedOn() const;
  const CVLMLayerNode* SelectedAncestor(const CVLMLayerNode* node) const;

  CorvelView* view_;
  CVLMLayerList nodes_;
  CVLMLayerList retained_;
  // Dropped while a change is under way: the nodes left may link to them
  // until the tree is made again when it is done.
  CVLMLayerList droppedInChange_;
  bool changePending_ = false;
  CVLMLayerNode* firstTop_ = nullptr;
  CVLMLayerNode* currentParent_ = nullptr;
  int drawnLast_ = 0;
  int dirty_ = 1;
  // The body found without layer runs, and the tree's mark epoch then.
  Run* layerlessBody_ = nullptr;
  unsigned long long layerlessEpoch_ = 0;
  std::vector<SelectedLayerInfo> selection_;  // most recently added first; never empty
  std::vector<SelectedLayerInfo> perLayer_;   // one per layer in document order
  RunRange insertion_;
  CVLMLayerNode* drawingParent_ = nullptr;
  int batch_ = 0;
  LayerObstacles obstacles_;
};
