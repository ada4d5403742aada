// A frame's docking state: for each of its control bars (by control id)
// whether it shows, where it docks (dock bar, row, place in the row) or
// where it floats. Taken from one frame and applied to another whose bars
// carry the same control ids, it gives that frame the same arrangement.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

struct CControlBarInfo {
  UINT m_nBarID = 0;
  BOOL m_bVisible = FALSE;
  BOOL m_bFloating = FALSE;
  // Docked: the dock bar's id, the row and the place in it.
  UINT m_nDockBarID = 0;
  int m_nRow = -1;
  int m_nIndex = -1;
  // Floating: the floating frame's top-left corner on the screen.
  POINT m_pointPos{0, 0};
};

class CDockState {
 public:
  void Clear() { m_arrBarInfo.clear(); }
  std::vector<CControlBarInfo> m_arrBarInfo;
};
