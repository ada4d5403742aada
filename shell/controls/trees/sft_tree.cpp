/*
 * Initialises the common controls, then creates the kit's window as a child control.
 */
#include "shell/controls/trees/sft_tree.h"

#include "platform/commctrl/common_controls.h"

IMPLEMENT_DYNAMIC(CSftTree, CWnd)

BOOL CSftTree::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(kTreeKitClass, nullptr, style, rect, parent, id);
}
