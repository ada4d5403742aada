// CorvelFramesetManager: one node of the tree that mirrors a frameset page's
// FRAMESET and FRAME elements. A frameset node is a grid of child nodes with
// its row and column size lists and the splitters between them; a frame node
// holds the view of its own document. The node builds itself from the run
// tree, reads and writes the frameset attributes, lays itself out, draws its
// borders and answers hit tests.
#pragma once

#include <memory>
#include <vector>

#include "engine/view/frames/frame_sizes.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC;
class CWnd;
class CorvelDoc;
class FramesetViewHost;
struct Run;
struct RunRange;

inline constexpr int kDefaultFrameBorderWidth = 6;
// How far inside a frameset's hit rectangle its own band reaches.
inline constexpr int kFramesetHitBand = 5;
// Palette-relative colours as the frameset keeps them.
inline constexpr COLORREF kPaletteRelative = 0x02000000;
inline constexpr int kNoFrameColor = -1;
// Edit opcodes of the frameset's own changes.
inline constexpr int kOpcodeFlattenFrameset = 36;
inline constexpr int kOpcodeDeleteFrames = 37;
inline constexpr int kOpcodeNewFrames = 38;
inline constexpr int kOpcodeUnnestFrameset = 39;
inline constexpr int kOpcodeFrameSource = 41;
inline constexpr int kOpcodeResizeFrames = 191;

enum FrameBorderValue : int { kFrameBorderNo = 0, kFrameBorderYes = 1, kFrameBorderInherit = 2 };
enum FrameScrolling : int { kScrollingNo = 0, kScrollingYes = 1, kScrollingAuto = 2 };
enum FrameSide : int { kSideLeft = 0, kSideTop = 1, kSideRight = 2, kSideBottom = 3 };

struct FrameSplitter {
  RECT rect{0, 0, 0, 0};
  int colour = 0;  // palette-relative, or kNoFrameColor
  int visible = 2;
};

// Flags of a border hit.
enum FramesetHitFlags : int {
  kHitColumnSplitter = 0x1,
  kHitRowSplitter = 0x2,
  kHitCrossing = 0x4,
  kHitLeftEdge = 0x8,
  kHitTopEdge = 0x10,
  kHitRightEdge = 0x20,
  kHitBottomEdge = 0x40,
  kHitOuterBand = 0x80,
  kHitFixedBorder = 0x100,
};

struct FramesetHit {
  int flags = 0;
  class CorvelFramesetManager* node = nullptr;
  int row = -1;
  int column = -1;
  int borderWidth = 3;
};

// A colour with the priority of where it came from: 0 a frame's own, 1
// inherited in the same document, 2 across documents or the default.
struct RankedColor {
  int colour = kNoFrameColor;
  int priority = 2;
};

class CorvelFramesetManager : public CObject {
 public:
  CorvelFramesetManager(FramesetViewHost* host, CorvelFramesetManager* parent);
  ~CorvelFramesetManager() override;
  CorvelFramesetManager(const CorvelFramesetManager&) = delete;
  CorvelFramesetManager& operator=(const CorvelFramesetManager&) = delete;

  // ---- building ----
  // From the first FRAMESET of the document; false without one.
  bool BuildFromDocument(CorvelDoc* doc);
  bool Build(Run* element, bool reuseViews);
  // Frees children, lists and splitters; the frame view is kept for reuse
  // (keepViews) or destroyed.
  void Clear(bool keepViews);
  bool AllocateGrid(int rows, int columns);
  void ReadFramesetAttributes(Run* element);
  void ReadFrameAttributes(Run* element);
  void ReadFrameBorder(Run* element);
  void ReadBorderColor(Run* element);
  // Re-reads the node from its element after an attribute edit.
  void ApplyAttributeList(Run* element);
  // An edit touched the node's element: its attributes are read again, or
  // the node is rebuilt from it.
  void OnElementChanged(Run* element, int opcodeFlags);

  // ---- attribute texts (true when something changed) ----
  bool SetFrameBorderText(const CString& text);
  bool SetBorderColorText(const CString& text);
  bool SetBorderWidthText(const CString& text);
  bool SetMarginTexts(const CString& width, const CString& height);
  // Also applied to the frame's editing view at once.
  bool SetScrollingText(const CString& text);
  void SetRowsCols(const CString& rows, const CString& columns);
  void SetFrameBorder(int value) { frameBorder_ = value; }
  void SetBorderColor(int colour);
  void SetMargins(int width, int height);
  CString FormatSizeList(bool isColumn) const;
  // Writes ROWS and COLS back; the document is marked modified on a change.
  void WriteRowsCols(Run* element);

  // ---- layout ----
  void SetRect(const RECT& rect, bool layout);
  // How many times a layout moved or showed a frame view.
  static int FrameViewMoveCount();
  bool GetCellRect(int row, int column, const RECT& frameRect, RECT& out, bool layout) const;
  void ComputeSplitterRects();
  void ComputeSplitterColors();
  void ComputeSplitterVisibility();
  int GetBorderWidth() const;
  int GetEffectiveFrameBorder() const;
  int GetEdgeFrameBorder(int side) const;
  RankedColor GetOwnBorderColor() const;
  RankedColor GetEdgeBorderColor(int side) const;

  // ---- drawing and hit testing ----
  void DrawBorders(CDC* dc);
  void DrawSplitter(CDC* dc, const FrameSplitter& splitter) const;
  CorvelFramesetManager* HitTestFrame(POINT point);
  void HitTestBorder(FramesetHit& out, POINT point);

  // ---- border dragging and structural edits (inside an edit the caller
  // brackets; false when an element could not be made) ----
  // The rectangle a drag of the splitter (row, column) or of an outer edge
  // may reach; with Ctrl the frameset's own extent.
  bool GetDragBounds(int row, int column, int flags, RECT& out) const;
  // Moves the splitter after entry index of the list to position within
  // [start, end]; total is the whole length the list shares.
  void MoveSplitter(std::vector<FrameSizeEntry>& list, int index, int count, int start, int end, int position,
                    int total) const;
  // Every entry but the two, of either of their units, takes its laid-out
  // size as its value, so that it keeps its place on screen.
  static void RebaseOtherSizes(int first, int second, std::vector<FrameSizeEntry>& list, int total);
  // Resizes by the splitter of the hit; status 0 records it as an edit.
  bool ApplyBorderDrag(const FramesetHit& hit, const RECT& bounds, int x, int y, int status);
  // A new row (or column) at the drag's end: a frame is wrapped in a new
  // frameset; a frameset gets a new line, unless not plain and the drag
  // came from an outer edge. The range covers the changed element.
  bool SplitRows(int hitFlags, const RECT& bounds, int y, int row, bool before, RunRange& range, bool plain);
  bool SplitColumns(int hitFlags, const RECT& bounds, int x, int column, bool before, RunRange& range, bool plain);
  // row (column) -1 is the last.
  bool InsertRow(int y, int row, bool before, RunRange& range);
  bool InsertColumn(int x, int column, bool before, RunRange& range);
  bool WrapInRows(const RECT& bounds, int y, bool before, RunRange& range);
  bool WrapInColumns(const RECT& bounds, int x, bool before, RunRange& range);
  // The neighbour on the given side takes the line's length and border.
  bool DeleteRow(int index, bool towardsPrevious, RunRange& range);
  bool DeleteColumn(int index, bool towardsPrevious, RunRange& range);
  // A 1 x 1 frameset gives way to its only child.
  void CollapseSingleChild();
  // The element's first NOFRAMES goes just before it.
  static void MoveNoframesOut(Run* element);
  // The other frame of a two-cell frameset; null otherwise.
  CorvelFramesetManager* GetOtherCellOfPair(int row, int column) const;

  // ---- navigation and collection ----
  CorvelFramesetManager* GetParent() const { return parent_; }
  void SetParent(CorvelFramesetManager* parent) { parent_ = parent; }
  CorvelFramesetManager* GetChild(int row, int column) const;
  CorvelFramesetManager* GetNextSibling() const;
  CorvelFramesetManager* GetPreviousSibling() const;
  CorvelFramesetManager* GetFirstChild() const;
  CorvelFramesetManager* FindNodeForElement(Run* element);
  CorvelFramesetManager* FindNodeForView(CWnd* view, bool descend);
  bool Contains(const CorvelFramesetManager* node, bool descend) const;
  CWnd* GetFirstFrameView() const;
  void CollectViews(std::vector<CWnd*>& out) const;
  void CollectFrames(std::vector<CorvelFramesetManager*>& out, bool descend, bool unique);
  void CollectFrameNames(std::vector<CString>& out) const;
  void ShowFrameViews(int showCommand) const;

  // ---- state ----
  bool IsFrameset() const { return isFrameset_; }
  bool IsReady() const { return ready_; }
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }
  bool GetSizeEntry(int index, bool isColumn, int& value, int& unit) const;
  const FrameSizeEntry* SizeEntry(int index, bool isColumn) const;
  const FrameSplitter* GetSplitter(int index, bool isColumn) const;
  CWnd* GetFrameView() const { return frameView_; }
  // Set by the host as it gives the node its view.
  void SetFrameView(CWnd* view);
  FramesetViewHost* GetHost() const { return host_; }
  Run* GetElement() const { return element_; }
  // The element the node mirrors from now on, its view kept.
  void SetElement(Run* element) { element_ = element; }
  RECT GetRect() const { return layoutRect_; }
  RECT GetHitRect() const { return hitRect_; }
  void SetHitRect(const RECT& rect) { hitRect_ = rect; }
  bool NeedsLayout() const { return needsLayout_; }
  bool BordersDirty() const { return bordersDirty_; }
  bool NodeAttributesChanged() const { return attributesChanged_; }
  int GetFrameBorder() const { return frameBorder_; }
  int GetBorderColor() const { return borderColour_; }
  int GetScrolling() const { return scrolling_; }
  int GetMarginWidth() const { return marginWidth_; }
  int GetMarginHeight() const { return marginHeight_; }
  CString recordedPath;
  CString recordedTitle;

 private:
  // The frame's editing view shows its bars as SCROLLING says.
  void ApplyScrolling();
  void Init();
  void MoveFrameView(const RECT& rect);
  void ClearChildren(bool keepViews);
  bool IsRootOfView() const;
  // Cells along one side, in order.
  std::vector<CorvelFramesetManager*> ChildrenAlong(int side) const;
  int CellIndexInParent() const;
  void DrawCrossing(CDC* dc, const FrameSplitter& row, const FrameSplitter& column) const;
  bool ParentSharesHost() const;
  Run* CellElement(int row, int column) const;
  bool InsertLine(bool isColumn, int position, int index, bool before, RunRange& range);
  bool WrapInside(bool isColumn, const RECT& bounds, int position, bool before, RunRange& range);
  bool DeleteLine(bool isColumn, int index, bool towardsPrevious, RunRange& range);

  FramesetViewHost* host_;
  CorvelFramesetManager* parent_;
  std::vector<std::vector<std::unique_ptr<CorvelFramesetManager>>> grid_;
  std::vector<FrameSizeEntry> rowSizes_;
  std::vector<FrameSizeEntry> columnSizes_;
  std::vector<FrameSplitter> rowSplitters_;
  std::vector<FrameSplitter> columnSplitters_;
  int rows_ = 0;
  int columns_ = 0;
  int borderWidth_ = kDefaultFrameBorderWidth;
  CWnd* frameView_ = nullptr;
  int marginWidth_ = -1;
  int marginHeight_ = -1;
  int scrolling_ = kScrollingAuto;
  RECT layoutRect_{0, 0, 0, 0};
  RECT hitRect_{0, 0, 0, 0};
  int frameBorder_ = kFrameBorderInherit;
  int borderColour_ = kNoFrameColor;
  bool isFrameset_ = false;
  bool ready_ = false;
  bool needsLayout_ = false;
  bool bordersDirty_ = false;
  bool attributesChanged_ = true;
  Run* element_ = nullptr;
};
