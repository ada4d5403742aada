// The framework's wrapper of a tree control kit window: creation and the
// kit's messages as member functions.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/win/messages/control_messages.h"

class CSftTree : public CWnd {
  DECLARE_DYNAMIC(CSftTree)

 public:
  CSftTree() = default;
  ~CSftTree() override = default;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int InsertItem(const char16_t* text, int position = -1) {
    return Ask(kTreeKitInsertItem, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text));
  }
  // The item with its descendants; -1: every item.
  void DeleteItem(int item) { Ask(kTreeKitDeleteItem, static_cast<WPARAM>(item)); }
  void SetItemText(int item, const char16_t* text) {
    Ask(kTreeKitSetText, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  }
  int GetCount() const { return Ask(kTreeKitGetCount); }
  int GetLevel(int item) const { return Ask(kTreeKitGetLevel, static_cast<WPARAM>(item)); }
  void SetLevel(int item, int level) { Ask(kTreeKitSetLevel, static_cast<WPARAM>(item), level); }
  BOOL IsShown(int item) const { return Ask(kTreeKitIsShown, static_cast<WPARAM>(item)); }
  BOOL IsExpanded(int item) const { return Ask(kTreeKitIsExpanded, static_cast<WPARAM>(item)); }
  void Expand(int item, BOOL on) { Ask(kTreeKitExpand, static_cast<WPARAM>(item), on ? 1 : 0); }
  // A shared image id as the item's picture (-1: none).
  void SetImage(int item, int image) { Ask(kTreeKitSetImage, static_cast<WPARAM>(item), image); }
  int GetImage(int item) const { return Ask(kTreeKitGetImage, static_cast<WPARAM>(item)); }
  // The column's cells drawn by the painter (null: by the kit); FALSE
  // without that column.
  BOOL SetCellPainter(int column, const TreeKitCellPainter* painter) {
    return Ask(kTreeKitSetCellPainter, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(painter)) > 0;
  }
  // The window font and the kit's second (bold) font; null leaves one as
  // it is.
  void SetFonts(HFONT plain, HFONT second) {
    if (plain) Ask(WM_SETFONT, reinterpret_cast<WPARAM>(plain), TRUE);
    if (second) Ask(kTreeKitSetSecondFont, reinterpret_cast<WPARAM>(second));
  }
  BOOL SetRowHeight(int height) { return Ask(kTreeKitSetRowHeight, static_cast<WPARAM>(height)); }
  int GetRowHeight() const { return Ask(kTreeKitGetRowHeight); }
  int GetCaretIndex() const { return Ask(kTreeKitGetCaret); }
  void SetCaretIndex(int item) { Ask(kTreeKitSetCaret, static_cast<WPARAM>(item)); }
  int GetSelection() const { return Ask(kTreeKitGetSelection); }
  void SetSelection(int item) { Ask(kTreeKitSetSelection, static_cast<WPARAM>(item)); }
  BOOL IsSelected(int item) const { return Ask(kTreeKitIsSelected, static_cast<WPARAM>(item)); }
  void SelectItem(int item, BOOL on) { Ask(kTreeKitSelect, static_cast<WPARAM>(item), on ? 1 : 0); }
  int GetSelectedCount() const { return Ask(kTreeKitGetSelectedCount); }
  // The first selected item; -1 when none.
  int GetFirstSelected() const {
    int first = -1;
    return Ask(kTreeKitGetSelectedItems, 1, reinterpret_cast<LPARAM>(&first)) > 0 ? first : -1;
  }
  int GetParentIndex(int item) const { return Ask(kTreeKitGetParent, static_cast<WPARAM>(item)); }
  int GetDependentCount(int item, BOOL allLevels) const {
    return Ask(kTreeKitCountBelow, static_cast<WPARAM>(item), allLevels ? 1 : 0);
  }
  void MakeVisible(int item) { Ask(kTreeKitMakeVisible, static_cast<WPARAM>(item)); }
  // After bulk changes: the scroll bars, and with them the client width,
  // follow the rows and columns at once.
  void RecalcLayout() { Ask(kTreeKitRecalcLayout); }
  int ItemAtPoint(POINT point) const { return Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(point.x, point.y)); }

 private:
  int Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, message, wParam, lParam)) : -1;
  }
};
