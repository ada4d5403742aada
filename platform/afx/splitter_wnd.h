// CSplitterWnd: a window cut into rows and columns of panes, each pane a
// child with the id AFX_IDW_PANE_FIRST + 16 * row + column, with bars
// between them that the mouse drags. The splitter itself usually is a
// frame's pane (id AFX_IDW_PANE_FIRST), made in the frame's OnCreateClient.
#pragma once

#include <vector>

#include "platform/afx/frame_wnd.h"

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

 public:
  static constexpr int kMaxRows = 16;
  static constexpr int kMaxColumns = 16;

  // A fixed set of panes (nRows x nCols, each at most 16), made by CreateView.
  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  // Makes the pane of a row and column: a view of the class, sized as given
  // when the splitter is laid out.
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
  CWnd* GetPane(int row, int col) const;
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  // Places the panes and bars in the client area.
  virtual void RecalcLayout();
  CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

  // The splitter bars' width and the border around the panes.
  int m_cxSplitter = 6;
  int m_cySplitter = 6;
  // Space between the client edge and the panes.
  int m_cxBorder = 0;
  int m_cyBorder = 0;

  // The parts of a splitter that OnDrawSplitter draws.
  enum ESplitType { splitBox = 0, splitBar = 1, splitIntersection = 2, splitBorder = 3 };

  // One row or column: the size its owner asks for, the size below which it
  // closes, and what the last layout gave it.
  struct Track {
    int ideal = 0;
    int minimum = 0;
    int current = 0;
  };

 protected:
  std::vector<Track>& RowTracks() { return rows_; }
  std::vector<Track>& ColumnTracks() { return columns_; }

  // Draws one part; without a DC the part is only invalidated.
  virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const RECT& rect);
  // The bars between the panes, as far as the inside extends.
  virtual void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  // Routes commands to the frame, as a view's parent would.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_MESSAGE_MAP()

 private:
  // Which bar a point is on: a row bar (above row+1), a column bar, or none.
  bool HitBar(CPoint point, bool& horizontal, int& index) const;

  std::vector<Track> rows_;
  std::vector<Track> columns_;
  bool tracking_ = false;
  bool trackingRow_ = false;
  int trackIndex_ = -1;
  int trackStart_ = 0;
  int trackOrigin_ = 0;
};
