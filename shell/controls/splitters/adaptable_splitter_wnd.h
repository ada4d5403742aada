// AdaptableSplitterWnd: a window cut into up to 16 rows and 16 columns of
// panes, with bars the user drags by mouse or keyboard, scroll bars shared
// by a row or column of panes, and the framework splitter's drawing. It is
// only made static (as many rows and columns as it may ever have), so no
// split box shows and no pane is split off or merged by the user. The
// document frame's splitter derives from it; so does the site window's,
// which orders its columns by the site settings.
#pragma once

#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "shell/controls/splitters/splitter_layout.h"

class CDC;

class AdaptableSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(AdaptableSplitterWnd)

 public:
  static constexpr int kMaxTracks = 16;
  // Child ids: panes from 59648 (16 per row), the shared scroll bars, the
  // size box.
  static constexpr int kFirstPaneId = 0xE900;
  static constexpr int kLastPaneId = 0xE9FF;
  static constexpr int kFirstHorzScrollId = 59904;
  static constexpr int kFirstVertScrollId = 59920;
  static constexpr int kSizeBoxId = 59936;
  // Hit codes: boxes, the bar below row r (101 + r), right of column c
  // (201 + c), and the crossing of both (301 + 15 r + c).
  static constexpr int kHitNothing = 0;
  static constexpr int kHitVertBox = 1;
  static constexpr int kHitHorzBox = 2;
  static constexpr int kHitBothBoxes = 3;
  static constexpr int kHitRowBarFirst = 101;
  static constexpr int kHitColumnBarFirst = 201;
  static constexpr int kHitCrossingFirst = 301;
  // The framework splitter's own cursors, where the resources hold them.
  static constexpr int kCrossingCursorId = 30979;
  static constexpr int kColumnCursorId = 30980;
  static constexpr int kRowCursorId = 30981;

  enum ESplitType { splitBox = 0, splitBar = 1, splitIntersection = 2, splitBorder = 3 };
  using Track = SplitterTrack;

  // newLook: the 3-D metrics (bar 7, gap 7, border 2), else the flat ones.
  explicit AdaptableSplitterWnd(bool newLook = true);

  // Layout position to the row and column a pane was made at.
  virtual int RowIndexMap(int row) const { return row; }
  virtual int ColumnIndexMap(int column) const { return column; }
  // A fixed grid of rows x columns (1..16 each); the panes come from
  // CreateView.
  virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                            UINT nID = AFX_IDW_PANE_FIRST);
  // Makes the pane at (row, col) of the view class; without a context, one
  // from the active pane's document. False, and nothing changed, when the
  // view can't be made.
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  virtual int IdFromRowCol(int row, int col, bool mapped = false) const;
  // Places the panes, scroll bars and size box, then redraws the bars.
  virtual void RecalcLayout();
  // Draws one part; without a DC the part is only invalidated.
  virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const RECT& rect);
  virtual void OnInvertTracker(const RECT& rect);
  virtual BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID);
  virtual void DeleteView(int row, int col);
  // A static splitter neither splits nor merges: these answer false.
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  virtual BOOL DeleteRow(int rowDelete);
  virtual BOOL DeleteColumn(int colDelete);
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
  virtual BOOL CanActivateNext(BOOL bPrev = FALSE);
  virtual void ActivateNext(BOOL bPrev = FALSE);
  // Starts tracking the first crossing, row bar or column bar by keyboard.
  virtual BOOL DoKeyboardSplit();
  // A pane scrolled: the panes of its row (vertically) and column
  // (horizontally) scroll alike. doScroll false only asks.
  virtual BOOL DoScroll(CWnd* pPane, UINT message, UINT nScrollCode, BOOL bDoScroll);
  virtual BOOL DoScrollBy(CWnd* pPane, SIZE sizeScroll, BOOL bDoScroll);
  virtual int HitTest(CPoint pt) const;
  virtual void GetInsideRect(RECT& rect) const;
  virtual void GetHitRect(int ht, RECT& rect) const;
  // Sets the ideal size of the row above (column left of) a dropped bar.
  virtual void TrackRowSize(int y, int row);
  virtual void TrackColumnSize(int x, int col);
  virtual void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);
  virtual void SetSplitCursor(int ht);
  virtual void StartTracking(int ht);
  virtual void StopTracking(BOOL bAccept);

  // The pane shown at (row, col): with mapped, the one made at the mapped
  // place.
  CWnd* GetPane(int row, int col, bool mapped = false) const;
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }
  // Current and minimum size; both 0 before the infos exist.
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  // WS_HSCROLL and WS_VSCROLL: shared scroll bars shown (made when missing).
  DWORD GetScrollStyle() const;
  void SetScrollStyle(DWORD dwStyle);
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
  // The window whose sizing border the size box stands for.
  CWnd* GetSizingParent() const;
  bool IsTracking() const { return tracking_; }
  const RECT& TrackerRect() const { return tracker_; }

  // The metrics of the window look.
  int m_cxSplitter, m_cySplitter;
  int m_cxBorderShare, m_cyBorderShare;
  int m_cxSplitterGap, m_cySplitterGap;
  int m_cxBorder, m_cyBorder;

 protected:
  std::vector<Track>& RowTracks() { return rowInfo_; }
  std::vector<Track>& ColumnTracks() { return columnInfo_; }
  // The common creation step: the window at zero size, then the infos.
  BOOL CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID);
  // Whether a row (rows) or column that gets the rest for want of a gap
  // is shortened by the gap less the 3-D border.
  virtual bool ShortensLastFitting(bool rows, int index) const;
  // Whether bars may be dragged and show the split cursor.
  virtual bool AllowsTracking() const { return true; }
  // After each layout, for what depends on the columns' sizes.
  virtual void OnLayoutDone() {}

  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT OnNcCreateMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnCancelModeMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnCaptureChangedMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnDisplayChangeMessage(WPARAM wParam, LPARAM lParam);
  // A shared scroll bar's message goes to the panes of its column (row),
  // one after another.
  LRESULT OnHScrollMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnVScrollMessage(WPARAM wParam, LPARAM lParam);
  bool ForwardSharedScroll(UINT message, WPARAM wParam, HWND bar);

  DECLARE_MESSAGE_MAP()

 private:
  // Lays the panes out again unless minimised, invisible or of zero size.
  void RelayoutIfShown();
  // The left (top) edge of each pane column (row) in client coordinates.
  int ColumnLeft(int col) const;
  int RowTop(int row) const;
  void MoveTracker(CPoint point);

  int rows_ = 0;
  int columns_ = 0;
  int maxRows_ = 1;
  int maxColumns_ = 1;
  bool hasHScroll_ = false;
  bool hasVScroll_ = false;
  std::vector<Track> columnInfo_;
  std::vector<Track> rowInfo_;
  bool tracking_ = false;
  bool tracking2_ = false;
  CPoint trackOffset_;
  RECT trackLimit_{};
  RECT tracker_{};
  RECT tracker2_{};
  int hitTrack_ = kHitNothing;
  CWnd* activeBeforeTracking_ = nullptr;
  bool capturing_ = false;
};
