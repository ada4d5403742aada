// The tree control kit's window: its messages on the item list, drawing
// through a DC (rows of the shown items from the first visible one, indented
// by level, with a box for items that have children), and its own mouse and
// keys: a click selects, the arrows move the caret among the shown items and
// open and close them.
#include <algorithm>
#include <string>

#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/commctrl/tree_kit_model.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"

namespace pl {
namespace {

constexpr int kRowHeight = 16;
constexpr int kIndent = 16;
constexpr int kBox = 9;  // the open/close box of an item with children
constexpr int kDefaultColumnWidth = 120;
constexpr UINT kVKeyToItem = 0x002E;   // WM_VKEYTOITEM
constexpr UINT kContextMenu = 0x007B;  // WM_CONTEXTMENU

class TreeKitControl : public CommonControl {
 public:
  using CommonControl::CommonControl;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    const int item = static_cast<int>(wParam);
    switch (message) {
      case kTreeKitInsertItem: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        return Changed(model_.Insert(item, text ? text : u""));
      }
      case kTreeKitDeleteItem: model_.Delete(item); return Changed(TRUE);
      case kTreeKitGetTextLength:
        return model_.Valid(item) ? static_cast<LRESULT>(model_.Text(item, column_).size()) : 0;
      case kTreeKitGetText: {
        auto* out = reinterpret_cast<char16_t*>(lParam);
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
        return TRUE;
      case kTreeKitGetRowRect: return RowRect(item, reinterpret_cast<RECT*>(lParam));
      case kTreeKitIsSelected: return model_.Valid(item) && model_.At(item).selected;
      case kTreeKitSelect: model_.Select(item, lParam != 0); return Changed(TRUE);
      case kTreeKitGetSelectedCount: return static_cast<LRESULT>(model_.SelectedItems().size());
      case kTreeKitGetSelectedItems: {
        const std::vector<int> selected = model_.SelectedItems();
        auto* out = reinterpret_cast<int*>(lParam);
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
      case kTreeKitSetCurrentColumn:
        if (item < 0 || item >= static_cast<int>(columns_.size())) return -1;
        column_ = item;
        return column_;
      case kTreeKitColumns: {
        if (item <= 0) return static_cast<LRESULT>(columns_.size());
        const auto* widths = reinterpret_cast<const int*>(lParam);
        columns_.assign(static_cast<size_t>(item), TreeKitColumn{kDefaultColumnWidth, 0, 0, 0});
        for (int i = 0; widths && i < item; ++i) columns_[static_cast<size_t>(i)].width = widths[i];
        column_ = std::min(column_, item - 1);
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
        model_.firstVisible = item;
        return Changed(TRUE);
      case kTreeKitLastClickedColumn: return lastClickedColumn_;
      case kTreeKitDragInfo: {
        auto* info = reinterpret_cast<TreeKitDragInfo*>(lParam);
        if (!info) return FALSE;
        GetCursorPos(&info->point);
        RECT window{};
        GetWindowRect(Hwnd(), &window);
        info->window = IsWindowVisible(Hwnd()) && PtInRect(&window, info->point) ? Hwnd() : nullptr;
        return TRUE;
      }
      case kTreeKitDropHighlight:
        if (item == -1 && lParam == -1) return dropHighlight_;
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
      case kTreeKitItemAtPoint: return ItemAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      case kTreeKitGetImage: return model_.Valid(item) ? model_.At(item).image : -1;
      case kTreeKitSetImage:
        if (!model_.Valid(item)) return FALSE;
        model_.At(item).image = static_cast<int>(lParam);
        return Changed(TRUE);
      case WM_PAINT: Paint(); return 0;
      case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        const int hit = ItemAt(x, y);
        lastClickedColumn_ = ColumnAt(x);
        Click(hit, wParam);
        // The owner opens and closes items: a click on the box, or a double click.
        if (model_.Valid(hit) && message == WM_LBUTTONDBLCLK)
          Tell(kTreeKitDoubleClick);
        else if (model_.Valid(hit) && OnBox(hit, x))
          Tell(kTreeKitToggle);
        return 0;
      }
      case WM_LBUTTONUP: Tell(kTreeKitButtonUp); return 0;
      case WM_MOUSEMOVE: Tell(kTreeKitHover); return 0;
      case WM_SETFOCUS:
        // Set again while it has it is no arrival.
        if (!hasFocus_) focusArrived_ = true;
        hasFocus_ = true;
        return CommonControl::Handle(message, wParam, lParam);
      case WM_KILLFOCUS: hasFocus_ = false; return CommonControl::Handle(message, wParam, lParam);
      case WM_RBUTTONUP: {
        POINT screen{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(Hwnd(), &screen);
        SendMessageW(GetParent(Hwnd()), kContextMenu, reinterpret_cast<WPARAM>(Hwnd()), MAKELPARAM(screen.x, screen.y));
        return 0;
      }
      case WM_KEYDOWN:
        focusArrived_ = false;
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
  LRESULT Changed(LRESULT result) {
    InvalidateRect(Hwnd(), nullptr, TRUE);
    return result;
  }

  // The row of a shown item counted from the first visible one; -1 above it
  // or when not shown.
  int RowOf(int item) const {
    if (!model_.IsShown(item) || item < model_.firstVisible) return -1;
    int row = 0;
    for (int i = model_.firstVisible; i < item; ++i) row += model_.IsShown(i);
    return row;
  }

  int VisibleRows() const {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    return std::max(1, (client.bottom - client.top) / kRowHeight);
  }

  BOOL RowRect(int item, RECT* out) const {
    const int row = RowOf(item);
    if (!out || row < 0 || row >= VisibleRows()) return FALSE;
    RECT client{};
    GetClientRect(Hwnd(), &client);
    *out = RECT{0, row * kRowHeight, client.right, (row + 1) * kRowHeight};
    return TRUE;
  }

  int ItemAt(int x, int y) const {
    if (x < 0 || y < 0) return -1;
    int row = y / kRowHeight;
    for (int i = model_.firstVisible; i < model_.Count(); ++i) {
      if (!model_.IsShown(i)) continue;
      if (row-- == 0) return i;
    }
    return -1;
  }

  int ColumnAt(int x) const {
    int right = 0;
    for (size_t column = 0; column < columns_.size(); ++column) {
      right += columns_[column].width;
      if (x < right) return static_cast<int>(column);
    }
    return static_cast<int>(columns_.size()) - 1;
  }

  // The cell of a row on view: the first column starts after the item's
  // indentation and box.
  BOOL CellRect(int item, int column, RECT* out) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()) || !RowRect(item, out)) return FALSE;
    int left = 0;
    for (int c = 0; c < column; ++c) left += columns_[static_cast<size_t>(c)].width;
    const int right = left + columns_[static_cast<size_t>(column)].width;
    if (column == 0) left = TextLeft(item);
    out->left = left;
    out->right = std::max(left, right);
    return TRUE;
  }
  bool OnBox(int item, int x) const {
    const int left = 2 + model_.At(item).level * kIndent;
    return model_.FirstChild(item) >= 0 && x >= left && x < left + kBox;
  }
  int TextLeft(int item) const { return 2 + model_.At(item).level * kIndent + kBox + 6; }

  // Scrolls so that the item's row is on view (its parents stay as they are).
  BOOL MakeVisible(int item) {
    if (!model_.IsShown(item)) return FALSE;
    if (item < model_.firstVisible) {
      model_.firstVisible = item;
    } else {
      while (RowOf(item) >= VisibleRows()) model_.firstVisible = model_.NextShown(model_.firstVisible);
    }
    return Changed(TRUE);
  }

  void MoveCaret(int item) {
    if (!model_.Valid(item)) return;
    model_.caret = item;
    if (!model_.multipleSelection || !(GetKeyState(VK_CONTROL) & 0x8000)) model_.SetSelection(item);
    MakeVisible(item);
  }

  void Tell(WORD code, bool post = false) const {
    const WPARAM wParam = MAKEWPARAM(ControlId(), code);
    if (post)
      PostMessageW(GetParent(Hwnd()), WM_COMMAND, wParam, reinterpret_cast<LPARAM>(Hwnd()));
    else
      SendMessageW(GetParent(Hwnd()), WM_COMMAND, wParam, reinterpret_cast<LPARAM>(Hwnd()));
  }

  void Click(int item, WPARAM keys) {
    // A click that brings the focus (also through activating the window,
    // which gives the focus back before the click arrives).
    const bool hadFocus = GetFocus() == Hwnd();
    if (!hadFocus) SetFocus(Hwnd());
    const bool focusClick = !hadFocus || focusArrived_;
    focusArrived_ = false;
    if (focusClick) Tell(kTreeKitFocusClick, true);
    if (model_.Valid(item)) {
      model_.caret = item;
      if (model_.multipleSelection && (keys & MK_CONTROL))
        model_.At(item).selected = !model_.At(item).selected;
      else
        model_.SetSelection(item);
      Changed(0);
      Tell(kTreeKitSelectionChanged);
      Tell(kTreeKitSelectionDone);
    }
    Tell(kTreeKitButtonDown);
  }

  bool Key(int key) {
    const int caret = model_.Valid(model_.caret) ? model_.caret : model_.NextShown(-1);
    if (caret < 0) return false;
    const bool hasChildren = model_.FirstChild(caret) >= 0;
    switch (key) {
      case VK_UP: MoveCaret(model_.PreviousShown(caret)); return true;
      case VK_DOWN: MoveCaret(model_.NextShown(caret)); return true;
      case VK_HOME: MoveCaret(model_.NextShown(-1)); return true;
      case VK_END: MoveCaret(model_.LastShown()); return true;
      case VK_LEFT:
        if (hasChildren && model_.At(caret).expanded) {
          model_.At(caret).expanded = false;
          Changed(0);
        } else {
          MoveCaret(model_.Parent(caret));
        }
        return true;
      case VK_RIGHT:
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
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(Hwnd(), &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const HBRUSH window = CreateSolidBrush(colors_.window);
    const HBRUSH highlight = CreateSolidBrush(colors_.selection);
    FillRect(dc, &client, window);
    SetBkMode(dc, TRANSPARENT);
    const HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
    int y = 0;
    for (int i = model_.firstVisible; i >= 0 && i < model_.Count() && y < client.bottom; ++i) {
      if (!model_.IsShown(i)) continue;
      const TreeKitItem& item = model_.At(i);
      const int indent = 2 + item.level * kIndent;
      RECT row{indent + kBox + 4, y, client.right, y + kRowHeight};
      if (item.selected) FillRect(dc, &row, highlight);
      if (i == dropHighlight_) FrameRect(dc, &row, frame);
      SetTextColor(dc, item.selected ? colors_.selectionText : colors_.text);
      if (model_.FirstChild(i) >= 0) {
        // The box, with a bar across and, when closed, one down.
        const int top = y + (kRowHeight - kBox) / 2;
        RECT box{indent, top, indent + kBox, top + kBox};
        FrameRect(dc, &box, frame);
        RECT across{indent + 2, top + kBox / 2, indent + kBox - 2, top + kBox / 2 + 1};
        FillRect(dc, &across, frame);
        if (!item.expanded) {
          RECT down{indent + kBox / 2, top + 2, indent + kBox / 2 + 1, top + kBox - 2};
          FillRect(dc, &down, frame);
        }
      }
      for (size_t column = 0; column < columns_.size(); ++column) {
        const std::u16string& text = model_.Text(i, static_cast<int>(column));
        RECT cell{};
        if (!CellRect(i, static_cast<int>(column), &cell)) continue;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      y += kRowHeight;
    }
    DeleteObject(window);
    DeleteObject(highlight);
    EndPaint(Hwnd(), &paint);
  }

  TreeKitModel model_;
  int column_ = 0;
  int lastClickedColumn_ = 0;
  int dropHighlight_ = -1;
  bool hasFocus_ = false;
  bool focusArrived_ = false;  // since the last click or key
  std::vector<TreeKitColumn> columns_{TreeKitColumn{kDefaultColumnWidth, 0, 0, 0}};
  int editColumn_ = -1;
  int look_ = 1;
  TreeKitColors colors_{GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHT),
                        GetSysColor(COLOR_HIGHLIGHTTEXT)};

 public:
  void Created() override { model_.multipleSelection = (Style() & kTreeKitMultipleSelection) != 0; }
};

}  // namespace

void RegisterTreeKitClass() { RegisterControlClass(kTreeKitClass, &MakeControl<TreeKitControl>, CS_DBLCLKS); }

}  // namespace pl
