// The tree control kit's window: its messages on the item list, drawing
// through a DC (rows of the shown items from the first visible one, indented
// by level, with a box for items that have children), and its own mouse and
// keys: a click selects, the arrows move the caret among the shown items and
// open and close them.
#include <QHeaderView>
#include <QStandardItemModel>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/commctrl/tree_kit_model.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_class_name.h"
#include "platform/win/windows/window_state.h"

namespace pl {
namespace {

constexpr int kDefaultRowHeight = 16;
constexpr int kIndent = 16;
constexpr int kBox = 9;  // the open/close box of an item with children
constexpr int kDefaultColumnWidth = 120;
constexpr UINT kVKeyToItem = 0x002E;   // WM_VKEYTOITEM
constexpr UINT kContextMenu = 0x007B;  // WM_CONTEXTMENU
constexpr int kImageGap = 2;           // between an item's picture and its text
constexpr int kHorizontalLine = 8;     // pixels moved by one step of the horizontal bar

// The parent owns the tree and steers it by messages. Handle reads or edits model_ and returns
// through Changed where the view may differ; mouse and keys end in Tell, which reports to the
// parent and the callback. Items are named by index in the model, and -1 stands for none.
class TreeKitControl : public CommonControl {
 public:
  using CommonControl::CommonControl;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    // For most messages wParam is an item or column index; the cast to int lets a caller pass -1.
    // Cases that carry something else there read wParam again.
    const int item = static_cast<int>(wParam);
    switch (message) {
      case kTreeKitInsertItem: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        // A null text inserts an item with an empty text, as kTreeKitSetText also takes null for
        // empty.
        return Changed(model_.Insert(item, text ? text : u""));
      }
      case kTreeKitDeleteItem: model_.Delete(item); return Changed(TRUE);
      case kTreeKitGetTextLength:
        return model_.Valid(item) ? static_cast<LRESULT>(model_.Text(item, column_).size()) : 0;
      case kTreeKitGetText: {
        auto* out = reinterpret_cast<char16_t*>(lParam);
        // The message carries no buffer size, so the caller's buffer must hold the length given by
        // kTreeKitGetTextLength for the same current column, plus one unit for the terminator.
        if (!model_.Valid(item) || !out) return 0;
        const std::u16string& text = model_.Text(item, column_);
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = u'\0';
        return static_cast<LRESULT>(text.size());
      }
      case kTreeKitSetText:
        if (!model_.Valid(item)) return FALSE;
        model_.SetText(item, column_,
                       reinterpret_cast<const char16_t*>(lParam) ? reinterpret_cast<const char16_t*>(lParam) : u"");
        return Changed(TRUE);
      case kTreeKitGetLevel: return model_.Valid(item) ? model_.At(item).level : -1;
      case kTreeKitSetLevel:
        if (!model_.Valid(item)) return FALSE;
        // A negative level becomes 0, which keeps Indent from placing the row left of the first
        // level.
        model_.At(item).level = std::max(0, static_cast<int>(lParam));
        return Changed(TRUE);
      case kTreeKitIsShown: return model_.IsShown(item);
      case kTreeKitIsExpanded: return model_.Valid(item) && model_.At(item).expanded;
      case kTreeKitExpand:
        if (!model_.Valid(item)) return FALSE;
        model_.At(item).expanded = lParam != 0;
        return Changed(TRUE);
      case kTreeKitGetCaret: return model_.caret;
      case kTreeKitSetCaret: model_.caret = model_.Valid(item) ? item : -1; return Changed(TRUE);
      case kTreeKitGetCount: return model_.Count();
      case kTreeKitGetSelection: return model_.Selection();
      case kTreeKitSetSelection: model_.SetSelection(item); return Changed(TRUE);
      case kTreeKitGetRecord: return model_.Valid(item) ? model_.At(item).record : 0;
      case kTreeKitSetRecord:
        if (!model_.Valid(item)) return FALSE;
        model_.At(item).record = lParam;
        // Paint does not read the record, so nothing is repainted here.
        return TRUE;
      case kTreeKitGetRowRect: return RowRect(item, reinterpret_cast<RECT*>(lParam));
      case kTreeKitIsSelected: return model_.Valid(item) && model_.At(item).selected;
      case kTreeKitSelect: model_.Select(item, lParam != 0); return Changed(TRUE);
      case kTreeKitGetSelectedCount: return static_cast<LRESULT>(model_.SelectedItems().size());
      case kTreeKitGetSelectedItems: {
        const std::vector<int> selected = model_.SelectedItems();
        auto* out = reinterpret_cast<int*>(lParam);
        // wParam is the room in the caller's array: with 5 items selected and room for 3, the
        // first 3 are copied and 3 is returned. A null array gives n = 0, so copy_n writes
        // nothing.
        const size_t n = out ? std::min(selected.size(), static_cast<size_t>(wParam)) : 0;
        std::copy_n(selected.begin(), n, out);
        return static_cast<LRESULT>(n);
      }
      case kTreeKitGetFirstVisible: return model_.firstVisible;
      case kTreeKitSetFirstVisible:
        if (!model_.Valid(item)) return FALSE;
        model_.firstVisible = item;
        return Changed(TRUE);
      case kTreeKitGetParent: return model_.Parent(item);
      case kTreeKitCountBelow: return model_.CountBelow(item, lParam != 0);
      case kTreeKitGetFirstChild: return model_.FirstChild(item);
      // The current column is the one that the text, find and sort messages work on. A column out
      // of range leaves it as it was and returns -1.
      case kTreeKitSetCurrentColumn:
        if (item < 0 || item >= static_cast<int>(columns_.size())) return -1;
        column_ = item;
        return column_;
      case kTreeKitColumns: {
        // Zero or less only asks for the number of columns, so the list of columns cannot be
        // emptied by this message.
        if (item <= 0) return static_cast<LRESULT>(columns_.size());
        const auto* widths = reinterpret_cast<const int*>(lParam);
        // Setting the count starts all columns afresh: earlier widths and definitions are lost,
        // and without a width array each column gets the default of 120 pixels.
        columns_.assign(static_cast<size_t>(item), TreeKitColumn{kDefaultColumnWidth, 0, 0, 0});
        for (int i = 0; widths && i < item; ++i) columns_[static_cast<size_t>(i)].width = widths[i];
        // What refers to columns by number must follow the new count: going from 3 columns to 2
        // moves a current column of 2 to 1, and the next line drops painters of columns 2 and up.
        column_ = std::min(column_, item - 1);
        cellPainters_.erase(cellPainters_.lower_bound(item), cellPainters_.end());
        return Changed(TRUE);
      }
      case kTreeKitSetColumn:
      case kTreeKitGetColumn: {
        auto* definition = reinterpret_cast<TreeKitColumn*>(lParam);
        if (!definition || item < 0 || item >= static_cast<int>(columns_.size())) return FALSE;
        if (message == kTreeKitGetColumn)
          *definition = columns_[static_cast<size_t>(item)];
        else
          columns_[static_cast<size_t>(item)] = *definition;
        return Changed(TRUE);
      }
      case kTreeKitCellRect: {
        // The rectangle works both ways: its left field brings the column number in, and the cell
        // comes back in the same RECT.
        auto* cell = reinterpret_cast<RECT*>(lParam);
        return cell && CellRect(item, static_cast<int>(cell->left), cell);
      }
      case kTreeKitGetColors:
      case kTreeKitSetColors: {
        auto* colors = reinterpret_cast<TreeKitColors*>(lParam);
        if (!colors) return FALSE;
        if (message == kTreeKitGetColors)
          *colors = colors_;
        else
          colors_ = *colors;
        return Changed(TRUE);
      }
      case kTreeKitSetEditColumn: editColumn_ = item; return TRUE;
      case kTreeKitSelectionLook: look_ = item; return Changed(TRUE);
      case kTreeKitGetScroll: return model_.firstVisible;
      case kTreeKitSetScroll:
        if (!model_.Valid(item)) return FALSE;
        // The scroll position in these two messages is an item index. The scroll bar counts shown
        // rows instead, so the two differ once items above are closed.
        model_.firstVisible = item;
        return Changed(TRUE);
      case kTreeKitLastClickedColumn: return lastClickedColumn_;
      case kTreeKitDragInfo: {
        auto* info = reinterpret_cast<TreeKitDragInfo*>(lParam);
        if (!info) return FALSE;
        // A drag of this tree's rows is where its mouse messages put it.
        if (dragPointValid_)
          info->point = dragPoint_;
        else
          GetCursorPos(&info->point);
        info->window = TreeAt(info->point);
        return TRUE;
      }
      case kTreeKitDropHighlight:
        // Both parameters at -1 only ask for the highlighted item.
        if (item == -1 && lParam == -1) return dropHighlight_;
        // A nonzero lParam moves the highlight to the item. Zero takes it away only from the item
        // that has it: with the highlight on 4, clearing 7 leaves 4 as it is, so a late clear does
        // not undo a newer highlight.
        dropHighlight_ = lParam ? item : (item == dropHighlight_ ? -1 : dropHighlight_);
        return Changed(dropHighlight_);
      case kTreeKitSortChildren:
        model_.SortChildren(item, column_, reinterpret_cast<TreeKitCompare>(lParam), Hwnd());
        return Changed(TRUE);
      case kTreeKitFindText: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        return text ? model_.Find(item, column_, text) : -1;
      }
      case kTreeKitMakeVisible: return MakeVisible(item);
      // The coordinates are signed 16-bit values. Without the cast to short, a point at x = -5
      // would read as 65531 and count as lying on a row.
      case kTreeKitItemAtPoint: return ItemAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      case kTreeKitGetImage: return model_.Valid(item) ? model_.At(item).image : -1;
      case kTreeKitSetImage:
        if (!model_.Valid(item)) return FALSE;
        model_.At(item).image = static_cast<int>(lParam);
        return Changed(TRUE);
      case kTreeKitSetImages: SetImages(reinterpret_cast<const TreeKitImages*>(lParam)); return Changed(TRUE);
      case kTreeKitSetCellPainter:
        if (item < 0 || item >= static_cast<int>(columns_.size())) return FALSE;
        // The painter structure is copied, but its data pointer is handed back at each paint and
        // must stay good as long as the painter is set. A null structure or a null paint function
        // removes the painter.
        if (const auto* painter = reinterpret_cast<const TreeKitCellPainter*>(lParam); painter && painter->paint) {
          cellPainters_[item] = *painter;
        } else {
          cellPainters_.erase(item);
        }
        return Changed(TRUE);
      case kTreeKitSetColumnTitle:
        if (item < 0 || item >= static_cast<int>(columns_.size())) return FALSE;
        SetColumnTitle(item, QString::fromStdU16String(TextOf(reinterpret_cast<LPCWSTR>(lParam))));
        return Changed(TRUE);
      case kTreeKitSetCallback:
        callback_ = reinterpret_cast<TreeKitCallback>(lParam);
        // The data is given back as the callback's first argument; a null callback switches the
        // calls off and leaves the WM_COMMAND notices.
        callbackData_ = static_cast<LPARAM>(wParam);
        return TRUE;
      case kTreeKitRecalcLayout: UpdateScrollBars(); return TRUE;
      case kTreeKitSetPalette: palette_ = reinterpret_cast<HPALETTE>(lParam); return Changed(TRUE);
      case kTreeKitGetPalette: return reinterpret_cast<LRESULT>(palette_);
      case kTreeKitTellFocus: tellFocus_ = wParam != 0; return TRUE;
      case kTreeKitOptionA:
      case kTreeKitOptionB:
      case kTreeKitOptionC:
      case kTreeKitOptionD:
      case kTreeKitOptionE:
      case kTreeKitOptionF:
      case kTreeKitOptionG:
      // An option is kept under the number of the message that set it. kTreeKitGetOption takes
      // that same message number in wParam and answers 0 for one not set.
      case kTreeKitOptionH: options_[message] = wParam; return TRUE;
      case kTreeKitSetSecondFont: secondFont_ = reinterpret_cast<HFONT>(wParam); return TRUE;
      case kTreeKitSetRowHeight:
        // VisibleRows and ItemAt divide by the row height, so anything below 1 is refused.
        if (static_cast<int>(wParam) < 1) return FALSE;
        rowHeight_ = static_cast<int>(wParam);
        return Changed(TRUE);
      case kTreeKitGetRowHeight: return rowHeight_;
      case kTreeKitGetSecondFont: return reinterpret_cast<LRESULT>(secondFont_);
      case kTreeKitGetOption: {
        const auto found = options_.find(static_cast<UINT>(wParam));
        return found == options_.end() ? 0 : static_cast<LRESULT>(found->second);
      }
      case WM_VSCROLL: ScrollRows(LOWORD(wParam)); return 0;
      case WM_MOUSEWHEEL: {
        // Three rows a notch, as the desktop scrolls lists.
        const int notches = static_cast<short>(HIWORD(wParam)) / 120;
        for (int i = 0; i < std::abs(notches) * 3; ++i) ScrollRows(notches > 0 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
      }
      case WM_HSCROLL: ScrollColumns(LOWORD(wParam)); return 0;
      case WM_SIZE:
        PlaceHeader();
        UpdateScrollBars();
        return CommonControl::Handle(message, wParam, lParam);
      case WM_PAINT: Paint(); return 0;
      // In a dialog the arrow keys would otherwise move the focus to another control and not reach
      // WM_KEYDOWN here.
      case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        const int hit = ItemAt(x, y);
        // The column is stored before anything is told, so an owner that asks for it while
        // handling the notice gets the column of this click.
        lastClickedColumn_ = ColumnAt(x);
        const bool onBox = model_.Valid(hit) && OnBox(hit, x);
        // A press on a row of a multiple selection may start dragging them
        // all: the selection narrows to the row only when the button comes
        // up without a drag.
        pendingSelection_ = -1;
        if (message == WM_LBUTTONDOWN && !onBox && !(wParam & MK_CONTROL) && model_.Valid(hit) &&
            model_.At(hit).selected && model_.SelectedItems().size() > 1)
          pendingSelection_ = hit;
        // Click comes after pendingSelection_ is settled, because it reads it, and before the
        // notices below, because they report the caret it sets. It also runs the owner's code,
        // which may delete items, so the item is checked again afterwards.
        Click(hit, wParam);
        // Only a single press on a row outside its box sets this again, so a drag cannot start
        // from a box, a double click or empty space.
        pressItem_ = -1;
        // The owner opens and closes items: a click on the box, or a double click.
        if (model_.Valid(hit) && message == WM_LBUTTONDBLCLK) {
          Tell(kTreeKitDoubleClick);
        } else if (onBox) {
          Tell(kTreeKitToggle);
        } else if (model_.Valid(hit)) {
          pressItem_ = hit;
          pressPoint_ = POINT{x, y};
        }
        return 0;
      }
      case WM_LBUTTONUP:
        pressItem_ = -1;
        // The end of a drag is told as kTreeKitDragEnd alone: the selection stays as it was
        // dragged and no kTreeKitButtonUp follows.
        if (dragging_) {
          EndDrag(lParam);
          return 0;
        }
        // No drag came of the press on a multiple selection, so now the selection narrows to that
        // one row.
        if (model_.Valid(pendingSelection_)) SelectOnly(pendingSelection_);
        pendingSelection_ = -1;
        Tell(kTreeKitButtonUp);
        return 0;
      case WM_MOUSEMOVE: {
        if (dragging_) {
          // The point is updated before the notice, since the owner answers it by asking
          // kTreeKitDragInfo where the mouse is.
          dragPoint_ = ScreenPointOf(lParam);
          Tell(kTreeKitDragOver);
        } else if ((wParam & MK_LBUTTON) && model_.Valid(pressItem_) && PastDragDistance(lParam)) {
          BeginDrag(lParam);
        } else {
          Tell(kTreeKitHover);
        }
        return 0;
      }
      case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag is given up.
        if (dragging_ && reinterpret_cast<HWND>(lParam) != Hwnd()) {
          dragging_ = false;
          dragPointValid_ = false;
          Tell(kTreeKitDragCancel);
        }
        return 0;
      case WM_SETFOCUS: {
        // Set again while it has it is no arrival.
        if (!hasFocus_) focusArrived_ = true;
        hasFocus_ = true;
        const LRESULT result = CommonControl::Handle(message, wParam, lParam);
        // The owner hears of the focus only after the base class has handled it; the loss of focus
        // below keeps the same order.
        TellFocus(kTreeKitFocusGained);
        return result;
      }
      case WM_KILLFOCUS: {
        hasFocus_ = false;
        const LRESULT result = CommonControl::Handle(message, wParam, lParam);
        TellFocus(kTreeKitFocusLost);
        return result;
      }
      case WM_RBUTTONUP: {
        POINT screen{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // WM_CONTEXTMENU carries screen coordinates, while the button message has client ones.
        ClientToScreen(Hwnd(), &screen);
        SendMessageW(GetParent(Hwnd()), kContextMenu, reinterpret_cast<WPARAM>(Hwnd()), MAKELPARAM(screen.x, screen.y));
        return 0;
      }
      case WM_KEYDOWN:
        // A key press shows that the focus was already in use, so the next click no longer counts
        // as the one that brought it.
        focusArrived_ = false;
        if (dragging_ && wParam == VK_ESCAPE) {
          // Releasing the mouse sends WM_CAPTURECHANGED, and that case ends the drag and tells the
          // cancel. Clearing dragging_ here would suppress the notice.
          ReleaseCapture();
          return 0;
        }
        // The parent has the key first; -2 means it was taken.
        if (SendMessageW(GetParent(Hwnd()), kVKeyToItem, MAKEWPARAM(LOWORD(wParam), model_.caret),
                         reinterpret_cast<LPARAM>(Hwnd())) == -2)
          return 0;
        if (Key(static_cast<int>(wParam))) return 0;
        return CommonControl::Handle(message, wParam, lParam);
      default: return CommonControl::Handle(message, wParam, lParam);
    }
  }

 private:
  // Passing the result through lets a message case repaint and answer in one statement. The whole
  // client area is marked, and the scroll bars catch up when Paint runs.
  LRESULT Changed(LRESULT result) {
    InvalidateRect(Hwnd(), nullptr, TRUE);
    return result;
  }

  // The row of a shown item counted from the first visible one; -1 above it
  // or when not shown.
  int RowOf(int item) const {
    // An item inside a closed one has no row, and an item before the first visible one lies above
    // the view; both give -1.
    if (item < model_.firstVisible || !model_.IsShown(item)) return -1;
    int row = 0;
    model_.ForEachShownFrom(model_.firstVisible, [&](int i) {
      // Counts the shown items passed on the way. With 3 as the first visible item and 4 hidden,
      // item 6 after 3 and 5 gets row 2.
      if (i >= item) return false;
      ++row;
      return true;
    });
    return row;
  }

  int VisibleRows() const {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    // Only whole rows count: 100 pixels without a header hold 6 rows of 16. The minimum of 1 keeps
    // MakeVisible from scrolling past the item in a window too low for a single row.
    return std::max(1, (client.bottom - client.top - HeaderHeight()) / rowHeight_);
  }

  BOOL RowRect(int item, RECT* out) const {
    const int row = RowOf(item);
    // A row partly cut off at the bottom counts as not on view, and the caller's rectangle is then
    // left untouched.
    if (!out || row < 0 || row >= VisibleRows()) return FALSE;
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const int top = HeaderHeight() + row * rowHeight_;
    *out = RECT{0, top, client.right, top + rowHeight_};
    return TRUE;
  }

  int ItemAt(int x, int y) const {
    // With a header of 20 pixels and rows of 16, y = 55 becomes 35 and row 2, so two shown items
    // are skipped and the third is the hit. Below the last row, or in the header, the answer is
    // -1; to the right of the text the row still counts.
    y -= HeaderHeight();
    if (x < 0 || y < 0) return -1;
    int row = y / rowHeight_;
    int hit = -1;
    model_.ForEachShownFrom(model_.firstVisible, [&](int i) {
      if (row-- > 0) return true;
      hit = i;
      return false;
    });
    return hit;
  }

  int ColumnAt(int x) const {
    // The right edges are summed from the scrolled position. Widths of 120 and 80 with an offset
    // of 30 end at 90 and 170, so x = 100 is in column 1. A point past the last edge belongs to
    // the last column.
    int right = -xOffset_;
    for (size_t column = 0; column < columns_.size(); ++column) {
      right += columns_[column].width;
      if (x < right) return static_cast<int>(column);
    }
    return static_cast<int>(columns_.size()) - 1;
  }

  // The cell of a row on view: the first column starts after the item's
  // indentation and box.
  BOOL CellRect(int item, int column, RECT* out) const {
    // RowRect runs last and fills in the top and bottom; the lines below replace only left and
    // right.
    if (column < 0 || column >= static_cast<int>(columns_.size()) || !RowRect(item, out)) return FALSE;
    int left = -xOffset_;
    for (int c = 0; c < column; ++c) left += columns_[static_cast<size_t>(c)].width;
    const int right = left + columns_[static_cast<size_t>(column)].width;
    if (column == 0) left = TextLeft(item);
    out->left = left;
    // A deep item's indentation can pass the first column's edge. At level 3 without a picture the
    // text starts at 65, so in a column 40 wide the cell becomes 65 to 65, empty but not inverted.
    out->right = std::max(left, right);
    return TRUE;
  }
  bool OnBox(int item, int x) const {
    const int left = Indent(item);
    // Only x is compared, so the full height of the row beside the box counts as the box. The item
    // must be valid, because Indent reads its level.
    return model_.FirstChild(item) >= 0 && x >= left && x < left + kBox;
  }
  // An item at level 2 starts at 2 + 2 * 16 = 34 pixels, less what the columns are scrolled.
  // Painting and hit testing both use this, which keeps the drawn box and the clickable one
  // together.
  int Indent(int item) const { return 2 + model_.At(item).level * kIndent - xOffset_; }
  int TextLeft(int item) const {
    const int left = Indent(item) + kBox + 6;
    // Room for a picture is left only when the list really has one for the item: text at level 0
    // starts at 17, or at 35 behind a picture 16 pixels wide.
    return PictureIndex(model_.At(item).image) >= 0 ? left + imageSize_.cx + kImageGap : left;
  }

  // Scrolls so that the item's row is on view (its parents stay as they are).
  BOOL MakeVisible(int item) {
    if (!model_.IsShown(item)) return FALSE;
    // An item above the view becomes its first row. For one below, the view moves down one shown
    // item at a time until the item is the last whole row, which is the shortest scroll that shows
    // it.
    if (item < model_.firstVisible) {
      model_.firstVisible = item;
    } else {
      while (RowOf(item) >= VisibleRows()) model_.firstVisible = model_.NextShown(model_.firstVisible);
    }
    return Changed(TRUE);
  }

  // The keyboard's move: a selection it changes is told as a click's is.
  void MoveCaret(int item) {
    // Key passes on what the model finds without checking it, so a move with no target, such as
    // from a top item to its parent, must end here and change nothing.
    if (!model_.Valid(item)) return;
    model_.caret = item;
    // The high bit of GetKeyState says the key is down. With Ctrl held in a multiple selection
    // only the caret moves.
    const bool select = !model_.multipleSelection || !(GetKeyState(VK_CONTROL) & 0x8000);
    // The comparison must come before SetSelection, which would make both sides equal and silence
    // the notices.
    const bool changed = select && model_.SelectedItems() != std::vector<int>{item};
    if (select) model_.SetSelection(item);
    MakeVisible(item);
    if (!changed) return;
    Changed(0);
    Tell(kTreeKitSelectionChanged);
    Tell(kTreeKitSelectionDone);
  }

  void Tell(WORD code, bool post = false) const {
    // The callback runs first and at once, even when the message to the parent is posted. It is
    // given the caret, so callers set the caret before they tell anything.
    if (callback_) callback_(callbackData_, code, model_.caret);
    // The usual form of a control's notice: the control's id in the low word, the code in the high
    // word and the window in lParam.
    const WPARAM wParam = MAKEWPARAM(ControlId(), code);
    if (post)
      PostMessageW(GetParent(Hwnd()), WM_COMMAND, wParam, reinterpret_cast<LPARAM>(Hwnd()));
    else
      SendMessageW(GetParent(Hwnd()), WM_COMMAND, wParam, reinterpret_cast<LPARAM>(Hwnd()));
  }

  POINT ScreenPointOf(LPARAM lParam) const {
    // During a drag the mouse is captured and may be left of or above the window, so the
    // coordinates have to be read as signed.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(Hwnd(), &at);
    return at;
  }

  bool PastDragDistance(LPARAM lParam) const {
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    // The drag distance is a box centred on the press, hence half of it to each side. If the
    // system gives 4, a move of 2 pixels is still a click and 3 begin a drag.
    return std::abs(x - pressPoint_.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
           std::abs(y - pressPoint_.y) > GetSystemMetrics(SM_CYDRAG) / 2;
  }

  // The mouse stays with this tree until the button comes up, wherever
  // the drag goes.
  void BeginDrag(LPARAM lParam) {
    // The press became a drag, so the whole multiple selection is kept when the button comes up.
    pendingSelection_ = -1;
    dragging_ = true;
    dragPoint_ = ScreenPointOf(lParam);
    // The drag's state is complete before the notice goes out, so the owner can already ask for
    // the drag's point while handling it.
    dragPointValid_ = true;
    SetCapture(Hwnd());
    Tell(kTreeKitDragBegin);
  }

  void EndDrag(LPARAM lParam) {
    // This must precede ReleaseCapture: the WM_CAPTURECHANGED it causes would otherwise be taken
    // for a drag given up and told as a cancel.
    dragging_ = false;
    dragPoint_ = ScreenPointOf(lParam);
    ReleaseCapture();
    Tell(kTreeKitDragEnd);
    // The point stays valid until the owner has handled the drop, because kTreeKitDragInfo would
    // otherwise answer with the cursor's present place.
    dragPointValid_ = false;
  }

  // This tree, or another tree of the kit, under a point on the screen.
  HWND TreeAt(POINT point) const {
    RECT window{};
    GetWindowRect(Hwnd(), &window);
    // This tree's own rectangle is tried first. Elsewhere the window under the point must be
    // visible and of exactly this class; everything else gives null.
    if (IsWindowVisible(Hwnd()) && PtInRect(&window, point)) return Hwnd();
    const HWND under = WindowFromPoint(point);
    char16_t name[64] = {};
    if (!under || !IsWindowVisible(under) || !GetClassNameW(under, name, 64)) return nullptr;
    return std::u16string(name) == kTreeKitClass ? under : nullptr;
  }

  void TellFocus(WORD code) const {
    // These notices are off until kTreeKitTellFocus turns them on, and they go to the parent only,
    // not to the callback.
    if (!tellFocus_) return;
    SendMessageW(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(ControlId(), code), reinterpret_cast<LPARAM>(Hwnd()));
  }

  void Click(int item, WPARAM keys) {
    // A click that brings the focus (also through activating the window,
    // which gives the focus back before the click arrives).
    const bool hadFocus = GetFocus() == Hwnd();
    if (!hadFocus) SetFocus(Hwnd());
    const bool focusClick = !hadFocus || focusArrived_;
    // Cleared after SetFocus, whose WM_SETFOCUS arrives within the call and sets it again.
    focusArrived_ = false;
    // Posted, so the parent gets it only after this click has been handled, while the callback
    // hears of it now, with the caret still where it was before the click.
    if (focusClick) Tell(kTreeKitFocusClick, true);
    // The pressed row is part of a multiple selection that may be dragged: only the caret moves,
    // and the change of selection is told by SelectOnly if the button comes up without a drag.
    if (model_.Valid(item) && item == pendingSelection_) {
      model_.caret = item;
      Changed(0);
    } else if (model_.Valid(item)) {
      model_.caret = item;
      // Ctrl turns just this row on or off; any other click replaces the selection. Unlike
      // MoveCaret, a click tells the selection even when it ends up the same.
      if (model_.multipleSelection && (keys & MK_CONTROL))
        model_.At(item).selected = !model_.At(item).selected;
      else
        model_.SetSelection(item);
      Changed(0);
      Tell(kTreeKitSelectionChanged);
      Tell(kTreeKitSelectionDone);
    }
    // Told for a click on empty space too; the caret reported is then the earlier one.
    Tell(kTreeKitButtonDown);
  }

  void SelectOnly(int item) {
    model_.SetSelection(item);
    Changed(0);
    Tell(kTreeKitSelectionChanged);
    Tell(kTreeKitSelectionDone);
  }

  bool Key(int key) {
    // Without a valid caret the keys start from the first shown item. An empty tree has none, and
    // the key goes on to the base class.
    const int caret = model_.Valid(model_.caret) ? model_.caret : model_.NextShown(-1);
    if (caret < 0) return false;
    const bool hasChildren = model_.FirstChild(caret) >= 0;
    switch (key) {
      case VK_UP: MoveCaret(model_.PreviousShown(caret)); return true;
      case VK_DOWN: MoveCaret(model_.NextShown(caret)); return true;
      case VK_HOME: MoveCaret(model_.NextShown(-1)); return true;
      case VK_END: MoveCaret(model_.LastShown()); return true;
      case VK_LEFT:
        // Left first closes an open item and, once it is closed or has no children, moves to the
        // parent. Keys change the item here directly, where a click on the box only tells the
        // owner.
        if (hasChildren && model_.At(caret).expanded) {
          model_.At(caret).expanded = false;
          Changed(0);
        } else {
          MoveCaret(model_.Parent(caret));
        }
        return true;
      case VK_RIGHT:
        // Right mirrors it: the first press opens the item, the next goes to its first child. On
        // an item without children the key is used up with no effect.
        if (hasChildren && !model_.At(caret).expanded) {
          model_.At(caret).expanded = true;
          Changed(0);
        } else if (hasChildren) {
          MoveCaret(model_.FirstChild(caret));
        }
        return true;
      default: return false;
    }
  }

  void Paint() {
    // Done before the client rectangle is read, because a bar that comes or goes changes it.
    UpdateScrollBars();
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(Hwnd(), &paint);
    if (!dc) return;
    // The palette has to be selected and realized before anything is drawn, and the old one goes
    // back before EndPaint gives up the DC.
    const HPALETTE oldPalette = palette_ ? SelectPalette(dc, palette_, FALSE) : nullptr;
    if (palette_) RealizePalette(dc);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const HBRUSH window = CreateSolidBrush(colors_.window);
    const HBRUSH highlight = CreateSolidBrush(colors_.selection);
    FillRect(dc, &client, window);
    // Text is drawn without its own background, so the selection's colour shows through behind it.
    SetBkMode(dc, TRANSPARENT);
    const HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
    int y = HeaderHeight();
    model_.ForEachShownFrom(model_.firstVisible, [&](int i) {
      // Drawing stops at the bottom edge, so a long tree costs no more than the rows on view.
      if (y >= client.bottom) return false;
      const TreeKitItem& item = model_.At(i);
      const int indent = Indent(i);
      // The selection starts to the right of the box, where a picture would begin, so the box
      // keeps the window's colour behind it.
      RECT row{indent + kBox + 4, y, client.right, y + rowHeight_};
      if (item.selected) FillRect(dc, &row, highlight);
      // Framed after the fill, so the drop mark also shows on a selected row.
      if (i == dropHighlight_) FrameRect(dc, &row, frame);
      SetTextColor(dc, item.selected ? colors_.selectionText : colors_.text);
      if (model_.FirstChild(i) >= 0) {
        // The box, with a bar across and, when closed, one down.
        const int top = y + (rowHeight_ - kBox) / 2;
        RECT box{indent, top, indent + kBox, top + kBox};
        FrameRect(dc, &box, frame);
        RECT across{indent + 2, top + kBox / 2, indent + kBox - 2, top + kBox / 2 + 1};
        FillRect(dc, &across, frame);
        if (!item.expanded) {
          RECT down{indent + kBox / 2, top + 2, indent + kBox / 2 + 1, top + kBox - 2};
          FillRect(dc, &down, frame);
        }
      }
      const int picture = PictureIndex(item.image);
      if (picture >= 0)
        ImageList_Draw(images_, picture, dc, indent + kBox + 4, y + (rowHeight_ - imageSize_.cy) / 2, ILD_TRANSPARENT);
      for (size_t column = 0; column < columns_.size(); ++column) {
        const std::u16string& text = model_.Text(i, static_cast<int>(column));
        RECT cell{};
        // CellRect fails for a row cut off at the bottom, and its cells are then left out.
        if (!CellRect(i, static_cast<int>(column), &cell)) continue;
        const auto painter = cellPainters_.find(static_cast<int>(column));
        // A painter that returns nonzero has drawn the whole cell; zero leaves the text to be
        // drawn in the ordinary way.
        if (painter != cellPainters_.end() &&
            painter->second.paint(painter->second.data, dc, cell, i, text.c_str(), item.selected ? TRUE : FALSE)) {
          continue;
        }
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      y += rowHeight_;
      return true;
    });
    // The two solid brushes were made for this paint and must be freed each time. The frame brush
    // belongs to the system and is not deleted.
    DeleteObject(window);
    DeleteObject(highlight);
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    EndPaint(Hwnd(), &paint);
  }

  // Without a header, or with a hidden one, rows start at the top of the client area. Row
  // placement, hit testing and the count of visible rows all take the header's height from here.
  int HeaderHeight() const { return header_ && !header_->isHidden() ? header_->sizeHint().height() : 0; }

  // The header lies over the top of the client area, scrolled with the
  // columns.
  void PlaceHeader() {
    if (!header_) return;
    RECT client{}, window{};
    GetClientRect(Hwnd(), &client);
    GetWindowRect(Hwnd(), &window);
    POINT origin{0, 0};
    ClientToScreen(Hwnd(), &origin);
    // The widget's coordinates start at the window's corner, not the client's. With the window at
    // 100 and its client area at 102, the header goes to 2; its width is the client's, so it stays
    // clear of the vertical bar.
    header_->setGeometry(origin.x - window.left, origin.y - window.top, client.right, header_->sizeHint().height());
    header_->setOffset(xOffset_);
  }

  void SetColumnTitle(int column, const QString& title) {
    // The header is made when the first title is set; without a host widget the title is dropped.
    if (!header_) {
      QWidget* host = Host();
      if (!host) return;
      header_ = new QHeaderView(Qt::Horizontal, host);
      // The model is a child of the header and goes when it does, so headerModel_ may be used only
      // after header_ has been found set.
      headerModel_ = new QStandardItemModel(0, static_cast<int>(columns_.size()), header_);
      header_->setModel(headerModel_);
      header_->setSectionsClickable(true);
      header_->setStretchLastSection(false);
      QObject::connect(header_, &QHeaderView::sectionClicked, header_, [this](int section) {
        lastClickedColumn_ = section;
        Tell(kTreeKitColumnClick);
      });
      QObject::connect(header_, &QHeaderView::sectionResized, header_, [this](int section, int, int width) {
        // SyncHeader's own resizing raises this signal as well. The width then already equals the
        // column's, so only a change made in the header reaches the owner.
        if (section >= static_cast<int>(columns_.size()) || columns_[static_cast<size_t>(section)].width == width)
          return;
        columns_[static_cast<size_t>(section)].width = width;
        Changed(0);
        Tell(kTreeKitColumnResized);
      });
    }
    // The sections must match the columns first, because a title for a section the model does not
    // have yet would be refused.
    SyncHeader();
    headerModel_->setHeaderData(column, Qt::Horizontal, title);
    bool titled = false;
    for (int c = 0; c < headerModel_->columnCount() && !titled; ++c)
      titled = !headerModel_->headerData(c, Qt::Horizontal).toString().isEmpty();
    header_->setVisible(titled);
    PlaceHeader();
  }

  // The header's sections follow the columns' count and widths.
  void SyncHeader() {
    if (!header_) return;
    const int count = static_cast<int>(columns_.size());
    if (headerModel_->columnCount() != count) headerModel_->setColumnCount(count);
    for (int c = 0; c < count; ++c)
      if (header_->sectionSize(c) != columns_[static_cast<size_t>(c)].width)
        header_->resizeSection(c, columns_[static_cast<size_t>(c)].width);
  }

  int ColumnsWidth() const {
    int width = 0;
    for (const TreeKitColumn& column : columns_) width += column.width;
    return width;
  }

  // Rows scroll by shown item, columns by pixel; a bar shows while its
  // range scrolls.
  void UpdateScrollBars() {
    if (!(bars_ & (WS_VSCROLL | WS_HSCROLL))) return;
    SyncHeader();
    RECT client{};
    GetClientRect(Hwnd(), &client);
    // The range includes its last value, hence one less than the count. With 30 shown items and 10
    // visible rows it is 0 to 29 with a page of 10, so the bar stops at 20, the same limit
    // ScrollRows works out.
    SCROLLINFO rows{sizeof(SCROLLINFO),
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, model_.ShownBefore(model_.Count()) - 1),
                    static_cast<UINT>(VisibleRows()),
                    model_.ShownBefore(model_.firstVisible),
                    0};
    if (bars_ & WS_VSCROLL) SetScrollInfo(Hwnd(), SB_VERT, &rows, TRUE);
    // A wider window or narrower columns can leave the offset too large: columns of 300 pixels in
    // a client of 200 allow at most 100. It is corrected before the bar is given its position.
    xOffset_ = std::clamp(xOffset_, 0, std::max(0, ColumnsWidth() - static_cast<int>(client.right)));
    SCROLLINFO columns{sizeof(SCROLLINFO),
                       SIF_RANGE | SIF_PAGE | SIF_POS,
                       0,
                       std::max(0, ColumnsWidth() - 1),
                       static_cast<UINT>(std::max(0, static_cast<int>(client.right))),
                       xOffset_,
                       0};
    if (bars_ & WS_HSCROLL) SetScrollInfo(Hwnd(), SB_HORZ, &columns, TRUE);
    PlaceHeader();  // a bar that came or went changed the client width
  }

  // Where a step of the bar leads from `position`, within [0, last].
  static int ScrollTarget(UINT request, int position, int line, int page, int track, int last) {
    switch (request) {
      case SB_LINEUP: position -= line; break;
      case SB_LINEDOWN: position += line; break;
      case SB_PAGEUP: position -= page; break;
      case SB_PAGEDOWN: position += page; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: position = track; break;
      case SB_TOP: position = 0; break;
      case SB_BOTTOM: position = last; break;
      default: break;
    }
    // When everything fits, last is negative; the inner maximum keeps the upper bound from falling
    // below the lower one, which clamp does not allow, and the result is 0.
    return std::clamp(position, 0, std::max(0, last));
  }

  int TrackPosition(int bar) const {
    // Asks the bar for the full thumb position, as the scroll message itself has only 16 bits for
    // it.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(Hwnd(), bar, &info);
    return info.nTrackPos;
  }

  void ScrollRows(UINT request) {
    const int shown = model_.ShownBefore(model_.Count());
    const int last = shown - VisibleRows();
    // A page is one row less than the view, so a row stays in sight as a guide: 10 visible rows
    // move by 9.
    const int row = ScrollTarget(request, model_.ShownBefore(model_.firstVisible), 1, std::max(1, VisibleRows() - 1),
                                 TrackPosition(SB_VERT), last);
    // The bar's position is a number of shown rows and has to be turned back into an item index. A
    // tree with nothing shown gives none, and nothing moves.
    const int first = model_.NthShown(row);
    if (first < 0 || first == model_.firstVisible) return;
    model_.firstVisible = first;
    Changed(0);
  }

  void ScrollColumns(UINT request) {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const int x = ScrollTarget(request, xOffset_, kHorizontalLine, std::max(1, static_cast<int>(client.right)),
                               TrackPosition(SB_HORZ), ColumnsWidth() - client.right);
    if (x == xOffset_) return;
    xOffset_ = x;
    // The header is a widget of its own and is not moved by repainting the rows, so it gets the
    // offset here.
    if (header_) header_->setOffset(xOffset_);
    Changed(0);
  }

  void SetImages(const TreeKitImages* images) {
    // The image list is only referred to and must outlive its use here, while the ids are copied
    // into pictureOf_. Null takes all pictures away.
    images_ = images ? images->list : nullptr;
    pictureOf_.clear();
    imageSize_ = SIZE{0, 0};
    if (!images_) return;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images_, &cx, &cy);
    imageSize_ = SIZE{cx, cy};
    const int count = images->ids ? images->count : ImageList_GetImageCount(images_);
    // With ids 100 and 205, an item whose image is 205 gets picture 1. Without ids a picture's own
    // position is its id. Of duplicate ids the first counts, since emplace keeps what is there.
    for (int i = 0; i < count; ++i) pictureOf_.emplace(images->ids ? images->ids[i] : i, i);
  }
  int PictureIndex(int image) const {
    // Both the room left for a picture and its drawing depend on this answer, so an unknown id
    // takes no space and draws nothing.
    if (!images_ || image < 0) return -1;
    const auto found = pictureOf_.find(image);
    return found == pictureOf_.end() ? -1 : found->second;
  }

  TreeKitModel model_;
  // The bars asked for at creation: a bar with nothing to scroll hides and
  // takes its style bit along, and comes back when the rows outgrow the
  // tree again.
  DWORD bars_ = 0;
  int column_ = 0;
  // Set by a click on a row as well as by one on a header title.
  int lastClickedColumn_ = 0;
  int dropHighlight_ = -1;
  int pressItem_ = -1;  // the item the left button went down on, until it comes up
  // The selected item pressed in a multiple selection, which alone stays
  // selected when the button comes up without a drag; -1 otherwise.
  int pendingSelection_ = -1;
  // In client coordinates, and of use only while pressItem_ names an item.
  POINT pressPoint_{0, 0};
  bool dragging_ = false;
  POINT dragPoint_{0, 0};  // on the screen
  // Outlasts dragging_ by the notice of the drop, so the owner can still read dragPoint_ then.
  bool dragPointValid_ = false;
  bool hasFocus_ = false;
  bool tellFocus_ = false;
  bool focusArrived_ = false;  // since the last click or key
  // Holds at least one column at all times; ColumnAt and the limit on column_ rely on that.
  std::vector<TreeKitColumn> columns_{TreeKitColumn{kDefaultColumnWidth, 0, 0, 0}};
  int editColumn_ = -1;
  int look_ = 1;
  int xOffset_ = 0;               // pixels the columns are scrolled to the left
  QPointer<QHeaderView> header_;  // owned by the window's widget, with its model
  QStandardItemModel* headerModel_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::map<int, int> pictureOf_;                    // image id -> picture of the list
  std::map<int, TreeKitCellPainter> cellPainters_;  // by column
  SIZE imageSize_{0, 0};
  HPALETTE palette_ = nullptr;
  HFONT secondFont_ = nullptr;
  int rowHeight_ = kDefaultRowHeight;
  TreeKitCallback callback_ = nullptr;
  LPARAM callbackData_ = 0;
  std::map<UINT, WPARAM> options_;
  // Read from the system once, when the control is made; after that only kTreeKitSetColors changes
  // them.
  TreeKitColors colors_{GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHT),
                        GetSysColor(COLOR_HIGHLIGHTTEXT)};

 public:
  void Created() override {
    // The styles are read once, at creation. Until bars_ is set here, UpdateScrollBars returns at
    // once.
    model_.multipleSelection = (Style() & kTreeKitMultipleSelection) != 0;
    bars_ = Style() & (WS_VSCROLL | WS_HSCROLL);
  }
};

}  // namespace

// Without CS_DBLCLKS the window would get a second plain press in place of WM_LBUTTONDBLCLK, and
// kTreeKitDoubleClick would not be told.
void RegisterTreeKitClass() { RegisterControlClass(kTreeKitClass, &MakeControl<TreeKitControl>, CS_DBLCLKS); }

}  // namespace pl
