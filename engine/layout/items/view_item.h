// ViewItem: one laid-out piece of a page (a stretch of text on one line, an
// image, a table...). An item belongs to the block whose array holds it; its
// rectangle is relative to that block and its offset always equals the
// rectangle's top-left, so moving a block moves its items for free. Concrete
// item classes register themselves by type code (view_item_registry.h).
#pragma once

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/model/positions/run_pos.h"

class CDC32;
class CPen;
class ViewBlockList;
class ViewStyleResolver;
class LayoutViewHost;
struct ViewItemCursor;

// Type codes.
enum ViewItemType : int {
  kItemLivePlugin = 0,
  kItemLivePluginAlt = 1,
  kItemApplet = 2,
  kItemDatagrid = 3,
  kItemLivePluginEmbed = 4,
  kItemForm = 5,
  kItemFloatBox = 6,
  kItemGraphic = 7,
  kItemInvalidMarkup = 8,
  kItemKwObject = 9,
  kItemInvisible = 10,
  kItemLayer = 11,
  kItemList = 12,
  kItemNamedAnchor = 13,
  kItemObject = 14,
  kItemRule = 15,
  kItemTable = 16,
  kItemText = 17,
  kItemWidget = 18,
  kItemThirdParty = 20,
};

// Virtual-key codes of the arrow keys.
inline constexpr int kKeyLeft = 0x25;
inline constexpr int kKeyUp = 0x26;
inline constexpr int kKeyRight = 0x27;
inline constexpr int kKeyDown = 0x28;

inline constexpr int kPlacementFloatLeft = 0;
inline constexpr int kPlacementFloatRight = 1;
inline constexpr int kPlacementInFlow = 2;

struct EdgeInts {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class ViewItem : public ViewItemBase {
 public:
  ViewItem(int typeCode, CorvelLayerPos* parentPos, POINT offset, ViewItemBox* inBox, int indexInBox);
  ~ViewItem() override;
  ViewItem(const ViewItem&) = delete;
  ViewItem& operator=(const ViewItem&) = delete;

  // ---- live content (plug-ins, nested live items) ----
  virtual int DetachLive() { return 0; }
  virtual void AttachLive() {}

  // ---- geometry ----
  virtual RECT* GetContentRect(RECT* out);
  virtual RECT* GetRect(RECT* out) { return GetAbsoluteRect(out); }
  virtual RECT* GetMargins(RECT* out);
  virtual void Layout(BlockLayoutContext* ctx) = 0;
  virtual void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) = 0;
  virtual void GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below);
  virtual void AlignInLine(BlockLayoutContext* ctx, int);
  // Once the item's line is finished and moved to its place (items of
  // views that render); the index is the item's in its block.
  virtual void AfterLayout(BlockLayoutContext* /*ctx*/, int /*index*/) {}
  virtual void FillRect(CDC32* dc, COLORREF colour);
  virtual int ContainsPoint(int px, int py);
  virtual void GetLeftEdgeRect(RECT* out);
  virtual void GetRightEdgeRect(RECT* out);
  virtual RECT* GetCaretRect(RECT* out, const ViewItemCursor* at, const RunPos* pos);
  // Moves the caret before or after the item for an arrow key from the caret
  // point (cx, cy); 1 when caret and pos were set.
  virtual int MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret, RunPos* pos);

  // ---- selection feedback (clip in view coordinates; flag: the item is the
  // selected object). Items that show no selection keep these empty. ----
  virtual void HighlightAll(CDC32* /*dc*/, const RECT* /*clip*/, int /*flag*/) {}
  virtual void HighlightFrom(CDC32* /*dc*/, const RECT* /*startCaret*/, const RECT* /*clip*/, int /*flag*/) {}
  virtual void HighlightTo(CDC32* /*dc*/, const RECT* /*endCaret*/, const RECT* /*clip*/, int /*flag*/) {}
  virtual void HighlightBetween(CDC32* /*dc*/, const RECT* /*startCaret*/, const RECT* /*endCaret*/,
                                const RECT* /*band*/, int /*flag*/) {}

  // ---- kinds (the classes that override them define them) ----
  virtual int IsObject() { return 0; }
  virtual int IsDraggable() { return 0; }
  virtual int HoldsCaret() { return 0; }
  virtual int ShowsNothing() { return 0; }
  // Whether a click at the point (view coordinates) may place the caret.
  virtual int AcceptsCaretAt(const POINT& /*pt*/) { return 1; }
  // Whether the selection (the view's run range) is a link to follow.
  virtual int IsLink(const RunRange* /*selection*/) { return 1; }
  virtual int GetJustifyCount() { return 0; }
  virtual int CanResize() { return 1; }
  virtual int IsImage() { return 0; }
  virtual int IsTranslated();

  // ---- containers ----
  using NestedListFn = int (*)(ViewBlockList* list, const void* item, void* user);
  virtual ViewBlockList* FindNestedList(ViewBlockList* /*from*/, const RunPos* /*pos*/) { return nullptr; }
  virtual int ForEachNestedList(ViewBlockList* /*owner*/, NestedListFn /*fn*/, void* /*user*/) { return 1; }
  virtual void OnBlockMoved(const POINT* /*delta*/) {}
  // The item lays its dirty nested list out again where it stands, without
  // its own list's layout; false when it cannot (the base), which leaves the
  // layout to the blocks that hold it.
  virtual bool RelayoutInPlace(CDC32* /*dc*/, ViewBlockList* /*list*/) { return false; }
  // The same after its nested list changed height by delta; false when the
  // item cannot follow in place (the base).
  virtual bool ReflowInPlace(CDC32* /*dc*/, ViewBlockList* /*list*/, int /*delta*/) { return false; }
  // Form items forget where their control window was placed, so that the next
  // layout places it again; other items keep nothing of the kind.
  virtual void ResetPlacement() {}

  // ---- mouse, selection look and commands (view_item_interaction.h) ----
  // The selection a click at pt (view coordinates) makes; 0 when the item
  // takes no clicks.
  virtual int HitTest(const POINT& /*pt*/, ItemHit* /*out*/) { return 0; }
  virtual int GetCursor(const POINT& /*pt*/) { return kCursorIBeam; }
  // The name of the script-defined context menu; null for none.
  virtual const char16_t* GetContextMenu(const ContextMenuQuery& /*query*/) { return u"TLDefaultContext"; }
  virtual int BeginTrack(CDC32* /*dc*/, POINT* /*pt*/, ItemEditHost* /*host*/) { return 0; }
  virtual void Track(CDC32* /*dc*/, POINT* /*pt*/, ItemEditHost* /*host*/) {}
  virtual void EndTrack(CDC32* /*dc*/, POINT* /*pt*/, ItemEditHost* /*host*/, int /*threshold*/) {}
  virtual void CancelTrack(CDC32* /*dc*/, ItemEditHost* /*host*/) {}
  // A key pressed or let go while the item is tracked (pt in view
  // coordinates); 0 when the item leaves the key to the view.
  virtual int OnTrackKey(CDC32* /*dc*/, POINT /*pt*/, int /*key*/, bool /*pressed*/) { return 0; }
  // Whether the gesture begun with a press at press (view coordinates) is
  // over: the view ends the item's tracking and presses the selection
  // there again. Items without a gesture of their own say yes.
  virtual bool IsGestureFinished(POINT /*press*/) const { return true; }
  // The item showing more of this item's run right after it (at is where
  // this item stands), as when a run's text goes on on the next line; null
  // when the next item shows another run or there is none.
  ViewItem* GetContinuation(const ViewItemCursor& at) const;
  // The view would scroll from oldOrigin to *newOrigin while the item is
  // tracked: false keeps the view where it is; the item may put an origin
  // of its own into *newOrigin.
  virtual bool MayScrollView(POINT /*oldOrigin*/, POINT* /*newOrigin*/, ItemEditHost* /*host*/) { return true; }
  // The view's extent grew while the item was tracked.
  virtual void OnViewGrown(ItemEditHost* /*host*/) {}
  virtual int OnEditKey(int /*key*/) { return 0; }
  virtual int OnDoubleClick(ItemEditHost* /*host*/) { return 0; }
  // The menu at a caret in or beside the item (not selected as an object):
  // the text's, or a container's own where the item is one.
  virtual const char16_t* GetTextContextMenu(const ContextMenuQuery& query);
  // The item, selected as an object, wants the press at pt (view
  // coordinates) before its context menu: a point off the item moves the
  // selection there first.
  virtual bool RepressForMenu(const POINT& pt);
  // Moves a caret position the item hit-tested to the nearer place before or
  // after it where a caret can stand.
  virtual void SnapCaretPosition(RunPos* pos, int renderFlags, ViewStyleResolver* resolver) {
    SnapPastCustomObject(pos, renderFlags, resolver);
  }

  // ---- non-virtual helpers ----
  // The type test: type matches and the run is not translated (or the
  // engine walks nested trees).
  bool IsType(int typeCode);
  // An OBJECT item the object commands may act on.
  bool IsEditableObject() { return IsType(kItemObject); }
  int NeedsDraw(CDC32* dc);
  // Whether pos lies within the item's stretch; with exact, the item's own
  // start counts only where it places the caret inside the item.
  int ContainsPosition(const RunPos* pos, int exact);
  int ContainsPositionInSource(const RunPos* pos, int exact);
  int IsCaretStop(int flags);
  static int IsCaretStop(ViewItem* item, int flags) { return item ? item->IsCaretStop(flags) : 1; }
  RunPos* GetStartPos(RunPos* out);
  RunPos* GetEndPos(RunPos* out);
  Run* GetSourceRun();
  RECT* GetAbsoluteRect(RECT* out);
  RECT* GetRectIn(RECT* out, const CorvelLayerPos* frame);
  RECT* GetBoundsRect(RECT* out);
  // Moves rect and offset together.
  void MoveBy(int dx, int dy);
  void SetRect(const RECT& r);
  // Width and height from CSS and the WIDTH and HEIGHT attributes (see .cpp).
  int ResolveSize(Run* sizeRun, int useAttributes, int useCss, int keepAspect, BlockLayoutContext* ctx,
                  int naturalWidth, int naturalHeight, int* width, int* height);
  POINT* GetContainerSize(POINT* out, LayoutViewHost* view);
  // The size a table's percentages resolve against: the line's width and
  // the height of the cell, layer, page, float or sized element around the
  // item; -1 where nothing gives one.
  POINT* GetAvailableSize(POINT* out, BlockLayoutContext* ctx);
  ViewItem* GetWidget() { return widget; }
  int LastIndexOnLine(const ViewItemCursor* at);
  int FirstIndexOnLine(const ViewItemCursor* at);
  // The menu of text and of the containers: the table's (first, with
  // tableFirst) in a cell selection, the form's near a FORM's border, else
  // the text's unless the run lies in a locked region.
  const char16_t* ChooseTextContextMenu(const ContextMenuQuery& query, int tableFirst);
  // R2_NOT frame: drawing the same frame twice erases it.
  static void DrawXorFrame(CDC32* dc, const RECT* r, CPen* pen);
  void DropWidget(ViewItemBox* root);
  // Lays the attached widget out over the item; a lone left float on its
  // line keeps none.
  void SyncWidget(BlockLayoutContext* ctx);
  // The widget stays only where it does not cover the item.
  void DropOverlappingWidget();
  // The end moves over the blank text, hidden directives and element ends
  // that follow, stopping after a paragraph (quotations go on).
  void CloseUp(BlockLayoutContext* ctx);
  // A caret beside a custom object with nothing shown between it and the
  // BODY's edge moves outside the object (the nearer side wins).
  static void SnapPastCustomObject(RunPos* pos, int flags, ViewStyleResolver* resolver);
  // The item moved vertically by delta: the boxes it is the first or last
  // child of move their top or bottom with it.
  void NotifyBoxesOfShift(const POINT* delta);

  int type;
  int line = -1;
  int baseline = 0;
  int lineAscent = 0;
  RECT rect{0, 0, 0, 0};
  Run* run = nullptr;
  RunPos start;
  RunPos end;
  int cssWidth = 0;
  int cssHeight = 0;
  EdgeInts margins;
  EdgeInts borders;
  EdgeInts padding;
  int drawSerial = 0;
  // Small codes and flags in bytes and bits: a long page holds an item for
  // every line.
  signed char placement = kPlacementInFlow;
  signed char align = 1;
  signed char floatSide = 0;
  unsigned char insideObjectElement : 1 = 0;
  unsigned char legacyBoxModel : 1;
  unsigned char isBlockDisplay : 1 = 0;
  ViewItem* widget = nullptr;  // owned

  // The active document's box-model flag that new items copy (1 legacy when
  // no document is active).
  static int DefaultLegacyBoxModel;
};
