/*
 * Takes key presses before the kit's window sees them and turns them into a move or a request to
 * the parent. OnKey finds a target row from the current one and MoveTo carries it out; a false
 * result passes the key on to the kit. Groups are never opened or closed here: the parent is told
 * and does it.
 */
#include "shell/controls/trees/hierarchical_tree_control.h"

#include "platform/win/input/window_input.h"

IMPLEMENT_DYNAMIC(HierarchicalTreeControl, CSftTree)

BEGIN_MESSAGE_MAP(HierarchicalTreeControl, CSftTree)
ON_WM_DESTROY()
END_MESSAGE_MAP()

int HierarchicalTreeControl::Current() const { return multipleSelection ? GetFirstSelected() : GetSelection(); }

// Sent and not posted, so the parent has acted when this returns.
void HierarchicalTreeControl::Tell(WORD code) {
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

bool HierarchicalTreeControl::MoveTo(int target, int current) {
  // Catches targets past either end, so OnKey may pass c + 1 or GetCount() - 1 unchecked.
  if (target == -1 || target == current || target < 0 || target >= GetCount()) return false;
  SetSelection(target);
  SetCaretIndex(target);
  MakeVisible(target);
  // Comes last, so that the parent already finds the new selection and caret.
  Tell(kSelectionChanged);
  return true;
}

BOOL HierarchicalTreeControl::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd && OnKey(static_cast<int>(msg->wParam))) return TRUE;
  return CSftTree::PreTranslateMessage(msg);
}

bool HierarchicalTreeControl::OnKey(int key) {
  // With nothing selected this is -1, and the row counts as neither a group nor open; Down then
  // goes to row 0.
  const int c = Current();
  const bool members = c >= 0 && HasMembers(c);
  const bool open = c >= 0 && IsExpanded(c);
  int target = -1;
  switch (key) {
    case VK_RETURN:
      if (!members) return false;
      Tell(kToggleGroup);
      return true;
    case VK_END: target = GetCount() - 1; break;
    case VK_HOME: target = 0; break;
    case VK_LEFT:
      if (members && open) {
        Tell(kToggleGroup);
        return true;
      }
      target = GetParentIndex(c);
      if (target < 0) return true;  // the top level: swallowed without a move
      break;
    case VK_UP: {
      if (GetCount() == 0) return false;
      target = c;
      // Rows are numbered with the hidden ones included. From row 3 above a closed group 0 with
      // members 1 and 2, rows 2 and 1 are passed over and 0 is taken. If no row fits, target stays
      // c and MoveTo refuses it.
      for (int i = c - 1; i >= 0; --i) {
        const int parent = GetParentIndex(i);
        if (HasMembers(i) || parent < 0 || IsExpanded(parent)) {
          target = i;
          break;
        }
      }
      break;
    }
    case VK_RIGHT:
      if (!members) return true;
      if (!open) {
        Tell(kToggleGroup);
        return true;
      }
      // With Shift or Ctrl held the key is left to the kit.
      if (c + 1 < GetCount() && GetLevel(c + 1) > GetLevel(c) && !(GetKeyState(VK_SHIFT) & 0x8000) &&
          !(GetKeyState(VK_CONTROL) & 0x8000)) {
        target = c + 1;
        break;
      }
      return false;
    case VK_DOWN:
      // On the last row c + 1 equals GetCount(), so MoveTo refuses it and the key goes to the kit.
      if (!members || open) {
        target = c + 1;
        break;
      }
      for (int i = c + 1; i < GetCount(); ++i) {
        if (HasMembers(i)) {
          target = i;
          break;
        }
      }
      if (target < 0) return false;
      break;
    case VK_ADD:
      // The request is a toggle, so sending it for an open group would close it.
      if (members && !open) Tell(kToggleGroup);
      return true;
    case VK_SUBTRACT:
      if (members && open) Tell(kToggleGroup);
      return true;
    default: return false;
  }
  return MoveTo(target, c);
}
