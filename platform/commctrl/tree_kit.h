// The tree control kit: a tree with columns kept as one list of items, each
// with a level (its children are the deeper items that follow it), texts per
// column, a record pointer, an image, expanded and selected states. The
// window class draws itself through a DC; its messages carry the numbers
// below. Items are indexes in the list; -1 stands for none (or all, where
// said).
#pragma once

#include "platform/base/system/windef.h"
#include "platform/gdi/wingdi.h"
#include "platform/image/image_list.h"

inline constexpr const char16_t* kTreeKitClass = u"SoftelTreeControl32";

// A right click (button up) asks the parent for its context menu
// (WM_CONTEXTMENU with the screen point); key downs go to the parent first
// as WM_VKEYTOITEM (answer -2: taken).
// Style bit: several items may be selected.
inline constexpr DWORD kTreeKitMultipleSelection = 0x8;

// wParam / lParam / answer of each message.
enum TreeKitMessage : UINT {
  kTreeKitInsertItem = 0x408,     // position (-1: the end) / text / the new item
  kTreeKitDeleteItem = 0x409,     // item with its descendants (-1: every item)
  kTreeKitGetTextLength = 0x40A,  // item / - / length of its text in the current column
  kTreeKitGetText = 0x40B,        // item / buffer of length + 1 units / length copied
  kTreeKitSetText = 0x40C,        // item / text of the current column / TRUE
  kTreeKitGetLevel = 0x415,       // item / - / level, -1 for no item
  kTreeKitSetLevel = 0x416,       // item / level
  kTreeKitIsShown = 0x417,        // item / - / whether every ancestor is expanded
  kTreeKitIsExpanded = 0x41D,     // item
  kTreeKitExpand = 0x41E,         // item / 1 expand, 0 collapse
  kTreeKitGetCaret = 0x421,       // - / - / item
  kTreeKitSetCaret = 0x422,       // item
  kTreeKitGetCount = 0x423,       // - / - / number of items
  kTreeKitGetSelection = 0x424,   // single selection: the selected item
  kTreeKitSetSelection = 0x425,   // item (-1: none)
  kTreeKitGetRecord = 0x426,      // item / - / record pointer
  kTreeKitSetRecord = 0x427,      // item / record pointer
  kTreeKitGetRowRect = 0x429,     // item / RECT* / whether the row is on view
  kTreeKitIsSelected = 0x42A,     // item
  kTreeKitSelect = 0x42B,         // item (-1: all) / 1 select, 0 deselect
  kTreeKitGetSelectedCount = 0x42C,
  kTreeKitGetSelectedItems = 0x42D,  // capacity / int* / number written
  kTreeKitGetFirstVisible = 0x430,
  kTreeKitSetFirstVisible = 0x431,    // item
  kTreeKitGetParent = 0x434,          // item / - / parent, -1 at the top level
  kTreeKitCountBelow = 0x437,         // item / 1 all levels, 0 children only
  kTreeKitGetFirstChild = 0x438,      // item / 1 / first child or -1
  kTreeKitGetScroll = 0x453,          // - / - / the scroll position (the first visible item)
  kTreeKitSetScroll = 0x454,          // position
  kTreeKitSetCurrentColumn = 0x458,   // column / - / column, -1 when there is none
  kTreeKitColumns = 0x445,            // 0: the number of columns; n: n columns / their widths (int*, may be null)
  kTreeKitSortChildren = 0x471,       // parent (-1: top level) / TreeKitCompare
  kTreeKitDragInfo = 0x443,           // - / TreeKitDragInfo* / TRUE
  kTreeKitSetColumn = 0x475,          // column / const TreeKitColumn* / TRUE
  kTreeKitGetColumn = 0x476,          // column / TreeKitColumn* / TRUE
  kTreeKitLastClickedColumn = 0x477,  // - / - / the column of the last click
  kTreeKitFindText = 0x486,           // start after item (-1: from the first) / text / item or -1
  kTreeKitDropHighlight = 0x4A1,      // item (-1 with lParam -1: asks which) / 1 on, 0 off / the item
  kTreeKitMakeVisible = 0x4A6,
  kTreeKitSetEditColumn = 0x4A7,   // column being edited in place
  kTreeKitCellRect = 0x469,        // item / RECT* (in: left = column) / whether the cell is on view
  kTreeKitGetColors = 0x479,       // - / TreeKitColors* / TRUE
  kTreeKitSetColors = 0x47A,       // - / const TreeKitColors* / TRUE
  kTreeKitSelectionLook = 0x482,   // 1 normal, 2 while an editor is open        // item: scrolled into view
  kTreeKitItemAtPoint = 0x4BC,     // - / MAKELPARAM(x, y) client point / item or -1
  kTreeKitSetImage = 0x4C0,        // item / image id (-1: none)
  kTreeKitGetImage = 0x4C1,        // item / - / image id
  kTreeKitSetImages = 0x4C2,       // - / const TreeKitImages* (null: no pictures) / TRUE
  kTreeKitSetCellPainter = 0x4C3,  // column / const TreeKitCellPainter* (null: the kit draws) / FALSE: no column
  kTreeKitSetColumnTitle = 0x446,  // column / text: the header shows while a column has a title / TRUE
  kTreeKitSetCallback = 0x470,     // data / TreeKitCallback (null: none) / TRUE
  kTreeKitSetPalette = 0x4C7,      // - / HPALETTE realised when painting (null: none) / TRUE
  kTreeKitGetPalette = 0x4C8,      // - / - / the HPALETTE
  kTreeKitTellFocus = 0x4C9,       // 1: focus changes reach the parent as kTreeKitFocusGained/Lost / TRUE
  kTreeKitSetSecondFont = 0x4CA,   // the tree's second (bold) font as a HFONT / - / TRUE
  kTreeKitGetSecondFont = 0x4CB,   // - / - / that HFONT (null when none)
  kTreeKitRecalcLayout =
      0x4CC,  // - / - / TRUE: the scroll bars follow the items and columns now, not at the next paint
  kTreeKitSetRowHeight = 0x4CE,  // height in pixels of every row (at least 1; 16 at first) / - / FALSE when refused
  kTreeKitGetRowHeight = 0x4CF,  // - / - / the row height
  // Options, each wParam / lParam stored as given and answered by
  // kTreeKitGetOption (wParam: the option's message).
  kTreeKitOptionA = 0x45B,
  kTreeKitOptionB = 0x463,
  kTreeKitOptionC = 0x473,
  kTreeKitOptionD = 0x47C,
  kTreeKitOptionE = 0x47E,
  kTreeKitOptionF = 0x4A3,
  kTreeKitOptionG = 0x44B,
  kTreeKitOptionH = 0x4D0,
  kTreeKitGetOption = 0x4A4,  // option message / - / its last wParam (0 when never set)
};

// A column: its width, the style bits added to an in-place editor's, and
// flags (kTreeKitColumnEditable: its cells are edited in place).
struct TreeKitColumn {
  int width;
  DWORD editorStyle;
  DWORD flags;
  DWORD reserved;
};
inline constexpr DWORD kTreeKitColumnEditable = 0x20;

// The colours rows are drawn in (a new tree takes the system's).
struct TreeKitColors {
  COLORREF window;
  COLORREF text;
  COLORREF selection;
  COLORREF selectionText;
};

// The pictures drawn before the first column's text: picture i of the list
// stands for image id ids[i] (with null ids, for image id i).
struct TreeKitImages {
  HIMAGELIST list;
  const int* ids;
  int count;
};

// Draws one cell of a column in place of the kit: the cell's rectangle, the
// item, its text in that column and whether the row is selected; the DC has
// the row's text colour and a transparent background. FALSE leaves the cell
// to the kit's own drawing.
struct TreeKitCellPainter {
  BOOL (*paint)(LPARAM data, HDC dc, const RECT& cell, int item, const char16_t* text, BOOL selected);
  LPARAM data;
};

// Called with the data given when it was set, the notification code and the
// caret item, before each notification goes to the parent.
using TreeKitCallback = void (*)(LPARAM data, int code, int item);

// Notification codes in WM_COMMAND to the parent, in the order a left click
// sends them: kTreeKitFocusClick (posted, when the click gave the tree the
// focus), kTreeKitSelectionChanged, kTreeKitSelectionDone, kTreeKitButtonDown,
// then kTreeKitButtonUp when the button comes up.
inline constexpr WORD kTreeKitButtonDown = 2;
inline constexpr WORD kTreeKitButtonUp = 3;
inline constexpr WORD kTreeKitSelectionChanged = 5;
// A drag of items: the left button went down on an item and moved past the
// drag distance (the tree holds the mouse from then on), moved further,
// came up (kTreeKitDragInfo tells where), or the drag was given up (Escape,
// or another window took the mouse). No kTreeKitButtonUp follows a drag.
inline constexpr WORD kTreeKitDragBegin = 8;
inline constexpr WORD kTreeKitDragOver = 9;
inline constexpr WORD kTreeKitDragEnd = 0x0A;
inline constexpr WORD kTreeKitDragCancel = 0x0B;
inline constexpr WORD kTreeKitHover = 0x11;        // the mouse moved over the tree
inline constexpr WORD kTreeKitToggle = 0x1F;       // an item's open/close box was clicked (the item is current)
inline constexpr WORD kTreeKitDoubleClick = 0x21;  // an item was double-clicked (the item is current)
inline constexpr WORD kTreeKitSelectionDone = 0x27;
inline constexpr WORD kTreeKitFocusClick = 0x2D;
inline constexpr WORD kTreeKitColumnClick = 0x30;    // a column head was clicked (the last clicked column)
inline constexpr WORD kTreeKitColumnResized = 0x31;  // the user dragged a column head's edge (kTreeKitGetColumn tells)
// Told only after kTreeKitTellFocus, to the parent only.
inline constexpr WORD kTreeKitFocusGained = 0x40;
inline constexpr WORD kTreeKitFocusLost = 0x41;

// Where a dragged object is: the cursor (screen coordinates) and the tree
// when the cursor is over it, else null.
struct TreeKitDragInfo {
  POINT point;
  HWND window;
};

// Orders two items by the current column's texts and their records.
using TreeKitCompare = int (*)(HWND tree, const char16_t* a, const char16_t* b, LPARAM recordA, LPARAM recordB);

namespace pl {
void RegisterTreeKitClass();
}  // namespace pl
