// The keyboard of tree-list views: moving, opening and closing with the
// arrows and pages, and type-ahead search among the items of one level.
#include <algorithm>

#include "platform/base/time/clock.h"
#include "platform/win/input/window_input.h"
#include "shell/controls/trees/tree_list_view.h"

namespace {

constexpr DWORD kTypeAheadPause = 480;  // ms after a sequence's first key
constexpr int kTypeAheadMax = 255;      // keys; the buffer holds a terminating zero besides

// Shared by every tree-list view of the process.
struct TypeAhead {
  char16_t keys[kTypeAheadMax + 1] = {};
  int count = 0;
  // The start value makes the unsigned difference now + 1, so at a tick count of 1000 the first
  // key sees 1001 ms and opens a new sequence.
  DWORD firstKeyTime = static_cast<DWORD>(-1);
};
// Because the buffer is shared, keys typed in one view within the pause continue a sequence begun
// in another.
TypeAhead& SharedTypeAhead() {
  static TypeAhead typeAhead;
  return typeAhead;
}

}  // namespace

LRESULT CTreeListView::OnKeyToItemMessage(WPARAM wParam, LPARAM) { return OnKeyToItem(LOWORD(wParam)); }

int CTreeListView::OnKeyToItem(UINT key) {
  if (!tree_->m_hWnd || tree_->GetCount() == 0) return -1;
  const bool shift = IsKeyDown(VK_SHIFT), control = IsKeyDown(VK_CONTROL);
  const int caret = tree_->GetCaretIndex();
  TreeItemRecord* record = RecordOf(caret);
  // The record's flag makes a folder without any child rows count too.
  const bool folderLike = (caret >= 0 && tree_->GetDependentCount(caret, TRUE) > 0) || (record && record->folder);
  switch (key) {
    case VK_BACK:
    case VK_DELETE: OnEditDelete(); return -2;
    case VK_ESCAPE: return -1;
    case VK_PRIOR: {
      const int first = static_cast<int>(tree_->SendMessage(kTreeKitGetFirstVisible));
      if (first != 0) {
        // Near the end no item reaches the bottom edge: a page is then the
        // rows that fit, not a jump past the last item.
        int bottom = ItemAtBottomEdge();
        if (bottom < 0) bottom = first + RowsPerPage();
        // Steps back as many items as lie between the first and the bottom one: first 40 and
        // bottom 60 give 20, while first 10 and bottom 30 stop at 0. The loop then climbs to a
        // shown row. Paging scrolls only; caret and selection stay.
        int top = std::max(0, 2 * first - bottom);
        while (top > 0 && !tree_->IsShown(top)) --top;
        tree_->SendMessage(kTreeKitSetFirstVisible, static_cast<WPARAM>(top));
      }
      return -2;
    }
    case VK_NEXT: {
      const int bottom = ItemAtBottomEdge();
      // The item at the bottom edge becomes the first visible one. When no item reaches that edge,
      // the end is already on view and nothing scrolls.
      if (bottom >= 0) tree_->SendMessage(kTreeKitSetFirstVisible, static_cast<WPARAM>(bottom));
      return -2;
    }
    case VK_LEFT: {
      // Left first closes an open folder; on anything else it moves to the parent, and at the top
      // level it does nothing.
      if (folderLike && tree_->IsExpanded(caret)) {
        ToggleExpand(caret, 0, 0);
        return -2;
      }
      const int parent = tree_->GetParentIndex(caret);
      if (parent < 0) return -2;
      SelectAlone(parent, true);
      tree_->SetCaretIndex(parent);
      tree_->MakeVisible(parent);
      UpdateStatusText(1);
      return -2;
    }
    case VK_UP:
    case VK_DOWN: {
      int next = caret;
      do {
        // Rows inside closed folders have indexes too, so the step repeats until a shown row or an
        // end of the tree is reached.
        next += key == VK_UP ? -1 : 1;
      } while (next >= 0 && next < tree_->GetCount() && !tree_->IsShown(next));
      if (next < 0 || next >= tree_->GetCount()) return -1;
      SelectAlone(next, true);
      tree_->MakeVisible(next);
      if (next != caret) UpdateStatusText(1);
      return -1;
    }
    case VK_RIGHT:
      if (!folderLike) return -2;
      if (tree_->IsExpanded(caret)) {
        // Children follow their folder directly, so a deeper level at the next index means that
        // item is the first child.
        if (caret + 1 < tree_->GetCount() && tree_->GetLevel(caret + 1) > tree_->GetLevel(caret)) {
          // With Shift or Control held the child is added to the selection instead of replacing
          // it.
          if (!shift && !control) SelectItem(-1, FALSE);
          SelectItem(caret + 1, TRUE);
          tree_->SetCaretIndex(caret + 1);
          tree_->MakeVisible(caret + 1);
          UpdateStatusText(1);
        }
      } else {
        ToggleExpand(caret, 0, 0);
      }
      return -2;
    case 42:
    case VK_MULTIPLY:
      if ((::GetKeyState(VK_NUMLOCK) & 0x8000) && record && record->folder) {
        SetRedraw(FALSE);
        if (tree_->IsExpanded(caret))
          CollapseAll(caret);
        else
          ExpandAll(caret);
        SetRedraw(TRUE);
        return -2;
      }
      // When the subtree was not toggled, VK_MULTIPLY goes to the tree, while 42 lies in the range
      // below and joins the type-ahead search.
      if (key == VK_MULTIPLY) return -1;
      break;
    default: break;
  }
  // In this range the virtual-key codes of digits and letters equal their upper-case characters,
  // which lets TypeAheadKey compare them with upper-cased names.
  if (key < 33 || key > 90) return -1;
  TypeAheadKey(static_cast<char16_t>(key));
  return -2;
}

int CTreeListView::RowsPerPage() {
  RECT client{}, row{};
  tree_->GetClientRect(&client);
  const int first = static_cast<int>(tree_->SendMessage(kTreeKitGetFirstVisible));
  // A failed query or an empty rectangle answers one row, which also avoids dividing by zero.
  if (!tree_->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&row)) ||
      row.bottom <= row.top)
    return 1;
  // All rows are taken to be as high as the first visible one: a client bottom of 300, a row top
  // of 20 and a height of 16 give 17.
  return std::max(1, static_cast<int>(client.bottom - row.top) / static_cast<int>(row.bottom - row.top));
}

int CTreeListView::ItemAtBottomEdge() {
  RECT client{};
  tree_->GetClientRect(&client);
  // The client rectangle's bottom is exclusive, so the last pixel row is one above it. Callers
  // take a negative answer as no item there.
  return tree_->ItemAtPoint(POINT{1, client.bottom - 1});
}

void CTreeListView::SelectAlone(int item, bool notify) {
  SelectItem(-1, FALSE);
  if (notify)
    SelectItemAndNotify(item, TRUE);
  else
    SelectItem(item, TRUE);
}

void CTreeListView::TypeAheadKey(char16_t key) {
  TypeAhead& typed = SharedTypeAhead();
  const DWORD now = ::GetTickCount();
  // Time counts from the first key, not the latest: keys at 0, 300 and 600 ms make the third start
  // a new sequence. The unsigned subtraction stays right when the tick count wraps.
  if (now - typed.firstKeyTime > kTypeAheadPause) {
    typed.count = 0;
    typed.firstKeyTime = now;
  }
  // A sequence holds at most 255 keys; later ones change nothing.
  if (typed.count < kTypeAheadMax) typed.keys[typed.count++] = key;
  typed.keys[typed.count] = u'\0';

  const int caret = std::max(tree_->GetCaretIndex(), 0);
  int parent = tree_->GetParentIndex(caret);
  if (parent < 0) parent = 0;
  TreeItemRecord* parentRecord = RecordOf(parent);
  int first, last, best, level;
  if (parentRecord && parentRecord->folder) {
    first = parent + 1;
    // The search covers the folder's dependents: parent 10 with 5 of them gives items 11 to 15.
    // The level test below drops those nested deeper.
    last = parent + tree_->GetDependentCount(parent, TRUE);
    best = parent + 1;
    level = tree_->GetLevel(parent) + 1;
  } else {
    first = parentRecord ? parent + 1 : parent;
    last = tree_->GetCount() - 1;
    best = parent;
    level = tree_->GetLevel(0);
  }
  std::vector<int> order;
  // The search starts after the caret and wraps round, with the caret's item last: for items 11 to
  // 15 and caret 13 the order is 14, 15, 11, 12, 13. Typing the same letter again after the pause
  // thus moves on to the next match.
  for (int i = caret + 1; i <= last; ++i) order.push_back(i);
  for (int i = first; i <= caret && i <= last; ++i) order.push_back(i);
  int bestLength = 0;
  char16_t mark = u'A';
  for (int item : order) {
    if (tree_->GetLevel(item) != level) continue;
    CString name = TextOf(item, nameColumn_);
    name.MakeUpper();
    int matched = 0;
    while (matched < typed.count && matched < name.GetLength() && name[matched] == typed.keys[matched]) ++matched;
    // A longer matching prefix beats a shorter one, and the first name to match every typed key
    // ends the search.
    if (matched > bestLength) {
      best = item;
      bestLength = matched;
      mark = u'A';
      if (matched == typed.count) break;
    } else if (matched == bestLength && matched < name.GetLength() && matched < typed.count) {
      // Among equally long matches, the name whose next character comes closest below the typed
      // key wins. For "SM" with SA, SK and ST in that order, SA is taken first, SK replaces it
      // because K lies between A and M, and ST is passed over.
      const char16_t next = name[matched];
      if (next >= mark && next < typed.keys[matched]) {
        best = item;
        mark = next;
      }
    }
  }
  SelectItem(-1, FALSE);
  SelectItemAndNotify(best, TRUE);
  // The caret moves along with the selection because the next key's search starts from it. With no
  // match at all, best is still the item it was set to at the start.
  tree_->SetCaretIndex(best);
  tree_->MakeVisible(best);
  UpdateStatusText(1);
}
